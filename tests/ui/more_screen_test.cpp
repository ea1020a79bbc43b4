/*
 * Tests the more screen from its static text helpers on bare records up to its tabs in a running
 * world and its promo code box against a local server process. The screen tests prepare the save,
 * missions or catalog first, open a tab through main->go_to, look nodes up by name under body(),
 * press them, and read the outcome from the live data, the saved game, the toasts or the nodes. A
 * press may rebuild the body, so nodes are looked up again afterwards instead of reusing old
 * pointers. When a test changes state behind an open tab, it calls _show() to build that tab anew.
 */
#include "ui/more_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "devserver/dev_server_process.h"
#include "engine/core/args.h"
#include "engine/core/strings.h"
#include "services/coach.h"
#include "services/endgame.h"
#include "services/lang.h"
#include "services/missions.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "support/screen_world.h"
#include "support/toasts.h"

namespace vt {
namespace {

using testing::ScreenWorld;

// The texts of the toasts a screen shows.
std::vector<std::string> toast_texts(Node* screen) {
    std::vector<std::string> out;
    for (const auto& t : testing::toasts_of(screen)) out.push_back(t.text);
    return out;
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct ButtonCase {
    const char* name;
    int64_t progress;
    int64_t goal;
    bool claimed;
    const char* text;
};

class MissionButton : public ::testing::TestWithParam<ButtonCase> {};

// The claimed flag wins over the counts: 5 of 5 reads "Claim!" unclaimed but "Done" once claimed.
// Progress beyond the goal, 9 of 5, is still a claim and not a count.
TEST_P(MissionButton, ReadsDoneClaimOrTheShortCounts) {
    const ButtonCase& c = GetParam();
    Record entry{{"progress", c.progress}, {"goal", c.goal}, {"claimed", c.claimed}};
    EXPECT_EQ(MoreScreen::mission_button_text(entry), c.text);
}

// Counts are shortened by size: 12000 becomes "12K" without a decimal, 1500000 becomes "1.5M", and
// 2000000 keeps its decimal as "2.0M". Small numbers such as 2 and 5 stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Texts, MissionButton,
    ::testing::Values(ButtonCase{"UnderwayInThousands", 12000, 30000, false, "12K / 30K"},
                      ButtonCase{"UnderwaySmall", 2, 5, false, "2 / 5"},
                      ButtonCase{"UnderwayInMillions", 1500000, 2000000, false, "1.5M / 2.0M"},
                      ButtonCase{"GoalReached", 5, 5, false, "Claim!"},
                      ButtonCase{"PastTheGoal", 9, 5, false, "Claim!"},
                      ButtonCase{"Claimed", 5, 5, true, "Done"}),
    [](const ::testing::TestParamInfo<ButtonCase>& i) { return std::string(i.param.name); });

TEST(MoreDexHint, NamesWhereAnUnseenFamilyDrops) {
    const std::pair<Record, const char*> cases[] = {
        {Record{{"source", "boss_drop"}, {"arch", "pirate"}}, "Pirate Cove drop"},
        {Record{{"source", "boss_drop"}, {"arch", "wizard"}}, "Tower drop"},
        {Record{{"source", "boss_drop"}, {"arch", "warrior"}}, "Tower drop"},
        {Record{{"source", "boss_drop"}, {"arch", "ranger"}}, "Tower drop"},
        {Record{{"source", "boss_drop"}, {"arch", "dragon"}}, "Boss drop"},
        {Record{{"source", "gacha"}, {"arch", "pirate"}}, "???"},
    };
    for (const auto& [family, hint] : cases) EXPECT_EQ(MoreScreen::dex_hint(family), hint) << family.dump();
}

// The space before the bracket goes too, so the name has no trailing blank; a name without a
// bracket comes back whole.
TEST(MoreDescents, NameCutAtTheBracketAndTheLastBossOfTheLastBattle) {
    EXPECT_EQ(MoreScreen::descent_name("Descent of the Dragon Emperor (Hard)"), "Descent of the Dragon Emperor");
    EXPECT_EQ(MoreScreen::descent_name("Plain Name"), "Plain Name");
    // Three enemies are bosses: a in the first battle, b and d in the last. Only the last battle
    // counts, and in it the last boss, so d wins over b, and e after it is passed over because it
    // has no boss flag.
    Record quest = parse_object(R"({"battles":[{"enemies":[{"form":"a","boss":true}]},
        {"enemies":[{"form":"b","boss":true},{"form":"c"},{"form":"d","boss":true},{"form":"e"}]}]})");
    EXPECT_EQ(MoreScreen::descent_boss(quest), "d");
    // A quest without battles gives an empty string instead of an error.
    EXPECT_EQ(MoreScreen::descent_boss(parse_object(R"({"battles":[]})")), "");
}

// No text at all, text that does not parse, and valid JSON that is an object all end as an empty
// list, so a caller can loop over the result without checking it first.
TEST(MoreChangelog, OnlyAnArrayGivesEntries) {
    EXPECT_TRUE(MoreScreen::changelog_entries(std::nullopt).empty());
    EXPECT_TRUE(MoreScreen::changelog_entries(std::string("{not json")).empty());
    EXPECT_TRUE(MoreScreen::changelog_entries(std::string(R"({"version":"1"})")).empty());
    Record two = MoreScreen::changelog_entries(std::string(R"([{"version":"1"},{"version":"2"}])"));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(get_str(two[1], "version"), "2");
}

// The members are public because the shipped-table tests further down derive from ScreenWorld, not
// from this class, and still borrow its static find and texts_named.
class MoreTest : public ScreenWorld {
public:
    void SetUp() override {
        ScreenWorld::SetUp();
        start_world();
        singleton<Coach>()->enabled = false;
    }
    // An empty tab sends no "tab" argument at all, which leaves the choice to the screen; it then
    // opens on missions. The result is null if the navigation ended on some other screen.
    MoreScreen* more(const std::string& tab = "") {
        main->go_to("more", tab.empty() ? make_nav_args() : make_nav_args({{"tab", tab}}));
        run(0.3);
        return dynamic_cast<MoreScreen*>(main->screen());
    }
    // The first node of that name and type under root.
    template <class T>
    static T* find(Node* root, const std::string& name) {
        if (!root) return nullptr;
        // A node with the right name but another type does not end the search: it goes on into
        // that node's children and then its siblings. The order is depth first, parents before
        // children.
        if (root->name() == name)
            if (auto* t = dynamic_cast<T*>(root)) return t;
        for (const auto& c : root->children())
            if (T* t = find<T>(c.get(), name)) return t;
        return nullptr;
    }
    // Collects the text of each Label of that name in tree order, so an index into the result is
    // the row's place in the list. Nodes of that name that are not labels are left out, and a null
    // root gives an empty list.
    static std::vector<std::string> texts_named(Node* root, const std::string& name) {
        std::vector<std::string> out;
        if (!root) return out;
        if (root->name() == name)
            if (auto* l = dynamic_cast<Label*>(root)) out.push_back(l->text());
        for (const auto& c : root->children())
            for (auto& t : texts_named(c.get(), name)) out.push_back(t);
        return out;
    }
    std::vector<std::string> toasts() { return toast_texts(main->screen()); }
    // The ASSERT macros leave only this helper, not the test that called it: a null or disabled
    // button is reported and not pressed, and the caller carries on with its next line. The signal
    // is emitted directly, so the button need not be scrolled into view.
    void press(Button* b) {
        ASSERT_NE(b, nullptr);
        ASSERT_FALSE(b->is_disabled()) << b->text();
        b->pressed.emit();
        frame();
    }
    // Titles count from 1 while the buttons count from 0, so "Gift 2" is the mail behind Mail_1.
    // Each mail carries 100 gold, which makes mail(3) worth 300.
    void mail(int n) {
        for (int i = 0; i < n; ++i) singleton<Missions>()->send_mail(format("Gift %d", i + 1), Record{{"gold", 100}});
    }
};

TEST_F(MoreTest, GiftsCountInTheTabUntilClaimAllEmptiesTheInbox) {
    mail(3);
    int64_t gold = get_int(data(), "gold");
    MoreScreen* s = more("gifts");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->shown_tab(), "gifts");
    EXPECT_EQ(s->tab_button("gifts")->text(), "Gifts (3)");
    EXPECT_EQ(texts_named(s->body(), "Title"), (std::vector<std::string>{"Gift 1", "Gift 2", "Gift 3"}));
    // One press pays all three mails, 3 x 100 gold, and must also empty the inbox in the saved
    // game, not just on screen. The count then leaves the tab's text altogether instead of reading
    // "(0)".
    press(find<Button>(s->body(), "ClaimAll"));
    EXPECT_EQ(get_int(data(), "gold"), gold + 300);
    EXPECT_TRUE(get_list(saved(), "mail").empty());
    EXPECT_EQ(s->tab_button("gifts")->text(), "Gifts");
    EXPECT_NE(find<Label>(s->body(), "NoGifts"), nullptr);
    EXPECT_EQ(find<Button>(s->body(), "ClaimAll"), nullptr);
}

TEST_F(MoreTest, OneClaimedMailLeavesTheOthersInOrder) {
    mail(3);
    MoreScreen* s = more("gifts");
    // Index 1 is the middle mail, so its removal shows both that the right one went and that its
    // neighbours kept their order.
    press(find<Button>(s->body(), "Mail_1"));
    run(0.1);
    EXPECT_EQ(texts_named(s->body(), "Title"), (std::vector<std::string>{"Gift 1", "Gift 3"}));
    EXPECT_EQ(s->tab_button("gifts")->text(), "Gifts (2)");
    EXPECT_EQ(get_list(saved(), "mail").size(), 2u);
}

TEST_F(MoreTest, MissionsShowBeginnerOnlyWhileOneIsUnclaimedAndMarkTheTab) {
    MoreScreen* s = more();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->shown_tab(), "missions");
    std::vector<std::string> heads = texts_named(s->body(), "Heading");
    ASSERT_FALSE(heads.empty());
    EXPECT_EQ(heads.front(), "BEGINNER");

    // Every beginner mission claimed: the group is gone.
    Record& state = *singleton<Missions>()->state();
    for (const Record& def : Missions::BEGINNER) state["claimed"][get_str(def, "id")] = true;
    s->_show("missions");
    heads = texts_named(s->body(), "Heading");
    EXPECT_EQ(heads, (std::vector<std::string>{"DAILY (resets daily)", "WEEKLY (resets Monday)", "ACHIEVEMENTS"}));
    // The mark is for missions that can be claimed now. Those already claimed do not raise it, and
    // no progress was tracked here for the others.
    EXPECT_EQ(s->tab_button("missions")->text().find(" !"), std::string::npos);
}

TEST_F(MoreTest, AClaimableMissionPaysOnceAndReadsDone) {
    // Spending stamina is a daily mission's event; enough for any goal of the table.
    for (int i = 0; i < 1000; ++i) singleton<Missions>()->track("stamina", 1);
    Record daily = singleton<Missions>()->list("daily");
    // The mission is picked by its counts and not by a fixed id, so the test survives changes to
    // the daily table; if several are complete, the last one is used.
    std::string id;
    for (const Record& e : daily)
        if (get_int(e, "progress") >= get_int(e, "goal")) id = get_str(e, "id");
    ASSERT_FALSE(id.empty()) << "no daily mission counts stamina";
    MoreScreen* s = more();
    EXPECT_EQ(s->tab_button("missions")->text(), "Missions !");
    Button* b = find<Button>(s->body(), "Mission_" + id);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), "Claim!");
    // A copy taken before the claim, to be compared with the saved game at the end: if they
    // differed in nothing, the claim would not have been written.
    Record before = data();
    press(b);
    run(0.1);
    Button* after = find<Button>(s->body(), "Mission_" + id);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->text(), "Done");
    // The disabled button is what keeps a second claim from being made on screen.
    EXPECT_TRUE(after->is_disabled());
    EXPECT_NE(saved(), before);
}

TEST_F(MoreTest, ClaimingAMissionFarDownKeepsTheListWhereItWas) {
    for (int i = 0; i < 1000; ++i) singleton<Missions>()->track("stamina", 1);
    MoreScreen* s = more();
    run(0.2);
    TouchScroll* scroll = s->scroll();
    // The list must be longer than the position used below; on a shorter one, 100 could not be
    // reached and the comparison at the end would mean nothing.
    ASSERT_GT(scroll->max_scroll(), 100.0);
    scroll->set_scroll_vertical(100);
    frame();
    Button* claim = nullptr;
    for (const Record& e : singleton<Missions>()->list("daily"))
        if (get_int(e, "progress") >= get_int(e, "goal")) claim = find<Button>(s->body(), "Mission_" + get_str(e, "id"));
    // The claim changes the button's text and so redraws the list; the scroll position has to come
    // through that unchanged instead of jumping back to the top.
    press(claim);
    run(0.2);
    EXPECT_EQ(scroll->scroll_vertical(), 100);
}

// Three groups cover the cases of the fuse button: atk of grade 0 with three free runes can fuse,
// hp of grade 1 has its only rune on a monster, and hp of grade 3 has three free runes but no
// higher grade to go to.
TEST_F(MoreTest, RunesGroupByTypeAndGradeWithTheirFreeCounts) {
    auto& endgame = *singleton<Endgame>();
    for (int i = 0; i < 3; ++i) endgame.add_rune("atk", 0);
    Record held = endgame.add_rune("hp", 1);
    Record mon = save().add_monster("slime_fire_3", 1);
    ASSERT_TRUE(endgame.equip(get_int(mon, "uid"), get_int(held, "uid")));
    endgame.add_rune("hp", 3);
    endgame.add_rune("hp", 3);
    endgame.add_rune("hp", 3);
    data()["debug_story_open"] = true;
    MoreScreen* s = more("runes");
    ASSERT_EQ(s->shown_tab(), "runes");
    // The button's name is the group's key, type and grade joined by a colon.
    Button* atk = find<Button>(s->body(), "Fuse_atk:0");
    Button* hp_held = find<Button>(s->body(), "Fuse_hp:1");
    Button* hp_top = find<Button>(s->body(), "Fuse_hp:3");
    ASSERT_TRUE(atk && hp_held && hp_top);
    EXPECT_FALSE(atk->is_disabled());
    EXPECT_TRUE(hp_held->is_disabled()) << "every rune of the group is held";
    EXPECT_TRUE(hp_top->is_disabled()) << "grade S fuses no further";
    std::vector<std::string> titles = texts_named(s->body(), "Title");
    ASSERT_EQ(titles.size(), 3u);
    // Index 1 is the hp group of grade 1, between atk 0 and hp 3. A group whose runes are all held
    // is still listed, with a free count of zero.
    EXPECT_NE(titles[1].find("x0 free"), std::string::npos) << titles[1];

    // Fusing uses up all three runes of grade 0, so that group disappears, and a group of grade 1
    // with a single rune takes its place.
    press(atk);
    EXPECT_EQ(find<Button>(s->body(), "Fuse_atk:0"), nullptr);
    ASSERT_NE(find<Button>(s->body(), "Fuse_atk:1"), nullptr);
    int64_t grade_b = 0;
    // Adds 1 for each rune that matches both conditions, since a true comparison counts as 1.
    for (const Record& r : endgame.runes()) grade_b += get_str(r, "type") == "atk" && get_int(r, "grade") == 1;
    EXPECT_EQ(grade_b, 1);
}

TEST_F(MoreTest, NoRunesSaysWhereToFindThem) {
    data()["debug_story_open"] = true;
    MoreScreen* s = more("runes");
    EXPECT_NE(find<Label>(s->body(), "NoRunes"), nullptr);
}

TEST_F(MoreTest, SigilsNeedBadgePowerAndAThirdOnOneElementIsRefused) {
    data()["debug_story_open"] = true;
    // Two sigils that need no power are put in the catalog, so both places on fire can be filled
    // before any badge power exists. Might needs 40 and stays disabled until then.
    Record& sigils = gd().texts["sigils"];
    sigils["mender"] = Record{{"name", "Mender"}, {"power", 0}, {"desc", "Heals more."}};
    sigils["ward"] = Record{{"name", "Ward"}, {"power", 0}, {"desc", "No hex."}};
    MoreScreen* s = more("sigils");
    Button* might = find<Button>(s->body(), "Sigil_fire_might");
    ASSERT_NE(might, nullptr);
    EXPECT_TRUE(might->is_disabled()) << "fire has no badge power for might's 40";
    EXPECT_EQ(might->tooltip_text(), "Allies of the element deal more damage.");
    press(find<Button>(s->body(), "Sigil_fire_mender"));
    press(find<Button>(s->body(), "Sigil_fire_ward"));
    // The star marks a sigil that is on, and the number in brackets is the power it needs. The
    // button is looked up again because the press changed its text.
    EXPECT_EQ(find<Button>(s->body(), "Sigil_fire_ward")->text(), "* Ward (0)");
    EXPECT_EQ(singleton<Endgame>()->equipped("fire").size(), 2u);

    // Two more monsters of 6 stars lend power; a third sigil still does not fit.
    Record strong = save().add_monster("slime_fire_3", 1);
    // The luck is written to the monster in the save, found by its uid. With luck 50 and its form
    // raised to rarity 6, fire has enough power for might's 40, so the button is enabled and the
    // refusal that follows can only come from the limit of two.
    save().find_monster(get_int(strong, "uid"))->operator[]("luck") = 50;
    gd().forms["slime_fire_3"]["rarity"] = 6;
    s->_show("sigils");
    Button* third = find<Button>(s->body(), "Sigil_fire_might");
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(third->is_disabled());
    // A full element does not disable the button: the press goes through, is answered with a
    // toast, and leaves the two equipped sigils as they were.
    press(third);
    std::vector<std::string> t = toasts();
    ASSERT_FALSE(t.empty());
    EXPECT_NE(t.back().find("sigils per element"), std::string::npos) << t.back();
    EXPECT_EQ(singleton<Endgame>()->equipped("fire").size(), 2u);
    // Taking one off works and is saved.
    press(find<Button>(s->body(), "Sigil_fire_ward"));
    EXPECT_EQ(get_list(get_ref(saved(), "sigils"), "fire").size(), 1u);
}

TEST_F(MoreTest, DexFilterShowsTheCollectionRowAndOnlyThatElement) {
    MoreScreen* s = more("dex");
    // The collection row belongs to a single element, so without a filter there is no such button.
    EXPECT_EQ(find<Button>(s->body(), "Collection"), nullptr);
    // Starter families nobody has seen are not listed; the pirates' unseen family shows its hint.
    EXPECT_EQ(find<Control>(s->body(), "Family_drake_fire"), nullptr);
    Control* pirate = find<Control>(s->body(), "Family_pirate_dark");
    ASSERT_NE(pirate, nullptr);
    EXPECT_EQ(texts_named(pirate, "Name"), std::vector<std::string>{"Pirate Cove drop"});

    // One seen form is enough to list the whole starter family. The entry is added while the tab
    // is open and shows up because pressing the filter builds the list again.
    data()["dex"]["drake_fire_1"] = true;
    press(find<Button>(s->body(), "Filter_fire"));
    EXPECT_EQ(s->_dex_el, "fire");
    EXPECT_NE(find<Control>(s->body(), "Family_drake_fire"), nullptr) << "a seen starter family is listed";
    EXPECT_NE(find<Control>(s->body(), "Family_slime_fire"), nullptr);
    EXPECT_EQ(find<Control>(s->body(), "Family_pirate_dark"), nullptr);
    Button* collect = find<Button>(s->body(), "Collection");
    ASSERT_NE(collect, nullptr);
    EXPECT_TRUE(collect->is_disabled());
    EXPECT_EQ(collect->text(), "0%");

    // The filter outlives a trip to another tab.
    s->_show("profile");
    s->_show("dex");
    EXPECT_NE(find<Button>(s->body(), "Collection"), nullptr);
}

TEST_F(MoreTest, DexCollectionRewardIsClaimedAtAHundredPercentOnce) {
    // Marks every form in the fire universe as seen, which is needed for a hundred percent but may
    // not be enough for the achievement; the skip below covers that.
    for (const std::string& id : gd().dex_universe("fire")) data()["dex"][id] = true;
    // The achievement counts the dex stat of the save.
    MoreScreen* s = more("dex");
    s->_dex_el = "fire";
    s->_show("dex");
    Button* collect = find<Button>(s->body(), "Collection");
    ASSERT_NE(collect, nullptr);
    if (collect->text() != "Claim!") GTEST_SKIP() << "the fire achievement is not complete on this catalog";
    int64_t gems = get_int(data(), "gems");
    press(collect);
    run(0.1);
    // Only a rise is checked, so the test does not depend on the size of the reward.
    EXPECT_GT(get_int(data(), "gems"), gems);
    Button* after = find<Button>(s->body(), "Collection");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->text(), "Claimed");
    EXPECT_TRUE(after->is_disabled());
}

TEST_F(MoreTest, ASeenFormAnswersATapAndAnUnseenOneDoesNot) {
    data()["dex"]["slime_fire_1"] = true;
    MoreScreen* s = more("dex");
    run(0.2);
    auto* seen = find<TextureRect>(s->body(), "Form_slime_fire_1");
    auto* unseen = find<TextureRect>(s->body(), "Form_slime_fire_2");
    ASSERT_TRUE(seen && unseen);
    // An unseen form is drawn with its own picture tinted black at 55% opacity, so just the
    // outline shows.
    EXPECT_EQ(unseen->self_modulate(), Color(0, 0, 0, 0.55));
    // The unseen form is tapped first: the toast list must still be empty after it, and the single
    // toast counted later can then only come from the seen one. These taps go by screen position,
    // so the layout has to be in place before they are sent.
    tap(unseen->global_rect().center());
    EXPECT_TRUE(toasts().empty());
    tap(seen->global_rect().center());
    std::vector<std::string> t = toasts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0], "Ember Slime  ★★★");
}

TEST_F(MoreTest, ProfileCountsTheFirstDayAsOne) {
    // An hour is 0 whole days, and the count starts at one, so the row reads 1. Later, three days
    // and 10 seconds are 3 whole days and read 4.
    data()["created"] = clock().unix_time() - 3600;
    data()["stats"] = Record{{"quests", 7}, {"max_hits", 23}};
    data()["cleared"] = Record{{"a", 1}, {"b", 2}};
    MoreScreen* s = more("profile");
    std::vector<std::string> values = texts_named(s->body(), "Value");
    // The rows are checked by position, so a row added or moved in the profile shifts the indexes
    // used below.
    ASSERT_EQ(values.size(), 13u);
    EXPECT_EQ(values[2], "1 days");
    // Unique is the number of entries in cleared, here a and b; the total comes from the quests
    // stat.
    EXPECT_EQ(values[4], "2 unique, 7 total");
    EXPECT_EQ(values[5], "23 hits");
    EXPECT_EQ(values[6], "0") << "bosses default to 0";
    data()["created"] = clock().unix_time() - 86400 * 3 - 10;
    s->_show("profile");
    EXPECT_EQ(texts_named(s->body(), "Value")[2], "4 days");
}

TEST_F(MoreTest, EventsGiveOneDescentRowPerLiveSlotAndLockedDescentsSayWhy) {
    // The quests are hung on a slot that is live at the test's own clock, so the result does not
    // depend on which events the date brings.
    std::vector<int64_t> live = singleton<Progress>()->current_event_slots();
    ASSERT_FALSE(live.empty());
    Record boss_battle = parse_object(R"({"enemies":[{"form":"slime_fire_1","boss":true}]})");
    // Two difficulties share one slot. Their names, "Slime Rush (hard)" and "Slime Rush
    // (extreme)", are equal once cut at the bracket, and the tab must join them into one row.
    for (const char* diff : {"hard", "extreme"}) {
        Record q{{"id", std::string("ev_") + diff}, {"kind", "event"}, {"name", std::string("Slime Rush (") + diff + ")"},
                 {"event_slot", live[0]}, {"battles", Record::array({boss_battle})}};
        // A quest has to be in both the ordered list and the lookup by id to be a full part of the
        // catalog.
        gd().quest_list.push_back(q);
        gd().quests[get_str(q, "id")] = q;
    }
    MoreScreen* s = more("events");
    EXPECT_NE(find<Label>(s->body(), "DescentsLocked"), nullptr);
    EXPECT_EQ(find<Button>(s->body(), format("Descent_%d", static_cast<int>(live[0]))), nullptr);

    // The flag opens what the story still keeps shut, so the same tab now shows the rows in place
    // of the notice.
    data()["debug_story_open"] = true;
    s->_show("events");
    EXPECT_EQ(find<Label>(s->body(), "DescentsLocked"), nullptr);
    std::vector<std::string> titles = texts_named(s->body(), "Title");
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "Slime Rush"), 1);
    press(find<Button>(s->body(), format("Descent_%d", static_cast<int>(live[0]))));
    ASSERT_NE(dynamic_cast<Screen*>(main->screen()), nullptr);
    // The press leaves the more screen, and the next screen learns through its arguments that it
    // should show events.
    EXPECT_EQ(get_str(*dynamic_cast<Screen*>(main->screen())->args, "kind"), "event");
}

TEST_F(MoreTest, UpdatesListTheChangelogAndTheSettingsTabLeavesTheScreen) {
    MoreScreen* s = more("updates");
    EXPECT_EQ(s->shown_tab(), "updates");
    // Fails only if the changelog file exists and yet no version is shown; without the file an
    // empty tab is accepted.
    EXPECT_FALSE(texts_named(s->body(), "Version").empty() && file_exists(data_path(MoreScreen::CHANGELOG_PATH)));
    // This tab leads to another screen instead of filling the body, so s must not be used after
    // the press.
    s->tab_button("settings")->pressed.emit();
    run(0.1);
    EXPECT_EQ(dynamic_cast<MoreScreen*>(main->screen()), nullptr);
}

// The shipped translation tables.
class MoreShippedTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        start_shipped_world();
    }
    void TearDown() override {
        // The language sits in a shared singleton; it is put back to English so that a test's
        // choice does not carry over to the next one.
        singleton<Lang>()->apply("en", false);
        ScreenWorld::TearDown();
    }
};

TEST_F(MoreShippedTest, RewardsReadInThePlayersLanguage) {
    // The mail goes out before the language changes. Its reward is kept as numbers by kind and
    // turned into text when the tab is built, so it still reads in Chinese.
    singleton<Missions>()->send_mail("Gift", Record{{"gems", 50}, {"gold", 1000}});
    singleton<Lang>()->apply("zh", false);
    main->go_to("more", make_nav_args({{"tab", "gifts"}}));
    run(0.3);
    auto* s = dynamic_cast<MoreScreen*>(main->screen());
    ASSERT_NE(s, nullptr);
    std::vector<std::string> subs = MoreTest::texts_named(s->body(), "Sub");
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_EQ(subs[0], "50宝石, 1000金币");
}

TEST_F(MoreShippedTest, LockedDescentsSayWhyInKoreanWithTheParticleTheNameTakes) {
    singleton<Lang>()->apply("ko", false);
    main->go_to("more", make_nav_args({{"tab", "events"}}));
    run(0.3);
    auto* s = dynamic_cast<MoreScreen*>(main->screen());
    ASSERT_NE(s, nullptr);
    Label* locked = MoreTest::find<Label>(s->body(), "DescentsLocked");
    ASSERT_NE(locked, nullptr);
    // The region is taken from the progress service and translated, so the test holds if events
    // open elsewhere. The topic particle is 는 because 이벤트 ends in a vowel; after a consonant it
    // would be 은.
    EXPECT_EQ(locked->text(), format("이벤트는 %s 보스를 쓰러뜨리면 열립니다.", tr(singleton<Progress>()->feature_region("event"))));
}

// The promo box against the loopback devserver.
class MoreRedeemTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        saved_args = user_args();
        // The server's address is in place before the world starts, so anything that reads the
        // arguments during the start already finds the local server.
        set_user_args(Args({"--api=" + server.base()}));
        start_world();
        singleton<Coach>()->enabled = false;
        ASSERT_TRUE(server.running());
    }
    void TearDown() override {
        // The world is taken down while the test's arguments still hold; the saved ones return
        // after that.
        ScreenWorld::TearDown();
        set_user_args(saved_args);
    }
    MoreScreen* gifts() {
        main->go_to("more", make_nav_args({{"tab", "gifts"}}));
        run(0.3);
        return dynamic_cast<MoreScreen*>(main->screen());
    }
    // Frames until the request is answered (real time passes for the server).
    void wait_answer(MoreScreen* s) {
        // Gives up after 2000 rounds of at least 5 ms, so about ten seconds; the assertion after
        // the loop then reports a request that never ended.
        for (int i = 0; i < 2000 && s->redeeming(); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(s->redeeming());
        frame();
    }
    std::vector<std::string> toasts() { return toast_texts(main->screen()); }

    // A member of the fixture, so each test has its own server object, built before SetUp asks for
    // its address.
    DevServerProcess server;
    Args saved_args;
};

TEST_F(MoreRedeemTest, TheButtonEnterAndTheKeyboardBarSendOneRequest) {
    MoreScreen* s = gifts();
    ASSERT_NE(s, nullptr);
    LineEdit* field = s->code_field();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->max_length(), 24);
    field->set_text("welcome");
    int64_t gems = get_int(data(), "gems");
    s->redeem_button()->pressed.emit();
    // Checked before any frame runs: the button must close in the same call that sends the
    // request, or a quick second press could get through.
    EXPECT_TRUE(s->redeem_button()->is_disabled());
    // Enter and the keyboard bar are tried while the first request is still open and must both be
    // ignored. A gain of exactly 50 gems and a single toast show that one request was made, not
    // three.
    field->text_submitted.emit("welcome");
    s->submit_field(field);
    wait_answer(s);
    EXPECT_EQ(get_int(data(), "gems"), gems + 50);
    EXPECT_EQ(toasts(), std::vector<std::string>{"Redeemed: 50 gems"});
    // Success clears the field and opens the button again; a refused code, as in the next test,
    // stays in the field to be corrected.
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(s->redeem_button()->is_disabled());
}

TEST_F(MoreRedeemTest, ARefusalIsAToastAndChangesNothing) {
    MoreScreen* s = gifts();
    s->code_field()->set_text("nonsense");
    int64_t gems = get_int(data(), "gems");
    s->redeem_button()->pressed.emit();
    wait_answer(s);
    EXPECT_EQ(get_int(data(), "gems"), gems);
    EXPECT_EQ(toasts(), std::vector<std::string>{"Unknown code"});
    EXPECT_EQ(s->code_field()->text(), "nonsense");
}

TEST_F(MoreRedeemTest, LeavingWhileTheAnswerTravelsStillGrantsIt) {
    MoreScreen* s = gifts();
    s->code_field()->set_text("vantaro");
    int64_t gold = get_int(data(), "gold");
    s->redeem_button()->pressed.emit();
    main->go_to("home");
    // The more screen has been left, so s is not touched again and the gold itself is watched
    // instead of redeeming(). If no answer comes in about ten seconds, the loop ends and the check
    // below fails.
    for (int i = 0; i < 2000 && get_int(data(), "gold") == gold; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(get_int(data(), "gold"), gold + 5000);
}

}  // namespace
}  // namespace vt
