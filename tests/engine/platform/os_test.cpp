/*
 * Covers the process-wide platform object: which addresses it agrees to open, the facts it reports
 * about the device, and how SDL events turn into focus and pause signals. Tests install overrides
 * to stand in for a phone or to record opened addresses. Since the object is shared, the fixture
 * puts it back after each test.
 */
#include "engine/platform/os.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/scene/scene_tree.h"

namespace vt {
namespace {

struct UrlCase {
    const char* url;
    bool safe;
};

class SafeUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(SafeUrlTest, OnlyWebAndMailAddressesOpen) { EXPECT_EQ(Os::is_safe_url(GetParam().url), GetParam().safe) << GetParam().url; }

// The scheme is compared without regard to case, and only web and mail schemes pass. A space or
// line break spoils even an https address, so nothing can be smuggled in behind it as a further
// argument.
INSTANTIATE_TEST_SUITE_P(Os, SafeUrlTest,
                         ::testing::Values(UrlCase{"https://vantaro.game/news", true}, UrlCase{"HTTP://example.com", true},
                                           UrlCase{"mailto:help@vantaro.game", true}, UrlCase{"file:///etc/passwd", false},
                                           UrlCase{"javascript:alert(1)", false}, UrlCase{"steam://run/1", false},
                                           UrlCase{"https://a.b/\n--option", false}, UrlCase{"https://a b", false},
                                           UrlCase{"", false}, UrlCase{"/usr/bin/xterm", false}));

class OsTest : public ::testing::Test {
protected:
    // Overrides and recorded addresses would otherwise carry over into the next test, whose
    // desktop checks expect the real values.
    void TearDown() override {
        Os::get().set_overrides({});
        Os::get().opened_urls.clear();
    }
};

TEST_F(OsTest, OpenUrlRecordsSafeAddressesAndRefusesOthers) {
    Os::Overrides o;
    o.record_urls = true;
    Os::get().set_overrides(o);
    EXPECT_TRUE(Os::get().open_url("https://vantaro.game"));
    EXPECT_FALSE(Os::get().open_url("file:///tmp/x"));
    // The refused address leaves no trace in the list.
    EXPECT_EQ(Os::get().opened_urls, std::vector<std::string>{"https://vantaro.game"});
}

TEST_F(OsTest, DesktopFactsAndTheirOverrides) {
    EXPECT_EQ(Os::get().name(), "Linux");
    EXPECT_FALSE(Os::get().is_mobile());
    EXPECT_FALSE(Os::get().has_touchscreen());
#ifdef NDEBUG
    // Follows the build: NDEBUG, which also switches off assert, marks a release build.
    EXPECT_FALSE(Os::get().is_debug_build());
#else
    EXPECT_TRUE(Os::get().is_debug_build());
#endif
    Os::get().show_virtual_keyboard();
    EXPECT_EQ(Os::get().virtual_keyboard_height(), 0) << "no on-screen keyboard on desktop";
    Os::Overrides phone;
    phone.mobile = true;
    phone.touchscreen = true;
    phone.virtual_keyboard = true;
    phone.keyboard_height = 700;
    // The new facts apply at once, even though the desktop values have already been read.
    Os::get().set_overrides(phone);
    EXPECT_TRUE(Os::get().is_mobile());
    EXPECT_TRUE(Os::get().has_touchscreen());
    EXPECT_EQ(Os::get().virtual_keyboard_height(), 700);
    Os::get().hide_virtual_keyboard();
    EXPECT_EQ(Os::get().virtual_keyboard_height(), 0) << "a hidden keyboard has no height";
}

TEST_F(OsTest, WindowAndAppEventsBecomeFocusAndPauseSignals) {
    SceneTree tree;
    std::vector<std::string> seen;
    Os& os = Os::get();
    // All four signals write to one list, so the order between focus and pause is checked as well
    // as the number of each.
    os.focus_in.connect(tree.root(), [&] { seen.push_back("in"); });
    os.focus_out.connect(tree.root(), [&] { seen.push_back("out"); });
    os.paused.connect(tree.root(), [&] { seen.push_back("paused"); });
    os.resumed.connect(tree.root(), [&] { seen.push_back("resumed"); });
    auto window_event = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        // Window events share one type and carry their kind in this field; the app events below
        // are told apart by type alone.
        e.window.event = what;
        return e;
    };
    auto app_event = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    };
    os.handle_event(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
    os.handle_event(window_event(SDL_WINDOWEVENT_FOCUS_LOST));  // no repeat
    // Going to the background brings two events, but only one "paused" may come of them. In all,
    // six events give four signals.
    os.handle_event(app_event(SDL_APP_WILLENTERBACKGROUND));
    os.handle_event(app_event(SDL_APP_DIDENTERBACKGROUND));
    os.handle_event(app_event(SDL_APP_DIDENTERFOREGROUND));
    os.handle_event(window_event(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(seen, (std::vector<std::string>{"out", "paused", "resumed", "in"}));
    // The flags follow the signals, so after the return to the foreground both are back at their
    // normal values.
    EXPECT_TRUE(os.app_focused());
    EXPECT_FALSE(os.app_paused());
}

}  // namespace
}  // namespace vt
