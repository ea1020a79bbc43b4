/*
 * Drives the home screen through its public widgets: a test edits the save data, enters the screen
 * again and checks which buttons, labels and badges the new instance shows. Most cases run on the
 * small test world; the event banner case uses the shipped data because it measures text with the
 * real fonts. Time is simulated, so delays such as the login calendar's and the gear's long press
 * are checked just before and just after their limit.
 */
#include "ui/home_screen.h"

#include <gtest/gtest.h>

#include "engine/core/strings.h"
#include "engine/text/text_layout.h"
#include "services/progress.h"
#include "services/ui_theme.h"
#include "engine/core/files.h"
#include "services/coach.h"
#include "services/missions.h"
#include "services/save_game.h"
#include "support/screen_world.h"
#include "ui/arena_screen.h"
#include "ui/box_screen.h"
#include "ui/nav_button.h"
#include "ui/settings_screen.h"

namespace vt {
namespace {

using testing::ScreenWorld;

// Parts compare as numbers, so 1.10.0 is newer than 1.9.9. Absent parts count as zero, which makes
// 1.2 and 1.2.0 equal in both directions, and a fourth part is ignored.
TEST(HomeVersions, NewerComparesThreeWholeParts) {
    struct Case {
        const char* a;
        const char* b;
        bool newer;
    };
    const Case cases[] = {{"1.10.0", "1.9.9", true}, {"2", "1.9.9", true},   {"1.2", "1.2.0", false},
                          {"1.2.0", "1.2", false},   {"1.4.9", "1.4.10", false}, {"1.2.3.9", "1.2.3", false}};
    for (const auto& c : cases) EXPECT_EQ(HomeScreen::_newer(c.a, c.b), c.newer) << c.a << " vs " << c.b;
    Record info = {{"android", "1.4.10"}, {"version", "1.5.0"}};
    // The platform's own entry wins over the general "version"; desktop has none and gets 1.5.0.
    // With an empty record the running version comes back, so no update is offered.
    EXPECT_EQ(HomeScreen::latest_version(info, "android", "1.4.9"), "1.4.10");
    EXPECT_EQ(HomeScreen::latest_version(info, "desktop", "1.4.9"), "1.5.0");
    EXPECT_FALSE(HomeScreen::_newer(HomeScreen::latest_version(info, "android", "1.4.10"), "1.4.10"));
    EXPECT_EQ(HomeScreen::latest_version(Record::object(), "ios", "0.3"), "0.3");
}

class HomeTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        start_world();
    }
    // Entering again after a change to the save gives a screen built from the new state, so tests
    // must use the pointer returned last.
    HomeScreen* home() {
        main->go_to("home");
        return dynamic_cast<HomeScreen*>(main->screen());
    }
    // A null button gives "(none)", so a missing button fails the comparison instead of crashing
    // the test.
    std::string text_of(Button* b) { return b ? b->text() : std::string("(none)"); }
};

TEST_F(HomeTest, ArenaButtonFollowsTheFeatures) {
    // Nothing visible: no arena button, a wide quest button.
    HomeScreen* h = home();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->arena_button(), nullptr);
    EXPECT_DOUBLE_EQ(h->quest_button()->size().x, 260);
    // Co-op open, arena closed: CO-OP, new until seen, opening the arena at its co-op section.
    data()["seen_features"] = Record::object();
    // This one clear opens co-op while the arena stays closed, which is why the button reads
    // CO-OP.
    data()["cleared"]["story_ember_5_normal"] = 1;
    h = home();
    ASSERT_NE(h->arena_button(), nullptr);
    EXPECT_EQ(text_of(h->arena_button()), "CO-OP\nNEW!");
    // The quest button gives up 60 units of width to make room for the arena button.
    EXPECT_DOUBLE_EQ(h->quest_button()->size().x, 200);
    run(0.3);
    tap(h->arena_button()->global_rect().center());
    frame();
    auto* arena = dynamic_cast<ArenaScreen*>(main->screen());
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena->section(), "coop");
    // Opening the section marked it as seen, so the next visit drops the NEW! line.
    EXPECT_EQ(text_of(home()->arena_button()), "CO-OP");
}

TEST_F(HomeTest, NextLineCountsTrainingThenPointsAtBeginnerMissions) {
    data()["cleared"] = {{"tut_1", 1}};
    HomeScreen* h = home();
    ASSERT_NE(h->next_button(), nullptr);
    // The count names the step to do next, not the steps done: one of three cleared shows 2/3.
    EXPECT_EQ(h->next_button()->text(), "NEXT: Continue training (2/3)");
    data()["cleared"]["tut_2"] = 1;
    data()["cleared"]["tut_3"] = 1;
    Record m = singleton<Missions>()->next_beginner();
    h = home();
    // Whether a beginner mission is left depends on the data, so the expected result is taken from
    // Missions: no mission, no button.
    if (m.empty()) {
        EXPECT_EQ(h->next_button(), nullptr);
    } else {
        ASSERT_NE(h->next_button(), nullptr);
        EXPECT_TRUE(starts_with(h->next_button()->text(), "NEXT: "));
    }
}

TEST_F(HomeTest, TheCalendarWaitsForTheSecondVisitAndOpensAfterFourTenths) {
    HomeScreen* h = home();  // the very first visit: no calendar, even on a new day
    run(1.0);
    EXPECT_EQ(h->find_child("LoginCalendar"), nullptr);
    EXPECT_TRUE(get_bool(data(), "first_home_done"));
    // 86400 seconds is one day, enough to make the next visit fall on a new date.
    fake_clock.advance(86400);
    h = home();
    run(0.3);
    EXPECT_EQ(h->find_child("LoginCalendar"), nullptr);
    // Adds up to 0.5 seconds after entry; together with the check at 0.3 this brackets the 0.4
    // second delay.
    run(0.2);
    EXPECT_NE(h->find_child("LoginCalendar"), nullptr);
    h = home();  // the same day again: nothing
    run(0.6);
    EXPECT_EQ(h->find_child("LoginCalendar"), nullptr);
}

// The two holds lie on either side of the two second limit. The counter carries over between
// rounds, so it must still be 0 after the short hold and be 1 after the long one.
TEST_F(HomeTest, GearTapOpensSettingsAndAHoldOpensTheDeveloperMenu) {
    int opened = 0;
    HomeScreen::open_dev_menu = [&opened](HomeScreen&) { ++opened; };
    for (double hold : {1.9, 2.1}) {
        HomeScreen* h = home();
        run(0.3);
        Vec2 p = h->gear()->global_rect().center();
        press(p);
        run(hold);
        release(p);
        frame();
        bool dev = hold >= 2.0;
        EXPECT_EQ(opened, dev ? 1 : 0) << hold;
        EXPECT_EQ(dynamic_cast<SettingsScreen*>(main->screen()) != nullptr, !dev) << hold;
    }
    // The hook is static and its lambda refers to the local counter, so it has to be cleared
    // before this test returns.
    HomeScreen::open_dev_menu = nullptr;
}

TEST_F(HomeTest, AResizedWindowLaysTheScreenOutAgain) {
    HomeScreen* h = home();
    // Read before the resize, since the old screen is replaced and must not be used afterwards.
    double dock_y = h->find_child("Nav_box") ? static_cast<Control*>(h->find_child("Nav_box"))->position().y : 0;
    window.set_window_size(360, 800);
    frame();
    auto* again = dynamic_cast<HomeScreen*>(main->screen());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, h) << "built afresh for the new height";
    EXPECT_DOUBLE_EQ(again->H, 800.0);
    auto* nav = static_cast<Control*>(again->find_child("Nav_box"));
    ASSERT_NE(nav, nullptr);
    // The window grows from 640 to 800 high, so a dock tied to the bottom edge moves down by 160.
    EXPECT_DOUBLE_EQ(nav->position().y, dock_y + 160) << "the dock stays on the bottom";
    window.set_window_size(360, 640);
    frame();
}

// On the shipped data, for its fonts: the banner's text is measured as it is drawn.
class HomeShippedTest : public HomeTest {
protected:
    // Calls the base set-up directly and skips HomeTest's, which would start the small test world
    // first.
    void SetUp() override {
        ScreenWorld::SetUp();
        start_shipped_world();
    }
};

TEST_F(HomeShippedTest, EveryWeeklyEventBannerShowsItsTimeLeft) {
    auto* theme = singleton<UiTheme>();
    ASSERT_NE(theme, nullptr);
    if (!theme->font_small()) GTEST_SKIP() << "no fonts in the build";
    // Every shipped event, and one whose description alone is wider than the banner.
    Record& events = singleton<Progress>()->WEEKLY_EVENTS;
    ASSERT_FALSE(events.empty());
    // Copied before it is changed and appended, so the first shipped event stays as it is.
    Record wordy = events[0];
    wordy["id"] = "wordy";
    wordy["desc"] = "Every quest of every region pays double gold and double rank experience all week long.";
    events.push_back(wordy);
    // Walks a copy of the list, so the loop doesn't depend on the live list staying unchanged
    // while screens are built.
    for (const Record& ev : Record(events)) {
        std::string id = get_str(ev, "id");
        SCOPED_TRACE(id);
        // Forces this event to be the current one, whatever week the clock is in.
        data()["debug_event"] = id;
        HomeScreen* h = home();
        auto* banner = dynamic_cast<Button*>(h->find_child("EventBanner"));
        ASSERT_NE(banner, nullptr);
        EXPECT_NE(banner->shown_text().find(" left)"), std::string::npos) << banner->shown_text();
        // The time left comes last, so a closing bracket at the end shows that shortening took
        // from the description and not from the time.
        EXPECT_EQ(banner->shown_text().back(), ')') << banner->shown_text();
        TextLayout m;
        m.set_font(theme->font_small());
        m.set_size(8);
        m.set_text(banner->shown_text());
        // The room for text is the button's size less the margins of its style box, not the full
        // button width.
        double room = banner->get_theme_stylebox("normal")->content_rect(Rect2(Vec2(), banner->size())).size.x;
        EXPECT_LE(m.size().x, room) << "the whole text fits: nothing is clipped: " << banner->shown_text();
        // The long description must really have been shortened, otherwise the fit above proves
        // nothing; three dots or the single ellipsis character both count.
        if (id == "wordy") {
            EXPECT_TRUE(banner->shown_text().find("...") != std::string::npos ||
                        banner->shown_text().find("\u2026") != std::string::npos)
                << "the description was cut: " << banner->shown_text();
        }
    }
}

TEST_F(HomeTest, DockBadgesForTicketsAndMail) {
    HomeScreen* h = home();
    // Captures h by reference, so after h is assigned again the same lambda looks in the new
    // screen.
    auto nav = [&](const char* screen) { return dynamic_cast<NavButton*>(h->find_child(format("Nav_%s", screen))); };
    ASSERT_NE(nav("summon"), nullptr);
    EXPECT_FALSE(nav("summon")->badge);
    save().add_item("summon_ticket", 1);
    singleton<Missions>()->send_mail("Hello", {{"gems", 1}});
    h = home();
    EXPECT_TRUE(nav("summon")->badge);
    EXPECT_TRUE(nav("more")->badge);
    // The ticket and the mail light their own buttons; the shop's staying dark shows that badges
    // aren't switched on together.
    EXPECT_FALSE(nav("shop")->badge);
    run(0.3);
    tap(nav("box")->global_rect().center());
    frame();
    EXPECT_NE(dynamic_cast<BoxScreen*>(main->screen()), nullptr);
}

}  // namespace
}  // namespace vt
