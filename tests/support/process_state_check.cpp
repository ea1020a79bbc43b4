/*
 * Takes a snapshot of process-wide state before a test and another after it, then reports and
 * undoes the differences. OnTestStart stores the first snapshot; OnTestEnd takes the second,
 * passes both to compare_and_restore and turns each returned line into a test failure. Googletest
 * calls these hooks outside the fixture's lifetime, so whatever a fixture puts back in TearDown or
 * its destructor does not count as left behind.
 */
#include "support/process_state_check.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/audio.h"
#include "engine/core/args.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/translation.h"
#include "engine/text/font.h"
#include "engine/ui/theme.h"

extern char** environ;

namespace vt::testing {

namespace {
// Keeps a variable set to an empty value apart from one that is not set, which the messages call
// "(unset)".
std::string shown(const std::string& s) { return s.empty() ? "(none)" : s; }

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items) out += (out.empty() ? "" : " ") + s;
    return "[" + out + "]";
}
}  // namespace

ProcessStateCheck::State ProcessStateCheck::capture() {
    State s;
    s.data_dir = data_dir();
    s.user_dir = user_dir();
    // With an error code, a working folder that was deleted gives an empty path instead of an
    // exception.
    std::error_code ec;
    s.working_dir = std::filesystem::current_path(ec).string();
    s.clock = &clock();
    s.theme = Theme::project();
    s.fallback_font = Font::global_fallback();
    s.system_fonts = Font::system_fonts_enabled();
    s.audio_open = Audio::get().is_open();
    s.write_fault_armed = file_faults::armed();
    s.locale = translations().locale();
    s.translators = translations().count();
    s.args = user_args().all();
    for (char** e = environ; e && *e; ++e) {
        std::string entry = *e;
        auto eq = entry.find('=');
        // Splits at the first '=' only, so "A=b=c" is stored as A with the value "b=c". Entries
        // without '=' are skipped.
        if (eq != std::string::npos) s.environment[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    return s;
}

// The items are compared snapshot against snapshot, while the restoring calls act on the live
// process. The after snapshot must therefore be fresh when this runs.
std::vector<std::string> ProcessStateCheck::compare_and_restore(const State& before, const State& after) {
    std::vector<std::string> left;
    if (after.data_dir != before.data_dir) {
        left.push_back("packaged data folder: " + before.data_dir + " -> " + after.data_dir);
        set_data_dir(before.data_dir);
    }
    if (after.user_dir != before.user_dir) {
        left.push_back("per-user folder: " + before.user_dir + " -> " + after.user_dir);
        set_user_dir("");
    }
    if (after.working_dir != before.working_dir) {
        left.push_back("working folder: " + before.working_dir + " -> " + after.working_dir);
        std::error_code ec;
        std::filesystem::current_path(before.working_dir, ec);
    }
    // Only the addresses are compared; the clock a test left may already be destroyed, so it must
    // not be read here.
    if (after.clock != before.clock) {
        left.push_back("the clock was replaced and not given back");
        set_clock(before.clock);
    }
    // Giving the theme back installs a fresh empty one, so what counts is what it draws with.
    if (after.theme->default_font() != before.theme->default_font() ||
        after.theme->default_font_size() != before.theme->default_font_size()) {
        left.push_back("the project theme was replaced and not given back");
        Theme::set_project(before.theme);
    }
    if (after.fallback_font != before.fallback_font) {
        left.push_back("the global fallback font was replaced and not given back");
        Font::set_global_fallback(before.fallback_font);
    }
    if (after.system_fonts != before.system_fonts) {
        left.push_back(std::string("system fonts switched ") + (after.system_fonts ? "on" : "off"));
        Font::set_system_fonts_enabled(before.system_fonts);
    }
    // Only a newly armed fault counts. One that was armed before the test and went off during it
    // is no difference.
    if (after.write_fault_armed && !before.write_fault_armed) {
        left.push_back("a write fault is armed and waits to fail the next test's write");
        file_faults::fail_writes_after(-1);
    }
    // Works in both directions: a device the test opened is closed, and one it closed is opened
    // again.
    if (after.audio_open != before.audio_open) {
        left.push_back(std::string("the audio device was left ") + (after.audio_open ? "open" : "closed"));
        if (after.audio_open)
            Audio::get().close();
        else
            Audio::get().open();
    }
    if (after.locale != before.locale) {
        left.push_back("language: " + before.locale + " -> " + after.locale);
        translations().set_locale(before.locale);
    }
    // The count is reported but not put back, so the next test starts from the new number and is
    // not blamed for it.
    if (after.translators != before.translators)
        left.push_back("translators registered: " + std::to_string(before.translators) + " -> " +
                       std::to_string(after.translators));
    if (after.args != before.args) {
        left.push_back("the run's arguments: " + joined(before.args) + " -> " + joined(after.args));
        set_user_args(Args(before.args));
    }
    // Covers variables the test changed or removed; the loop after it covers the ones it added.
    // Setting with overwrite on handles both cases here.
    for (const auto& [name, value] : before.environment) {
        auto now = after.environment.find(name);
        if (now != after.environment.end() && now->second == value) continue;
        left.push_back("environment " + name + ": " + value + " -> " +
                       (now == after.environment.end() ? "(unset)" : shown(now->second)));
        setenv(name.c_str(), value.c_str(), 1);
    }
    // Walks the snapshot and not environ itself, so unsetting a variable cannot disturb the loop.
    for (const auto& [name, value] : after.environment)
        if (!before.environment.count(name)) {
            left.push_back("environment " + name + ": (unset) -> " + shown(value));
            unsetenv(name.c_str());
        }
    return left;
}

void ProcessStateCheck::OnTestStart(const ::testing::TestInfo&) { _before = capture(); }

void ProcessStateCheck::OnTestEnd(const ::testing::TestInfo&) {
    for (const auto& line : compare_and_restore(_before, capture()))
        ADD_FAILURE() << "the test left process-wide state changed: " << line;
    // Lets go of the theme and font the snapshot shares, so they do not live on until the next
    // test starts.
    _before = {};
}

}  // namespace vt::testing
