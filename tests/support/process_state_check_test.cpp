/*
 * Runs ProcessStateCheck's static functions directly, without registering the listener, so a
 * leftover can be examined without failing the test. Each row of the table leaves one kind of
 * state changed; the single parameterized test takes snapshots around it, then checks the message
 * and the restoring. A new kind of state needs a row with its own check that it was given back.
 */
#include "support/process_state_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/args.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/translation.h"
#include "support/test_folder.h"

namespace vt::testing {
namespace {

struct LeftCase {
    const char* name;
    std::function<void()> leave;  // what a careless test does and does not undo
    const char* named;            // how the check names it
    std::function<bool(const ProcessStateCheck::State& before)> given_back;
};

// Static, because set_clock takes a pointer that must stay valid after the case's lambda returns.
FakeClock g_left_clock;

// Each row must make a real change from the state the test starts in and touch one item only. The
// audio row, for example, needs the device closed beforehand.
const LeftCase kLeft[] = {
    {"DataFolder", [] { set_data_dir("/nowhere/data"); }, "packaged data folder",
     [](const auto& b) { return data_dir() == b.data_dir; }},
    {"UserFolder", [] { set_user_dir(test_folder("elsewhere")); },
     "per-user folder", [](const auto& b) { return user_dir() == b.user_dir; }},
    {"Clock", [] { set_clock(&g_left_clock); }, "clock", [](const auto& b) { return &clock() == b.clock; }},
    {"WriteFault", [] { file_faults::fail_writes_after(0); }, "write fault",
     [](const auto&) { return !file_faults::armed(); }},
    {"AudioDevice", [] { Audio::get().open(); }, "audio device",
     [](const auto& b) { return Audio::get().is_open() == b.audio_open; }},
    {"Language", [] { translations().set_locale("ko"); }, "language",
     [](const auto& b) { return translations().locale() == b.locale; }},
    {"Arguments", [] { set_user_args(Args({"--left-behind"})); }, "arguments",
     [](const auto& b) { return user_args().all() == b.args; }},
    {"NewEnvironmentVariable", [] { setenv("VANTARO_LEFT_BEHIND", "1", 1); }, "VANTARO_LEFT_BEHIND",
     [](const auto&) { return std::getenv("VANTARO_LEFT_BEHIND") == nullptr; }},
    {"ChangedEnvironmentVariable", [] { setenv("VANTARO_API", "http://example.invalid", 1); }, "VANTARO_API",
     [](const auto& b) {
         // This row needs VANTARO_API set to another value beforehand, since at() throws for a
         // name the snapshot lacks. The null test comes first because a string must not be
         // compared with a null pointer.
         const char* now = std::getenv("VANTARO_API");
         return now && b.environment.at("VANTARO_API") == now;
     }},
};

class ProcessStateLeft : public ::testing::TestWithParam<LeftCase> {};

TEST_P(ProcessStateLeft, IsNamedAndGivenBack) {
    const auto before = ProcessStateCheck::capture();
    GetParam().leave();
    const auto left = ProcessStateCheck::compare_and_restore(before, ProcessStateCheck::capture());
    // Exactly one line proves that the change is seen and nothing else is blamed. It is an ASSERT
    // because left[0] is read next.
    ASSERT_EQ(left.size(), 1u) << ::testing::PrintToString(left);
    EXPECT_NE(left[0].find(GetParam().named), std::string::npos) << left[0];
    EXPECT_TRUE(GetParam().given_back(before));
    // A fresh snapshot catches anything the row's own check does not look at, such as a restore
    // that upsets another item.
    EXPECT_TRUE(ProcessStateCheck::compare_and_restore(before, ProcessStateCheck::capture()).empty())
        << "after the check everything is as the test found it";
}

// The row names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, ProcessStateLeft, ::testing::ValuesIn(kLeft),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt::testing
