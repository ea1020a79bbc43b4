// Fails the test that leaves process-wide state changed (the packaged or per-user data folder, the
// clock, the project theme, the fallback font, an armed write fault, the audio device, the language,
// the run's arguments, the environment, the working folder), naming what it left, then puts the state
// back. Without it such a test passes and a later, innocent one fails, but only when both run in one
// process and in that order.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vt {
class Clock;
class Font;
class Theme;
}  // namespace vt

namespace vt::testing {

class ProcessStateCheck : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& info) override;
    void OnTestEnd(const ::testing::TestInfo& info) override;

    // What the check compares; public so its own tests can drive it.
    struct State {
        std::string data_dir;
        std::string user_dir;
        std::string working_dir;
        Clock* clock = nullptr;
        std::shared_ptr<Theme> theme;
        std::shared_ptr<Font> fallback_font;
        bool system_fonts = true;
        bool audio_open = false;
        bool write_fault_armed = false;
        std::string locale;
        size_t translators = 0;
        std::vector<std::string> args;
        std::map<std::string, std::string> environment;
    };
    static State capture();
    // What differs, one line each ("data folder: A -> B"); restores each item it can.
    static std::vector<std::string> compare_and_restore(const State& before, const State& after);

private:
    State _before;
};

}  // namespace vt::testing
