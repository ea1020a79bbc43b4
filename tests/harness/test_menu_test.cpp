// The developer menu: each action against the save on disk, the headings' values at opening, the
// wipe question, closing, that it takes every press, and that only developer builds hook it to the
// gear. Runs on the economy fixture catalog (6-star forms, a 5-star pool, hard and normal story).
#include "harness/test_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "services/game_data.h"
#include "services/save_game.h"
#include "support/screen_world.h"
#include "ui/home_screen.h"
#include "ui/onboard_screen.h"
#include "ui/touch_scroll.h"

namespace vt::testing {
namespace {

// A screen with the top bar the menu refreshes.
class BarScreen : public Screen {
public:
    void build() override { top_bar(); }
};

// Shared ground for the menu tests: a started world on the fixture catalog with a prepared save. A
// test changes the live save through data(), opens the menu, acts, and then reads saved() to see
// what reached the disk.
class TestMenuWorld : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        // The folder is set before start_world, so that the world starts on the fixture catalog
        // and not on the one set before.
        set_data_dir(std::string(VANTARO_FIXTURES_DIR) + "/economy");
        // A fixed seed makes the random draws repeat from run to run.
        global_rng().seed(20261231);
        start_world();
        save().debug_setup();
    }

public:
    // The table's arrange and check steps reach the world through these.
    using ServiceWorld::data;
    using ServiceWorld::gd;
    using ServiceWorld::save;
    using ServiceWorld::tree;

    // Also sets screen, which toasts() reads, so a test calls this before asking for toasts. The
    // returned pointer is not owned and must not be used once the menu has closed.
    TestMenu* open_menu() {
        screen = open_screen(std::make_unique<BarScreen>());
        run(0.3);  // past the screen's input guard
        TestMenu* menu = TestMenu::open(*screen);
        frame();
        return menu;
    }
    // Scrolls the menu's list to its end, where the wipe and close buttons are, and taps one.
    void tap_at_the_end(TestMenu* menu, Button* b) {
        // A fatal assertion can only return from a void function, which is why this helper returns
        // nothing. It ends the helper alone; the calling test goes on.
        auto* list = dynamic_cast<TouchScroll*>(menu->find_child("TestMenuList"));
        ASSERT_NE(list, nullptr);
        // The frame between scrolling and tapping lets the new offset take effect, so that the
        // button's rectangle is read where it now stands.
        list->set_scroll_vertical(static_cast<int>(list->largest_offset()));
        frame();
        tap(b->global_rect().center());
    }
    // The texts of the toasts standing on the screen.
    std::vector<std::string> toasts() const {
        // Toasts already queued for deletion are still children of the screen, so they are passed
        // over. The order is that of the children, which lets a test take the last one as the
        // newest.
        std::vector<std::string> out;
        for (const auto& c : screen->children())
            if (c->name() == "Toast" && !c->is_queued_for_deletion())
                for (const auto& l : c->children())
                    if (auto* label = dynamic_cast<Label*>(l.get())) out.push_back(label->text());
        return out;
    }
    // Matches the whole label and returns the first hit, or null. The pointer leads into the
    // menu's own sections, so it is good only while they stand.
    static const TestMenu::Action* find_action(const TestMenu& menu, const std::string& label) {
        for (const auto& s : menu.sections())
            for (const auto& a : s.actions)
                if (a.label == label) return &a;
        return nullptr;
    }
    Record& cleared() { return data()["cleared"]; }
    // Adds the monsters to the box beside those already there, then replaces the deck with their
    // uids in the given order. deck_forms reads the first entry of decks, so the two work together
    // only while deck() is that entry.
    std::vector<int64_t> set_deck(std::vector<std::pair<const char*, int64_t>> monsters) {
        std::vector<int64_t> uids;
        Record deck = Record::array();
        for (const auto& [form, level] : monsters) {
            uids.push_back(get_int(save().add_monster(form, level), "uid"));
            deck.push_back(uids.back());
        }
        save().deck() = deck;
        save().save();
        return uids;
    }

    // Null until a test opens a screen. open_screen takes over the object, so this pointer only
    // observes it and must not be used after the menu has led to another screen.
    BarScreen* screen = nullptr;
};

// One row of the action table. The label finds the action and is repeated in the expected "Done: "
// toast, while the name only names the test. arrange may be null when the prepared save will do;
// check is called without a test for null, so every row needs one.
struct ActionCase {
    const char* name;
    const char* label;
    std::function<void(TestMenuWorld&)> arrange;
    // Checks the document read back from disk; the world gives the catalog and the live services.
    std::function<void(TestMenuWorld&, const Record& disk)> check;
};

int64_t rank_of(const Record& disk) { return get_int(get_ref(disk, "player"), "rank"); }
int64_t item_of(const Record& disk, const char* id) { return get_int(get_ref(disk, "items"), id); }
// Returns a reference into the document passed in, so that document has to outlive the result.
const Record& setting_of(const Record& disk, const char* key) { return get_ref(get_ref(disk, "settings"), key); }
// Looks up each uid of the first deck in the box and writes form@level, such as slime_fire_2@40,
// in deck order. A uid with no monster in the box adds nothing, so a lost monster shows as a
// shorter list.
std::vector<std::string> deck_forms(const Record& disk) {
    std::vector<std::string> forms;
    const Record& deck = get_ref(disk, "decks")[0];
    for (const auto& uid : deck)
        for (const auto& m : get_ref(disk, "box"))
            if (get_int(m, "uid") == to_int(uid)) forms.push_back(get_str(m, "form") + "@" + std::to_string(get_int(m, "level")));
    return forms;
}

const ActionCase ACTION_CASES[] = {
    {"gems", "+1000 gems", [](TestMenuWorld& w) { w.data()["gems"] = 50; },
     [](TestMenuWorld&, const Record& d) { EXPECT_EQ(get_int(d, "gems"), 1050); }},
    {"gold", "+100k gold", [](TestMenuWorld& w) { w.data()["gold"] = 7; },
     [](TestMenuWorld&, const Record& d) { EXPECT_EQ(get_int(d, "gold"), 100007); }},
    {"stamina_below_the_maximum_fills", "Fill stamina", [](TestMenuWorld& w) { w.data()["stamina"] = 2; },
     [](TestMenuWorld& w, const Record& d) { EXPECT_EQ(get_int(d, "stamina"), w.save().max_stamina()); }},
    {"stamina_above_the_maximum_stays", "Fill stamina",
     [](TestMenuWorld& w) { w.data()["stamina"] = w.save().max_stamina() + 40; },
     [](TestMenuWorld& w, const Record& d) { EXPECT_EQ(get_int(d, "stamina"), w.save().max_stamina() + 40); }},
    {"tickets", "+10 tickets", [](TestMenuWorld& w) { w.save().add_item("summon_ticket", 3); },
     [](TestMenuWorld&, const Record& d) { EXPECT_EQ(item_of(d, "summon_ticket"), 13); }},
    {"exp_orbs", "+20 EXP orbs L", nullptr,
     [](TestMenuWorld&, const Record& d) { EXPECT_EQ(item_of(d, "exp_l"), 20); }},
    {"prisms", "+10 prisms", nullptr, [](TestMenuWorld&, const Record& d) { EXPECT_EQ(item_of(d, "prism"), 10); }},
    {"rank_20_raises_a_low_rank_alone", "Rank 20",
     [](TestMenuWorld& w) {
         // Experience and stamina get unusual values, 17 and 5, so that any refill or reset coming
         // along with the new rank would show.
         w.data()["player"]["rank"] = 3;
         w.data()["player"]["exp"] = 17;
         w.data()["stamina"] = 5;
     },
     [](TestMenuWorld&, const Record& d) {
         EXPECT_EQ(rank_of(d), 20);
         EXPECT_EQ(get_int(get_ref(d, "player"), "exp"), 17);
         EXPECT_EQ(get_int(d, "stamina"), 5);
     }},
    {"rank_20_keeps_rank_25", "Rank 20", [](TestMenuWorld& w) { w.data()["player"]["rank"] = 25; },
     [](TestMenuWorld&, const Record& d) { EXPECT_EQ(rank_of(d), 25); }},
    {"rank_plus_5", "Rank +5", [](TestMenuWorld& w) { w.data()["player"]["rank"] = 25; },
     [](TestMenuWorld&, const Record& d) { EXPECT_EQ(rank_of(d), 30); }},
    {"skip_tutorial_marks_only_tutorial_quests", "Skip tutorial",
     [](TestMenuWorld& w) { w.gd().quest_list.push_back({{"id", "tut_extra"}, {"difficulty", "normal"}}); },
     [](TestMenuWorld&, const Record& d) {
         // The added quest and the story quest are both of normal difficulty, yet only the first
         // may be marked. Choosing by difficulty alone would fail here.
         const Record& c = get_ref(d, "cleared");
         EXPECT_EQ(get_ref(c, "tut_extra"), (Record{{"clears", 1}, {"best_turns", 99}}));
         EXPECT_FALSE(has_key(c, "story_verdant_1_normal"));
     }},
    {"clear_story_marks_normal_quests_and_keeps_old_clears", "Clear story (Normal)",
     [](TestMenuWorld& w) { w.cleared()["story_verdant_1_normal"] = {{"clears", 4}, {"best_turns", 7}}; },
     [](TestMenuWorld& w, const Record& d) {
         // The earlier record of 4 clears in 7 turns must survive, while a quest without a record
         // gets 1 clear and 99 turns.
         const Record& c = get_ref(d, "cleared");
         EXPECT_EQ(get_ref(c, "story_verdant_1_normal"), (Record{{"clears", 4}, {"best_turns", 7}}));
         EXPECT_EQ(get_ref(c, "story_ember_5_normal"), (Record{{"clears", 1}, {"best_turns", 99}}));
         EXPECT_FALSE(has_key(c, "story_verdant_5_hard"));
         // Comparing the count with the catalog's normal quests catches what the single lookups
         // can't: a normal quest left out, or another one marked as well.
         size_t normal = 0;
         for (const auto& q : w.gd().quest_list) normal += get_str(q, "difficulty") == "normal" ? 1 : 0;
         EXPECT_EQ(c.size(), normal);
     }},
    {"unlock_story_regions", "Unlock all story regions", nullptr,
     [](TestMenuWorld&, const Record& d) { EXPECT_TRUE(get_bool(d, "debug_story_open")); }},
    {"lock_story_again", "Lock story again", [](TestMenuWorld& w) { w.data()["debug_story_open"] = true; },
     [](TestMenuWorld&, const Record& d) { EXPECT_FALSE(has_key(d, "debug_story_open")); }},
    {"random_5_star_joins_the_box", "Random 5-star", nullptr,
     [](TestMenuWorld& w, const Record& d) {
         // New monsters go to the end of the box, so with four starters the draw is at index 4.
         // The size is asserted first, since a shorter box would make that index invalid.
         const Record& box = get_ref(d, "box");
         ASSERT_EQ(box.size(), 5u);  // the four starters and the draw
         EXPECT_EQ(get_str(box[4], "form"), "angel_light_1");  // the fixture's only 5-star summon
         EXPECT_EQ(get_int(box[4], "level"), 1);
         EXPECT_TRUE(get_bool(get_ref(d, "dex"), "angel_light_1"));
         // Searched for rather than compared whole, because the "Done" toast is up as well.
         auto t = w.toasts();
         EXPECT_NE(std::find(t.begin(), t.end(), "Got " + get_str(w.gd().form("angel_light_1"), "name")), t.end());
     }},
    {"random_5_star_with_an_empty_pool_changes_nothing", "Random 5-star",
     [](TestMenuWorld& w) { w.gd().families.erase("angel_light"); },
     [](TestMenuWorld& w, const Record& d) {
         // Without that family there is nothing to draw: the box keeps its four starters, and the
         // "Done" toast stands alone with no "Got" before it.
         EXPECT_EQ(get_ref(d, "box").size(), 4u);
         EXPECT_EQ(w.toasts(), (std::vector<std::string>{"Done: Random 5-star"}));
     }},
    {"max_party_levels", "Max party levels",
     [](TestMenuWorld& w) { w.set_deck({{"slime_fire_2", 3}, {"golem_wood_1", 1}}); },
     [](TestMenuWorld&, const Record& d) {
         // Levels 3 and 1 become 40 and 4, so the maximum is taken from each monster's own form
         // and not from one shared number.
         EXPECT_EQ(deck_forms(d), (std::vector<std::string>{"slime_fire_2@40", "golem_wood_1@4"}));
     }},
    {"party_to_6_star_steps_families_and_draws_for_short_ones", "Party to 6-star",
     [](TestMenuWorld& w) { w.set_deck({{"slime_fire_1", 3}, {"wolf_water_3", 5}, {"drake_fire_1", 10}}); },
     [](TestMenuWorld& w, const Record& d) {
         // The three members take different paths. The slime steps up its family from form 1 to
         // form 4, the wolf keeps its form and goes from level 5 to 80, and the drake is replaced
         // by a drawn form.
         std::vector<std::string> forms = deck_forms(d);
         ASSERT_EQ(forms.size(), 3u);
         EXPECT_EQ(forms[0], "slime_fire_4@60");
         EXPECT_EQ(forms[1], "wolf_water_3@80") << "already at its last 6-star form: only the level rises";
         // The draw may give any of the three 6-star forms, each at its own top level, so the
         // check accepts the whole set and does not depend on the seed.
         const std::set<std::string> six = {"slime_fire_4@60", "wolf_water_3@80", "angel_light_2@99"};
         EXPECT_TRUE(six.count(forms[2])) << forms[2] << ": a 2-star family with no next form draws a 6-star";
         const Record& dex = get_ref(d, "dex");
         EXPECT_TRUE(get_bool(dex, "slime_fire_4"));
         auto t = w.toasts();
         EXPECT_NE(std::find(t.begin(), t.end(), "Party is now 6-star"), t.end());
     }},
    {"party_to_6_star_without_6_star_forms_stops_at_the_last_form", "Party to 6-star",
     [](TestMenuWorld& w) {
         // The ids are gathered first and erased in a second loop, because erasing from a
         // container while iterating over it would invalidate the iteration.
         std::vector<std::string> six;
         for (const auto& [id, f] : w.gd().forms.items())
             if (get_int(f, "rarity") >= 6) six.push_back(id);
         for (const auto& id : six) w.gd().forms.erase(id);
         w.set_deck({{"slime_fire_1", 3}, {"drake_fire_1", 10}});
     },
     [](TestMenuWorld&, const Record& d) {
         // With neither a 6-star step nor a 6-star draw left, the slime stops at form 3 and the
         // drake keeps its form. Both still rise to their top levels, 50 and 30.
         EXPECT_EQ(deck_forms(d), (std::vector<std::string>{"slime_fire_3@50", "drake_fire_1@30"}));
     }},
    {"real_schedule_drops_the_forced_event", "Real schedule", [](TestMenuWorld& w) { w.data()["debug_event"] = "gold"; },
     [](TestMenuWorld&, const Record& d) { EXPECT_FALSE(has_key(d, "debug_event")); }},
    {"an_event_by_name_forces_its_id", "Pirate Raid", nullptr,
     [](TestMenuWorld&, const Record& d) { EXPECT_EQ(get_str(d, "debug_event"), "pirates"); }},
    {"launch_factor_is_stored_unapplied", "1.3x", nullptr,
     [](TestMenuWorld& w, const Record& d) {
         // The factor only goes into the settings; the tree's time scale stays at 1. The game
         // speed row below expects the opposite, a stored value that takes effect at once.
         EXPECT_DOUBLE_EQ(to_real(setting_of(d, "launch_mult2")), 1.3);
         EXPECT_DOUBLE_EQ(w.tree->time_scale(), 1.0);
     }},
    {"game_speed_sets_the_time_scale", "4x", nullptr,
     [](TestMenuWorld& w, const Record& d) {
         EXPECT_DOUBLE_EQ(to_real(setting_of(d, "speed")), 4.0);
         EXPECT_DOUBLE_EQ(w.tree->time_scale(), 4.0);
     }},
    {"fake_purchases_on", "Fake purchases ON", nullptr,
     [](TestMenuWorld&, const Record& d) { EXPECT_EQ(setting_of(d, "fake_store"), Record(true)); }},
    {"fake_purchases_off", "Fake purchases OFF", [](TestMenuWorld& w) { w.data()["settings"]["fake_store"] = true; },
     [](TestMenuWorld&, const Record& d) { EXPECT_EQ(setting_of(d, "fake_store"), Record(false)); }},
    {"reset_purchases_keeps_the_rest", "Reset purchases",
     [](TestMenuWorld& w) {
         // The gems are there as a witness: the two purchase keys must disappear from the document
         // altogether, while 12 gems stay 12.
         w.data()["bought"] = {{"starter_pack", 1}};
         w.data()["pass_until"] = 99999;
         w.data()["gems"] = 12;
     },
     [](TestMenuWorld&, const Record& d) {
         EXPECT_FALSE(has_key(d, "bought"));
         EXPECT_FALSE(has_key(d, "pass_until"));
         EXPECT_EQ(get_int(d, "gems"), 12);
     }},
    {"test_notification_says_why_not_on_desktop", "Test notification (10 s)", nullptr,
     [](TestMenuWorld& w, const Record&) {
         auto t = w.toasts();
         EXPECT_NE(std::find(t.begin(), t.end(), "Notifications only work in the iOS / Android app"), t.end());
     }},
    {"ask_permission_again_forgets_the_answer", "Ask permission again",
     [](TestMenuWorld& w) { w.data()["notify_asked"] = true; },
     [](TestMenuWorld&, const Record& d) { EXPECT_FALSE(has_key(d, "notify_asked")) << "no scheduler on desktop asks"; }},
};

// TestMenuWorld already brings the gtest fixture base, so only the parameter interface is added.
// TestWithParam would bring in a second copy of that base.
class TestMenuActionTest : public TestMenuWorld, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(TestMenuActionTest, ChangesTheSaveOnDisk) {
    const ActionCase& c = GetParam();
    if (c.arrange) c.arrange(*this);
    // Written before the menu opens, so the file already holds the arranged state and the later
    // comparison shows the action's own effect.
    save().save();
    TestMenu* menu = open_menu();
    const TestMenu::Action* action = find_action(*menu, c.label);
    ASSERT_NE(action, nullptr) << c.label;
    // Runs the action directly, without a tap, so rows need no scrolling to their button. The way
    // from a press to an action has its own test.
    menu->run(*action);
    // saved() gives the document on disk, so an action that changes the live data but forgets to
    // save fails its row.
    c.check(*this, saved());
    auto t = toasts();
    // An action may raise a toast of its own first, so only the last one is compared. The check
    // for an empty list is needed because back() on an empty vector is undefined.
    EXPECT_EQ(t.empty() ? "" : t.back(), std::string("Done: ") + c.label);
}

INSTANTIATE_TEST_SUITE_P(Table, TestMenuActionTest, ::testing::ValuesIn(ACTION_CASES),
                         [](const ::testing::TestParamInfo<ActionCase>& i) { return std::string(i.param.name); });

class TestMenuTest : public TestMenuWorld {};

TEST_F(TestMenuTest, SectionsInOrderWithTheirValuesAtOpening) {
    // Both values are set before the menu opens, as the headings take them at that moment and
    // don't follow later changes.
    data()["settings"]["fake_store"] = true;
    data()["debug_event"] = "drops";
    TestMenu* menu = open_menu();
    std::vector<std::string> headings;
    for (const auto& s : menu->sections()) headings.push_back(s.heading);
    EXPECT_EQ(headings, (std::vector<std::string>{"CURRENCY", "PROGRESS", "WEEKLY EVENT (this week: Lucky Drops)",
                                                  "STRIKER LAUNCH SPEED (now 1.0x, base 4.14 per SPD, solo only)",
                                                  "GAME SPEED", "NOTIFICATIONS",
                                                  // a release build ignores the developer setting
                                                  DEVELOPER_BUILD ? "STORE (now: FAKE purchases)"
                                                                  : "STORE (now: unavailable)"}));
    std::vector<std::string> launch;
    // The factor in use carries " (now)" in its label, so looking for plain "1.0x" would find no
    // action here.
    for (const auto& a : menu->sections()[3].actions) launch.push_back(a.label);
    EXPECT_EQ(launch, (std::vector<std::string>{"0.8x", "0.9x", "1.0x (now)", "1.1x", "1.2x", "1.3x", "1.4x", "1.5x"}));
    EXPECT_EQ(menu->sections()[2].actions.size(), 8u) << "the real schedule and the fixture's seven events";
    menu->run(*find_action(*menu, "1.3x"));
    EXPECT_EQ(menu->sections()[3].heading, "STRIKER LAUNCH SPEED (now 1.0x, base 4.14 per SPD, solo only)")
        << "headings stay as they were at opening";
    data()["settings"]["fake_store"] = false;
    // Unlike the headings, store_mode() looks at the setting on each call, so the change shows
    // without opening the menu again.
    EXPECT_EQ(TestMenu::store_mode(), "unavailable");
}

TEST_F(TestMenuTest, APressedButtonRunsItsActionAndTheToastShowsAboveTheMenu) {
    data()["gems"] = 0;
    TestMenu* menu = open_menu();
    Button* b = menu->action_button("+1000 gems");
    ASSERT_NE(b, nullptr);
    tap(b->global_rect().center());
    EXPECT_EQ(get_int(saved(), "gems"), 1000);
    Control* toast = nullptr;
    for (const auto& c : screen->children())
        if (c->name() == "Toast") toast = dynamic_cast<Control*>(c.get());
    ASSERT_NE(toast, nullptr);
    // Strictly greater, so that the order of the children can't decide whether the menu covers the
    // toast.
    EXPECT_GT(toast->z_index(), TestMenu::Z);
}

TEST_F(TestMenuTest, AnActionsOwnToastAndItsDoneStandApartAboveTheMenu) {
    TestMenu* menu = open_menu();
    menu->run(*find_action(*menu, "Random 5-star"));
    std::vector<Control*> shown;
    for (const auto& c : screen->children())
        if (c->name() == "Toast") shown.push_back(dynamic_cast<Control*>(c.get()));
    ASSERT_EQ(shown.size(), 2u);
    // Touching edges are allowed; only an overlap with an area would hide part of a text.
    EXPECT_FALSE(shown[0]->rect().intersection(shown[1]->rect()).has_area());
    for (Control* t : shown) EXPECT_GT(t->z_index(), TestMenu::Z);
}

TEST_F(TestMenuTest, TakesEveryPressMeantForTheScreenBelow) {
    int pressed = 0;
    screen = open_screen(std::make_unique<BarScreen>());
    // The button is added before the menu opens, so it truly lies below. That is why this test
    // opens the screen itself instead of calling open_menu.
    Button* below = screen->button("below");
    below->set_rect(Rect2(0, 300, 360, 60));
    below->pressed.connect(below, [&pressed] { ++pressed; });
    run(0.3);
    TestMenu::open(*screen);
    frame();
    // All three points lie inside the button, which spans x 0 to 360 and y 300 to 360. Two are 2
    // units from its sides, so a menu that left a strip uncovered at the edge would let a press
    // through.
    for (Vec2 p : {Vec2(2, 330), Vec2(180, 320), Vec2(358, 340)}) tap(p);
    EXPECT_EQ(pressed, 0);
}

TEST_F(TestMenuTest, CancellingTheWipeKeepsTheSaveAndTheMenu) {
    data()["gems"] = 4321;
    save().save();
    TestMenu* menu = open_menu();
    // The reference turns false once the node is gone, so the test can ask whether the menu still
    // exists without touching a pointer that may dangle.
    NodeRef<TestMenu> ref(menu);
    tap_at_the_end(menu, menu->wipe_button());
    // Option1 is the cancelling answer and Option0 the one that wipes. The search goes through all
    // levels, as the buttons sit deeper than the screen's direct children.
    Node* cancel = screen->find_child("Option1", true);
    ASSERT_NE(cancel, nullptr) << "the question is up";
    tap(static_cast<Control*>(cancel)->global_rect().center());
    run(0.1);
    EXPECT_TRUE(ref);
    EXPECT_EQ(get_int(saved(), "gems"), 4321);
    EXPECT_EQ(screen->find_child("Option1", true), nullptr) << "the question is gone";
}

TEST_F(TestMenuTest, WipingResetsTheSaveAndOpensOnboarding) {
    data()["gems"] = 4321;
    save().save();
    TestMenu* menu = open_menu();
    tap_at_the_end(menu, menu->wipe_button());
    Node* wipe = screen->find_child("Option0", true);
    ASSERT_NE(wipe, nullptr);
    tap(static_cast<Control*>(wipe)->global_rect().center());
    run(0.1);
    Record disk = saved();
    // The prepared save had four starters in its box, so an empty box and a cleared onboarded flag
    // show a fresh document on disk, not merely changed gems.
    EXPECT_FALSE(get_bool(disk, "onboarded"));
    EXPECT_NE(get_int(disk, "gems"), 4321);
    EXPECT_EQ(get_ref(disk, "box").size(), 0u);
    // Asks main for the current screen, because the fixture's own pointer still names the one that
    // was replaced.
    EXPECT_NE(dynamic_cast<OnboardScreen*>(main->screen()), nullptr);
}

TEST_F(TestMenuTest, CloseRemovesTheMenuAndRebuildsHome) {
    TestMenu* menu = open_menu();
    NodeRef<TestMenu> ref(menu);
    tap_at_the_end(menu, menu->close_button());
    run(0.1);
    EXPECT_FALSE(ref);
    EXPECT_NE(dynamic_cast<HomeScreen*>(main->screen()), nullptr);
}

// The build kind is passed in, so both outcomes are tested in whichever build runs this, and no
// world is needed. The hook is tested as true or false: empty means that there is nothing to open.
TEST(TestMenuGear, OnlyADeveloperBuildHooksTheMenuToTheGear) {
    EXPECT_FALSE(TestMenu::gear_hook(false)) << "a release build has no menu";
    EXPECT_TRUE(TestMenu::gear_hook(true));
}

TEST_F(TestMenuTest, HoldingTheHomeGearOpensTheMenuInThisBuild) {
    main->go_to("home");
    run(0.4);
    auto* home = dynamic_cast<HomeScreen*>(main->screen());
    ASSERT_NE(home, nullptr);
    // The hook is shared by all home screens. It is compared with the build flag first, so a
    // failure further down points to the hold itself and not to a missing hook.
    ASSERT_EQ(static_cast<bool>(HomeScreen::open_dev_menu), DEVELOPER_BUILD);
    Vec2 p = home->gear()->global_rect().center();
    press(p);
    // The press is held for 2.1 seconds before the release, since it is the long hold that opens
    // the menu. In a release build the same hold must open nothing.
    run(2.1);
    release(p);
    frame();
    EXPECT_EQ(home->find_child("TestMenu") != nullptr, DEVELOPER_BUILD);
}

}  // namespace
}  // namespace vt::testing
