/*
 * Runs screens inside a whole test world and checks the behaviour they share: input guard, edge
 * swipe, questions, gated tabs, top bar, popups and the way back from unbuilt names. A test
 * usually opens a small probe screen through main, waits until the input guard is gone, sends
 * touches or spawns a coroutine on the screen, and steps a frame before it reads the result. Save
 * data and services are shared state that tests write directly to set the scene.
 */
#include "ui/screen.h"

#include <gtest/gtest.h>

#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "services/coach.h"
#include "services/lang.h"
#include "services/layout.h"
#include "services/missions.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "support/screen_world.h"
#include "ui/box_screen.h"
#include "ui/touch_scroll.h"

namespace vt {
namespace {

using testing::ScreenWorld;

// A screen with one button in the middle, counting its presses.
class ProbeScreen : public Screen {
public:
    // With back false, build() leaves out the whole top bar, so the probe has no back button.
    explicit ProbeScreen(bool back = true) : Screen("ProbeScreen"), with_back(back) {}
    bool with_back;
    int presses = 0;
    Button* btn = nullptr;
    void build() override {
        if (with_back) top_bar(true, "PROBE");
        btn = button("Go");
        // Spans x 100 to 260 and y 300 to 340, so its centre is (180, 320). ScreenTest::middle
        // repeats that point by hand and has to follow if the button moves.
        btn->set_rect(Rect2(100, 300, 160, 40));
        btn->pressed.connect(this, [this] { ++presses; });
    }
};

class ScreenTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        start_world();
    }
    // Registers the probe again on each call, so the factory holds this call's back flag, and then
    // navigates to it. The screen open before is replaced, so a pointer from an earlier probe()
    // must not be followed afterwards.
    ProbeScreen* probe(bool back = true) {
        main->register_screen("probe", [back](Main& m, const NavArgs& a) -> std::unique_ptr<Node> {
            auto s = std::make_unique<ProbeScreen>(back);
            s->main = &m;
            s->args = a;
            return s;
        });
        main->go_to("probe");
        return static_cast<ProbeScreen*>(main->screen());
    }
    const Vec2 middle{180, 320};
};

TEST_F(ScreenTest, TheInputGuardSwallowsTapsForAQuarterSecondOfRealTime) {
    struct Case {
        double speed;
        bool paused;
    };
    // At speed 8 the first 0.1 s is 0.8 s of game time, so a guard counting scaled time would be
    // over and let the tap through. One that stopped with the tree would outlive the paused case.
    for (const Case c : {Case{1, false}, Case{8, false}, Case{1, true}}) {
        tree->set_time_scale(c.speed);
        ProbeScreen* s = probe();
        tree->set_paused(c.paused);
        run(0.1);
        tap(middle);
        EXPECT_EQ(s->presses, 0) << c.speed << " paused " << c.paused;
        // Now 0.3 s have passed in total, beyond the quarter second, so the guard node must be
        // gone.
        run(0.2);
        tree->set_paused(false);
        EXPECT_EQ(s->input_guard(), nullptr) << c.speed << " paused " << c.paused;
        tap(middle);
        EXPECT_EQ(s->presses, 1) << c.speed << " paused " << c.paused;
    }
}

// The cases pin three limits from both sides: a press at x 20 starts a swipe and one at 21 does
// not, a first motion must go sideways rather than down, and a release at 90 px goes back while 89
// px does not.
TEST_F(ScreenTest, EdgeSwipeStartsOnlyFromTheStripAndGoesBackAtNinetyPixels) {
    struct Case {
        const char* what;
        double x0;
        Vec2 first;   // the first motion from the press
        double travel;  // where the finger is released, to the right of the press
        bool went_back;
    };
    const Case cases[] = {
        {"x 20, 13 right", 20, {13, 2}, 90, true},
        {"x 21 never", 21, {13, 2}, 90, false},
        {"down first", 10, {2, 13}, 90, false},
        {"released at 89", 10, {13, 2}, 89, false},
        {"released at 90", 10, {13, 2}, 90, true},
    };
    singleton<Coach>()->enabled = false;  // the box's lesson would hold off the next case's swipe
    for (const auto& c : cases) {
        ProbeScreen* s = probe();
        s->args = make_nav_args({{"back", "box"}});
        // Outlasts the input guard, which would swallow the press. The 0.3 s waits after probe()
        // in the tests below do the same.
        run(0.3);
        Vec2 p0(c.x0, 300);
        press(p0);
        move(p0, p0 + c.first);
        // The second motion ends 2 px below the press in every case, so "down first" is refused
        // for its first motion alone, not for the path as a whole.
        move(p0 + c.first, p0 + Vec2(c.travel, 2));
        frame();
        if (c.went_back) {
            // The screen trails the finger at 0.6 of its travel: 90 px of finger move it 54 px.
            EXPECT_NEAR(s->position().x, 0.6 * c.travel, 1e-6) << c.what;
        }
        release(p0 + Vec2(c.travel, 2));
        frame();
        EXPECT_EQ(main->screen() != s, c.went_back) << c.what;
        if (!c.went_back) {
            // At 89 px the screen may have followed the finger by 53.4 px, so it gets time to
            // return to 0.
            run(0.3);
            EXPECT_DOUBLE_EQ(s->position().x, 0.0) << c.what;
        }
    }
}

// Pass 0 has no top bar, pass 1 shows a coach lesson and pass 2 pauses the tree. The finger
// travels from x 5 to 120, which is 115 px and more than the 90 needed, so the state of the pass
// is what stops the swipe.
TEST_F(ScreenTest, EdgeSwipeDoesNothingWithoutBackButtonUnderCoachOrPaused) {
    for (int which = 0; which < 3; ++which) {
        ProbeScreen* s = probe(which != 0);
        run(0.3);
        if (which == 1) {
            Coach* coach = singleton<Coach>();
            coach->spawn(coach->say("A", "Lesson"));
            frame();
            ASSERT_TRUE(coach->is_showing());
        }
        if (which == 2) tree->set_paused(true);
        press(Vec2(5, 300));
        move(Vec2(5, 300), Vec2(30, 301));
        move(Vec2(30, 301), Vec2(120, 301));
        release(Vec2(120, 301));
        frame();
        EXPECT_FALSE(s->swiping()) << which;
        EXPECT_EQ(main->screen(), s) << which;
        EXPECT_DOUBLE_EQ(s->position().x, 0.0) << which;
        if (which == 1) singleton<Coach>()->press_button();
        tree->set_paused(false);
    }
}

TEST_F(ScreenTest, EdgeSwipeWaitsUntilTheScreensOwnQuestionIsAnswered) {
    ProbeScreen* s = probe();
    run(0.3);
    auto ask = [](Screen* screen) -> Task<> {
        std::vector<Screen::Option> options = {{"Keep", UiTheme::PANEL_HI}, {"Sell", UiTheme::BAD}};
        co_await screen->confirm("Sell?", options);
    };
    // Moves 102 px from inside the strip, enough to go back. The same gesture runs before and
    // after the answer, so the open question makes the difference.
    auto swipe = [this] {
        press(Vec2(8, 300));
        move(Vec2(8, 300), Vec2(24, 302));
        move(Vec2(24, 302), Vec2(110, 302));
        release(Vec2(110, 302));
        frame();
    };
    s->spawn(ask(s));
    frame();
    swipe();
    EXPECT_EQ(main->screen(), s) << "no going back behind the question";
    EXPECT_DOUBLE_EQ(s->position().x, 0.0);
    EXPECT_FALSE(s->swiping());
    tap(dynamic_cast<Button*>(s->find_child("Option0"))->global_rect().center());
    frame();
    ASSERT_FALSE(s->modal_open());
    swipe();
    EXPECT_NE(main->screen(), s) << "answered: the swipe goes back again";
}

TEST_F(ScreenTest, ConfirmAnswersThePressedOptionAndAFreedScreenIsNeverResumed) {
    ProbeScreen* s = probe();
    run(0.3);
    int answer = -1;
    // A coroutine lambda reads its captures through the lambda object, so ask must outlive the
    // tasks made from it. As a named local it lives until the test body ends.
    auto ask = [&answer](Screen* screen) -> Task<> {
        std::vector<Screen::Option> options = {{"Keep", UiTheme::PANEL_HI}, {"Sell", UiTheme::BAD}};
        answer = co_await screen->confirm("Sell?", options);
    };
    s->spawn(ask(s));
    frame();
    auto* second = dynamic_cast<Button*>(s->find_child("Option1"));
    ASSERT_NE(second, nullptr);
    tap(second->global_rect().center());
    frame();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(s->find_child("Dim"), nullptr);

    answer = -1;
    s->spawn(ask(s));
    frame();
    main->go_to("probe");  // the first screen goes while its question waits
    // Half a second gives a wrongly kept coroutine time to write its answer. The task has to end
    // with the screen it was spawned on, and -1 is no option index, so a late resume would show.
    run(0.5);
    EXPECT_EQ(answer, -1);
}

// Walks the daily tab through its stages by writing cleared quests into the save and asking for
// the tabs again. The rows stand at y 60, 100 and 140, so a tap on a new row cannot meet a button
// of an older one.
TEST_F(ScreenTest, GatedTabsShareTheRowAndActOnLockAndNew) {
    ProbeScreen* s = probe();
    run(0.3);
    std::vector<Screen::Tab> tabs = {{"Story", "story", ""}, {"Daily", "daily", "daily"}, {"Co-op", "coop", "coop"}};
    std::vector<std::string> picked;
    auto pick = [&picked](const std::string& k) { picked.push_back(k); };
    // Daily is not visible yet, co-op never: one tab fills the row.
    auto shown = s->gated_tabs(tabs, Rect2(10, 60, 340, 30), pick);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_DOUBLE_EQ(shown["story"]->size().x, 340);
    // Visible but locked: the lock text as a toast, no pick.
    data()["cleared"]["story_verdant_1_normal"] = 1;
    shown = s->gated_tabs(tabs, Rect2(10, 100, 340, 30), pick);
    ASSERT_EQ(shown.size(), 2u);
    // Two tabs share 340 px with a 2 px gap: (340 - 2) / 2 = 169 each. The second starts at 10 +
    // 169 + 2 = 181.
    EXPECT_DOUBLE_EQ(shown["daily"]->size().x, 169);
    EXPECT_DOUBLE_EQ(shown["daily"]->position().x, 181);
    tap(shown["daily"]->global_rect().center());
    EXPECT_TRUE(picked.empty());
    EXPECT_NE(s->find_child("Toast"), nullptr);
    // Open and new: the badge goes at the first press, for good.
    data()["cleared"]["story_verdant_5_normal"] = 1;
    shown = s->gated_tabs(tabs, Rect2(10, 140, 340, 30), pick);
    ASSERT_NE(shown["daily"]->find_child("New"), nullptr);
    tap(shown["daily"]->global_rect().center());
    frame();
    EXPECT_EQ(picked, std::vector<std::string>{"daily"});
    EXPECT_EQ(shown["daily"]->find_child("New"), nullptr);
    // Removing the badge from the button is not enough: the progress service must remember it too,
    // or the next row would show it again.
    EXPECT_FALSE(singleton<Progress>()->feature_new("daily"));
    // Nothing visible draws nothing.
    EXPECT_TRUE(s->gated_tabs({{"Co-op", "coop", "coop"}}, Rect2(0, 0, 340, 30), pick).empty());
    // Eight tabs in two rows: four a row.
    std::vector<Screen::Tab> eight;
    for (int i = 0; i < 8; ++i) eight.push_back({"T", std::to_string(i), ""});
    // Four columns with three 2 px gaps give (338 - 6) / 4 = 83 each. Tab 4 opens the second row
    // at 200 + 30 + 4 = 234.
    shown = s->gated_tabs(eight, Rect2(0, 200, 338, 30), pick, 2);
    EXPECT_DOUBLE_EQ(shown["4"]->position().y, 234);
    EXPECT_DOUBLE_EQ(shown["4"]->position().x, 0);
    EXPECT_DOUBLE_EQ(shown["3"]->size().x, 83);
}

// Numbers below 10000 stay exact. From there on the value is cut, not rounded: 999999 gives 999K
// where rounding would give 1000K.
TEST(ScreenShort, CompactNumbers) {
    const std::pair<int64_t, const char*> cases[] = {{0, "0"},       {9999, "9999"},       {10000, "10K"},
                                                     {999999, "999K"}, {1000000, "1.0M"}, {2550000, "2.5M"}};
    for (const auto& [n, s] : cases) EXPECT_EQ(Screen::_short(n), s) << n;
}

// From 3600 s on the seconds are dropped and the minutes padded to two digits: 8915 is 2 h (7200),
// 28 min (1680) and 35 s, shown as 2h 28m.
TEST(ScreenDuration, MinutesBelowAnHourHoursAbove) {
    const std::pair<int64_t, const char*> cases[] = {{95, "1:35"}, {2255, "37:35"}, {3599, "59:59"}, {3600, "1h 00m"},
                                                     {8915, "2h 28m"}};
    for (const auto& [n, s] : cases) EXPECT_EQ(Screen::_duration(n), s) << n;
}

TEST_F(ScreenTest, StaminaInfoCountsDownToTheNextPointAndToFull) {
    ProbeScreen* s = probe();
    run(0.3);
    struct Case {
        int stamina, max;
        const char* l0;
        const char* l1;
    };
    s->toggle_stamina_info();
    ASSERT_NE(s->stamina_pop(), nullptr);
    // Looks the label up by name at each call, so it reads what the last refresh left. The popup
    // has to be open.
    auto line = [&](int i) { return static_cast<Label*>(s->stamina_pop()->find_child(format("L%d", i)))->text(); };
    int m = save().max_stamina();
    data()["stamina"] = m + 5;
    s->refresh_top();
    EXPECT_EQ(line(0), format("Full: %d/%d", m + 5, m));
    EXPECT_EQ(line(1), "Nothing to recharge");
    EXPECT_EQ(line(2), "+1 every 3 min");
    data()["stamina"] = m - 50;
    s->refresh_top();
    int64_t n = save().seconds_to_next_stamina();
    EXPECT_EQ(line(0), format("Next +1 in %d:%02d", static_cast<int>(n / 60), static_cast<int>(n % 60)));
    // 50 points are missing: the next comes in n seconds and the other 49 take 180 s each. With n
    // = 95 that is 95 + 8820 = 8915 s, shown as 2h 28m.
    EXPECT_EQ(line(1), "Full in " + Screen::_duration(n + 49 * 180));
    s->toggle_stamina_info();
    EXPECT_EQ(s->stamina_pop(), nullptr);
}

TEST_F(ScreenTest, TopBarWithATitleHasNoRankBoxButTheCounters) {
    ProbeScreen* s = probe();
    EXPECT_EQ(s->top_label("rank"), nullptr);
    ASSERT_NE(s->top_label("gem"), nullptr);
    data()["gems"] = 12345;
    // There is no refresh_top() here: saving alone has to bring the counters up to date. 12345
    // then shows in the short form as 12K.
    save().save();
    EXPECT_EQ(s->top_label("gem")->text(), "12K");
    EXPECT_EQ(s->top_label("stamina")->text(), format("%d/%d", static_cast<int>(save().stamina()), save().max_stamina()));
}

TEST_F(ScreenTest, TheBackButtonFollowsBackOrGoesHome) {
    singleton<Coach>()->enabled = false;  // the box's lesson would stand over the next screen
    for (const char* back : {"box", ""}) {
        ProbeScreen* s = probe();
        // Written after probe() has built the screen, so the back button must read its arguments
        // when it is pressed, not when it is made.
        if (*back) (*s->args)["back"] = back;
        run(0.3);
        tap(s->back_button()->global_rect().center());
        frame();
        if (*back) {
            EXPECT_NE(dynamic_cast<BoxScreen*>(main->screen()), nullptr) << back;
        } else {
            EXPECT_NE(dynamic_cast<HomeScreen*>(main->screen()), nullptr);
        }
    }
}

TEST_F(ScreenTest, LoginCalendarCollectsBothMailsAndAFreedScreenIsNeverResumed) {
    ProbeScreen* s = probe();
    run(0.3);
    data()["login"] = {{"total", 10}, {"streak", 3}};
    auto* missions = singleton<Missions>();
    missions->send_mail("Login bonus day 3", {{"gems", 5}});
    missions->send_mail("10 login days!", {{"gems", 20}});
    // Read after both mails are sent but before they are collected, so the 25 below is 5 + 20.
    int64_t gems = get_int(data(), "gems");
    bool closed = false;
    auto open = [&closed](Screen* screen, Record info) -> Task<> {
        co_await screen->login_calendar(info);
        closed = true;
    };
    s->spawn(open(s, {{"day", 2}, {"milestone", {{"gems", 20}}}, {"title", "Login bonus day 3"}}));
    frame();
    auto* collect = dynamic_cast<Button*>(s->find_child("Collect"));
    ASSERT_NE(collect, nullptr);
    EXPECT_NE(s->find_child("Tile2"), nullptr);
    tap(collect->global_rect().center());
    frame();
    EXPECT_TRUE(closed);
    EXPECT_EQ(get_int(data(), "gems"), gems + 25);

    closed = false;
    // An empty record opens the calendar with a Close button. Leaving the screen while it waits
    // must drop the coroutine, so closed stays false.
    s->spawn(open(s, Record::object()));
    frame();
    EXPECT_NE(s->find_child("Close"), nullptr);
    main->go_to("probe");
    run(0.3);
    EXPECT_FALSE(closed);
}

// Both milestone lines of the calendar (reached today, and the next one) show their reward in the
// player's language.
TEST_F(ScreenTest, LoginCalendarMilestonesNameTheirRewardTranslated) {
    struct Case {
        const char* what;
        Record info;
    };
    const Case cases[] = {
        {"reached today", {{"day", 2}, {"milestone", {{"gems", 20}}}, {"title", "Login bonus day 3"}}},
        {"the next one", {{"day", 2}, {"milestone", Record::object()}, {"title", "Login bonus day 3"}}},
    };
    data()["login"] = {{"total", 10}, {"streak", 3}};
    singleton<Lang>()->apply("zh", false);
    auto t = singleton<Lang>()->translation();
    // The pairs are added by hand, so the test does not lean on the real translation tables. The
    // key is the pattern with %d, so the lookup must come before the number goes in.
    t->add_pair("%d gems", "%d\u5b9d\u77f3");
    t->add_pair("%d gold", "%d\u91d1\u5e01");
    t->add_pair("%d stamina", "%d\u4f53\u529b");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeScreen* s = probe();
        run(0.3);
        s->spawn(s->login_calendar(c.info));
        frame();
        Node* cal = s->find_child("LoginCalendar");
        ASSERT_NE(cal, nullptr);
        std::vector<Label*> labels;
        std::function<void(Node*)> walk = [&](Node* n) {
            if (auto* l = dynamic_cast<Label*>(n)) labels.push_back(l);
            for (const auto& ch : n->children()) walk(ch.get());
        };
        walk(cal);
        bool milestone = false;
        for (Label* l : labels) {
            EXPECT_EQ(l->shown_text().find(" gems"), std::string::npos) << l->shown_text();
            EXPECT_EQ(l->shown_text().find(" gold"), std::string::npos) << l->shown_text();
            // Which reward the next milestone pays is not fixed here, so a translated unit of
            // gems, gold or stamina will do.
            milestone = milestone || l->shown_text().find("\u5b9d\u77f3") != std::string::npos ||
                        l->shown_text().find("\u91d1\u5e01") != std::string::npos || l->shown_text().find("\u4f53\u529b") != std::string::npos;
        }
        EXPECT_TRUE(milestone);
    }
    singleton<Lang>()->apply("en", false);
}

TEST_F(ScreenTest, InfoCardStaysOnScreen) {
    ProbeScreen* s = probe();
    run(0.3);
    s->show_info("Skulls", "Harder quests pay more.", Vec2(350, 50));
    frame();
    frame();
    Control* card = s->info_card();
    ASSERT_NE(card, nullptr);
    Rect2 r = card->global_rect();
    EXPECT_LE(r.position.x + r.size.x, 354.0 + 1e-6);
    EXPECT_GT(r.position.y, 50.0);  // no room above: below the point
    s->show_info("Skulls", "Text", Vec2(180, 400));
    s->hide_info();  // removed before its first frame: never placed
    frame();
    EXPECT_EQ(s->info_card(), nullptr);
}

// A text shown as given (a name, a number, a text translated already) is never looked up, so the
// audit's list of missing translations holds only texts a translator has to write.
TEST_F(ScreenTest, TextsShownAsGivenAreNeverCountedAsMissing) {
    ProbeScreen* s = probe();
    singleton<Lang>()->apply("zh", false);
    // A reference to the live list, so misses recorded by the calls below show up in it.
    const Lang::MissList& misses = singleton<Lang>()->misses();
    Screen::add_label(s, "Zorblat the looked-up", Rect2(0, 0, 200, 20));
    Label* given = Screen::add_text(s, "Zorblat the given", Rect2(0, 20, 200, 20));
    Button* plain = s->plain_button("Zorblat the pressed");
    EXPECT_TRUE(misses.has("Zorblat the looked-up"));
    EXPECT_FALSE(misses.has("Zorblat the given"));
    EXPECT_FALSE(misses.has("Zorblat the pressed"));
    EXPECT_EQ(given->shown_text(), "Zorblat the given");
    EXPECT_EQ(plain->shown_text(), "Zorblat the pressed");
    singleton<Lang>()->apply("en", false);
}

TEST_F(ScreenTest, ComingSoonTitlesAnUnknownName) {
    NavArgs args = make_nav_args();
    // args is shared with go_to(), which writes the unknown name into it as the title. The screen
    // itself shows the name as words, in capitals for the heading.
    main->go_to("daily_quests", args);
    EXPECT_EQ(get_str(*args, "title"), "daily_quests");
    auto* msg = dynamic_cast<Label*>(main->screen()->find_child("Message"));
    ASSERT_NE(msg, nullptr);
    EXPECT_NE(msg->text().find("Daily Quests"), std::string::npos);
    auto* title = dynamic_cast<Label*>(main->screen()->find_child("Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "DAILY QUESTS");
    // In another language the name in the message is translated as the title is.
    singleton<Lang>()->apply("ko", false);
    singleton<Lang>()->translation()->add_pair("Daily Quests", "\uc77c\uc77c \ud018\uc2a4\ud2b8");
    main->go_to("daily_quests");
    msg = dynamic_cast<Label*>(main->screen()->find_child("Message"));
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->text().find("Daily Quests"), std::string::npos) << msg->text();
    EXPECT_NE(msg->text().find("\uc77c\uc77c \ud018\uc2a4\ud2b8"), std::string::npos) << msg->text();
    singleton<Lang>()->apply("en", false);
}

// Whatever name a button leads to, the player can go back: a registered name whose screen builds
// nothing, an unknown name and a battle in a build without one all give the coming-soon screen
// with its back button and its edge swipe.
TEST_F(ScreenTest, EveryUnbuiltNameLeavesAWayBack) {
    struct Case {
        const char* what;
        std::function<void()> open;
        const char* title;
    };
    const Case cases[] = {
        {"registered name that builds nothing", [this] {
             main->register_screen("empty", [](Main&, const NavArgs&) { return std::unique_ptr<Node>(); });
             main->go_to("empty");
         }, "empty"},
        {"unknown name", [this] { main->go_to("guild_hall"); }, "guild_hall"},
        {"battle missing from the build", [this] {
             main->set_battle_factory(nullptr);
             main->start_quest(Record{{"id", "q"}, {"stamina", 0}});
         }, "battle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        EXPECT_EQ(coming_soon_title(), c.title);
        auto* screen = dynamic_cast<Screen*>(main->screen());
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->back_button(), nullptr);
        run(0.3);
        press(Vec2(8, 300));
        move(Vec2(8, 300), Vec2(24, 302));
        move(Vec2(24, 302), Vec2(110, 302));
        release(Vec2(110, 302));
        frame();
        EXPECT_NE(dynamic_cast<HomeScreen*>(main->screen()), nullptr) << "the edge swipe goes home";
        c.open();
        run(0.3);
        tap(dynamic_cast<Screen*>(main->screen())->back_button()->global_rect().center());
        frame();
        EXPECT_NE(dynamic_cast<HomeScreen*>(main->screen()), nullptr) << "the back button goes home";
    }
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

class KeyboardBarTest : public testing::ScreenWorld {
protected:
    void TearDown() override {
        // The flag is static and would stay on for later tests in the same process.
        Screen::force_keyboard_bar = false;
        ScreenWorld::TearDown();
    }
};

TEST_F(KeyboardBarTest, ShowsOnlyWhenWantedForABoundFocusedField) {
    start_world();
    main->go_to("blank");
    auto* s = static_cast<Screen*>(main->screen());
    auto* field = s->make_child<LineEdit>("Field");
    field->set_rect(Rect2(20, 200, 200, 40));
    field->set_placeholder("Striker");
    int submitted = 0;
    // With the field bound here and focused below, the touch keyboard is the one condition still
    // missing for the bar.
    s->bind_submit(field, [&submitted] { ++submitted; }, "Continue");
    field->grab_focus();
    run(0.1);
    ASSERT_NE(s->keyboard_bar(), nullptr);
    EXPECT_FALSE(s->keyboard_bar()->is_visible());  // a desktop has no touch keyboard
    Screen::force_keyboard_bar = true;
    run(0.1);
    KeyboardBar* bar = s->keyboard_bar();
    ASSERT_TRUE(bar->is_visible());
    EXPECT_EQ(bar->ok_button()->text(), "Continue");
    // The field is still empty, so the preview falls back to the placeholder.
    EXPECT_EQ(bar->preview()->text(), "Striker");
    double canvas = singleton<Layout>()->size().y;
    EXPECT_NEAR(bar->global_position().y, canvas - canvas * 0.42 - 60, 1e-6);
    // So far 0.2 s have run since go_to(), less than the quarter second for which a new screen
    // swallows taps.
    run(0.3);
    tap(bar->ok_button()->global_rect().center());
    EXPECT_EQ(submitted, 1);
    EXPECT_FALSE(field->has_focus());
    // The press has taken the focus from the field; the bar follows in the next frame and hides.
    frame();
    EXPECT_FALSE(bar->is_visible());
    s->submit_field(nullptr);  // gone or unbound: nothing
    EXPECT_EQ(submitted, 1);
}

}  // namespace
}  // namespace vt
