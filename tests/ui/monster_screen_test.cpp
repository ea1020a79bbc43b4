/*
 * Checks the monster detail screen, first its text, luck and layout rules on plain values, then
 * the whole screen in a running game. `MonsterTest` puts monsters into the save, opens the screen
 * for a uid and a tab, and works it by taps on cards and buttons. Actions that ask first need
 * `answer()` after the tap, and nothing may change before that. Results are compared in the live
 * save and often in the file on disk, so an action that forgets to save is caught. A screen
 * pointer from `open()` must not be used after the next `open()`, which replaces the view.
 */
#include "ui/monster_screen.h"

#include <gtest/gtest.h>

#include "engine/core/strings.h"
#include "services/coach.h"
#include "services/endgame.h"
#include "services/game_data.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "support/screen_world.h"
#include "ui/box_screen.h"

namespace vt {
namespace {

using testing::ScreenWorld;

// Every live descendant of that name, in tree order.
std::vector<Node*> named(Node* root, const std::string& name) {
    std::vector<Node*> out;
    if (!root) return out;
    for (const auto& c : root->children()) {
        // A rebuilt part of the screen can leave its old nodes in the tree until the frame ends.
        // Skipping them with all they contain keeps stale copies out of the result.
        if (c->is_queued_for_deletion()) continue;
        if (c->name() == name) out.push_back(c.get());
        for (Node* n : named(c.get(), name)) out.push_back(n);
    }
    return out;
}

// The title is the part before the first colon, and the description ends at the next one: "Slayer:
// x2: to wood" gives "x2" and drops the rest. Both are trimmed, and without a colon the
// description is empty.
TEST(MonsterTexts, SplitTitleAtTheFirstColon) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Dash: moves fast", "Dash", "moves fast"},
        {"Slayer: x2: to wood", "Slayer", "x2"},
        {"No colon here", "No colon here", ""},
        {" Spaced :  text  ", "Spaced", "text"},
    };
    for (const auto& [text, title, desc] : cases) {
        auto [t, d] = MonsterScreen::split_title(text);
        EXPECT_EQ(t, title) << text;
        EXPECT_EQ(d, desc) << text;
    }
}

// A whole number still shows one decimal, so 50 reads "50.0", while 0.25 keeps both of its
// decimals.
TEST(MonsterTexts, RealNumbersKeepTheirPoint) {
    EXPECT_EQ(MonsterHero::real_text(50), "50.0");
    EXPECT_EQ(MonsterHero::real_text(2.5), "2.5");
    EXPECT_EQ(MonsterHero::real_text(0.25), "0.25");
}

// One merge: the luck of the kept monster and of the copy, the rarity, and the luck that the merge
// must add.
struct LuckCase {
    const char* name;
    int64_t target_luck;  // -1: missing
    int64_t copy_luck;
    int64_t rarity;
    int64_t gain;
};

// Cases print as their names, so the listed test names stay readable and the same from build to build.
void PrintTo(const LuckCase& c, std::ostream* os) { *os << c.name; }

class MergeLuck : public ::testing::TestWithParam<LuckCase> {};

TEST_P(MergeLuck, GainStopsAtTheCap) {
    const LuckCase& c = GetParam();
    Record target = Record::object(), copy{{"luck", c.copy_luck}};
    // With -1 the key is left out altogether, so the rule's own default for a missing luck is
    // tested.
    if (c.target_luck >= 0) target["luck"] = c.target_luck;
    EXPECT_EQ(MonsterScreen::merge_luck_gain(target, copy, c.rarity), c.gain);
}

// A copy gives 10 plus its luck above 1, up to the cap. Luck 6 gives 10 + 5 = 15. Luck 5 would
// give 14, but at rarity 3 the cap is 45, so a target at 40 gains 5 and one at 45 gains nothing.
INSTANTIATE_TEST_SUITE_P(Rules, MergeLuck,
                         ::testing::Values(LuckCase{"CopyLuckFiveNearTheCap", 40, 5, 3, 5},
                                           LuckCase{"FreshCopyGivesTen", 1, 1, 3, 10},
                                           LuckCase{"CopyLuckAddsAboveOne", 10, 6, 5, 15},
                                           LuckCase{"MissingLuckCountsAsOne", -1, 1, 3, 10},
                                           LuckCase{"AtTheCapNothing", 45, 20, 3, 0}),
                         [](const ::testing::TestParamInfo<LuckCase>& i) { return std::string(i.param.name); });

TEST(MonsterNameWrap, WordsCharactersAndPiecesTooWide) {
    auto ten = [](const std::string& s) { return static_cast<double>(utf8_length(s)) * 10.0; };
    using Lines = std::vector<std::string>;
    // The limit of 114 holds 11 characters. "Blaze Guardian" needs 140 and breaks, "Sun Chick"
    // needs 90 and stays on one line. A single word that is too wide, such as the 15 letters of
    // "Extraordinarily", keeps a line to itself and isn't cut.
    EXPECT_EQ(MonsterHero::wrap_name("Blaze Guardian Hound", true, 114, ten), (Lines{"Blaze", "Guardian", "Hound"}));
    EXPECT_EQ(MonsterHero::wrap_name("Sun Chick", true, 114, ten), (Lines{"Sun Chick"}));
    EXPECT_EQ(MonsterHero::wrap_name("Extraordinarily Big", true, 114, ten), (Lines{"Extraordinarily", "Big"}));
    // With false the name breaks between any two characters, as it has no spaces: six characters
    // fill the 60.
    EXPECT_EQ(MonsterHero::wrap_name("炎守护猎犬大王陛下", false, 60, ten), (Lines{"炎守护猎犬大", "王陛下"}));
}

// A place is the left edge and the row number. Each row begins at the given start, and neighbours
// stand 4 apart.
TEST(MonsterChips, WrapBeforeTheLockButton) {
    using Places = std::vector<std::pair<double, int>>;
    // 136 + 40 + 4 + 60 + 4 = 244; a chip of 50 would end at 294, past 290: a new row.
    EXPECT_EQ(MonsterHero::chip_places({40, 60, 50, 30}, 136, MonsterHero::CHIP_LIMIT),
              (Places{{136, 0}, {180, 0}, {136, 1}, {190, 1}}));
    // Ending exactly at the limit still fits.
    EXPECT_EQ(MonsterHero::chip_places({150}, 140, MonsterHero::CHIP_LIMIT), (Places{{140, 0}}));
    // A chip wider than the row still takes the first place of its row.
    EXPECT_EQ(MonsterHero::chip_places({30, 400}, 136, MonsterHero::CHIP_LIMIT), (Places{{136, 0}, {136, 1}}));
}

class MonsterTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        start_world();
        // Coach dialogs would otherwise open over the screen and take the taps meant for it.
        singleton<Coach>()->enabled = false;
        data()["gold"] = 100000;
        data()["debug_event"] = "drops";  // not the fusion event unless a test says so
    }
    // Luck is written straight into the stored record, after the monster is added. The returned
    // uid is how the tests refer to the monster from then on.
    int64_t add(const char* form, int level, int64_t luck = 1) {
        int64_t u = get_int(save().add_monster(form, level), "uid");
        (*save().find_monster(u))["luck"] = luck;
        return u;
    }
    // Null when the screen sends the player elsewhere, as it does for an unknown uid. Opening
    // again builds a new view that reads the current save.
    MonsterScreen* open(int64_t uid, const std::string& tab = "info") {
        main->go_to("monster", make_nav_args({{"uid", uid}, {"tab", tab}}));
        run(0.3);
        return dynamic_cast<MonsterScreen*>(main->screen());
    }
    void tap_at(Control* c) {
        ASSERT_NE(c, nullptr);
        // The tap is sent to a point on the window, so a hidden control must fail here and not let
        // the tap land on something else.
        ASSERT_TRUE(c->is_visible_in_tree());
        tap(c->global_rect().center());
        frame();
    }
    // Presses option i of the open confirm dialog.
    void answer(Node* screen, int i) {
        // Lets a dialog opened by the tap just before settle before its buttons are looked up.
        frame();
        auto* b = dynamic_cast<Button*>(screen->find_child(format("Option%d", i)));
        ASSERT_NE(b, nullptr) << "no dialog open";
        tap_at(b);
        frame();
    }
    // Cards are held by references that can be null once a card is freed, so those are passed
    // over. Null is returned when no card shows that uid.
    MonCard* card(MonsterScreen* s, int64_t uid) {
        for (const auto& ref : s->cards())
            if (MonCard* c = ref.get(); c && c->uid() == uid) return c;
        return nullptr;
    }
    static std::vector<std::string> lines(MonsterScreen* s) {
        return split(s->preview_label()->text(), "\n");
    }
};

TEST_F(MonsterTest, AMissingMonsterOpensTheBox) {
    // No monster has this uid. The returned pointer is of no use here, as the screen gives way to
    // the box.
    open(9999);
    run(0.1);
    EXPECT_NE(dynamic_cast<BoxScreen*>(main->screen()), nullptr);
}

// Four stages of the rune tab: absent for low rarity, absent while the feature is hidden, shown
// but locked, and open. The screen is opened again after each change of progress, so the tabs are
// built from the new state.
TEST_F(MonsterTest, TabsFollowRarityAndTheRuneGate) {
    int64_t low = add("slime_fire_1", 1), high = add("slime_fire_3", 1);
    MonsterScreen* s = open(low);
    EXPECT_EQ(s->tab_button("rune"), nullptr);  // below rarity 5
    EXPECT_NE(s->tab_button("power"), nullptr);
    auto* progress = singleton<Progress>();
    ASSERT_FALSE(progress->feature_visible("runes"));
    s = open(high);
    EXPECT_EQ(s->tab_button("rune"), nullptr);  // the feature is not in sight yet
    // Clearing the first stage brings the feature into sight but does not open it, as the two
    // assertions below confirm.
    data()["cleared"]["story_abyss_trench_1_normal"] = true;
    ASSERT_TRUE(progress->feature_visible("runes"));
    ASSERT_FALSE(progress->feature_open("runes"));
    s = open(high);
    ASSERT_NE(s->tab_button("rune"), nullptr);
    EXPECT_FALSE(s->tab_button("rune")->tooltip_text().empty());  // the lock and its reason
    // A tap on the locked tab must leave the current tab as it is.
    tap_at(s->tab_button("rune"));
    EXPECT_EQ(s->_tab, "info");
    // The fifth stage is the one that opens the feature, and the same tap now changes the tab.
    data()["cleared"]["story_abyss_trench_5_normal"] = true;
    s = open(high);
    tap_at(s->tab_button("rune"));
    EXPECT_EQ(s->_tab, "rune");
}

TEST_F(MonsterTest, LeaderCardOfAWeakAndAStrongMonster) {
    MonsterScreen* s = open(add("slime_water_1", 1));
    // The body can hold several labels named "Title", so any one with the wanted text is enough.
    auto has_title = [](Control* body, const std::string& text) {
        for (Node* n : named(body, "Title"))
            if (auto* l = dynamic_cast<Label*>(n); l && l->text() == text) return true;
        return false;
    };
    EXPECT_TRUE(has_title(s->body(), "Leader skill: none"));
    s = open(add("slime_fire_1", 1));
    EXPECT_FALSE(has_title(s->body(), "Leader skill: none"));
}

TEST_F(MonsterTest, MergeDialogTellsWhatTheMergeGives) {
    // The copy's luck of 5 would give 14, but the target at 40 is 5 short of the cap of 45, so the
    // dialog must promise 5.
    int64_t target = add("slime_fire_1", 5, 40), copy = add("slime_fire_1", 3, 5);
    MonsterScreen* s = open(target);
    ASSERT_NE(card(s, copy), nullptr);
    tap_at(card(s, copy));
    auto* text = dynamic_cast<Label*>(s->find_child("ConfirmBox")->child(0));
    ASSERT_NE(text, nullptr);
    // The full stop is part of the search, so a figure such as 50 can't pass for 5.
    EXPECT_NE(text->text().find("luck +5."), std::string::npos) << text->text();
    EXPECT_NE(text->text().find("C0 -> C1"), std::string::npos) << text->text();
    answer(s, 0);
    EXPECT_EQ(get_int(save().monster(target), "luck"), 45);  // the preview's figure
    EXPECT_TRUE(save().monster(copy).empty());
    // Read after the merge, to show that the constellation reached the disk and not just the live
    // record.
    Record on_disk = saved();
    EXPECT_EQ(get_int(get_ref(on_disk, "constellations"), "slime_fire"), 1);
}

TEST_F(MonsterTest, ABlockedCopyIsRefusedWithoutADialog) {
    int64_t target = add("slime_fire_1", 5), copy = add("slime_fire_1", 3);
    (*save().find_monster(copy))["locked"] = true;
    MonsterScreen* s = open(target);
    tap_at(card(s, copy));
    // The refusal comes at the tap. The screen must not be left in its acting state either, or
    // later taps could be ignored.
    EXPECT_EQ(s->find_child("ConfirmBox"), nullptr);
    EXPECT_FALSE(s->acting());
    EXPECT_FALSE(save().monster(copy).empty());
}

TEST_F(MonsterTest, DoubleTapOnMergeActsOnce) {
    // Two equal copies on purpose: a repeated tap that got through would have a second one to
    // consume.
    int64_t target = add("slime_fire_1", 5), a = add("slime_fire_1", 3), b = add("slime_fire_1", 3);
    MonsterScreen* s = open(target);
    // Two taps in one frame, before the dialog stands over the list.
    double_tap(card(s, a)->global_rect().center());
    // The first tap opens one dialog and the second must not add another.
    EXPECT_EQ(named(s, "ConfirmBox").size(), 1u);
    answer(s, 0);
    EXPECT_TRUE(save().monster(a).empty());
    // The answer uses up the tapped copy alone, so the constellation stands at 1 and not at 2.
    EXPECT_FALSE(save().monster(b).empty());
    EXPECT_EQ(save().constellation("slime_fire"), 1);
}

TEST_F(MonsterTest, SellButtonByStateAndSelling) {
    int64_t locked = add("slime_fire_1", 5), in_deck = add("drake_fire_1", 5), free = add("slime_water_1", 4);
    (*save().find_monster(locked))["locked"] = true;
    // Decks hold uids, and one place in any of them is enough to block the sale.
    data()["decks"] = Record::array({Record::array({in_deck}), Record::array(), Record::array()});
    struct Case {
        int64_t uid;
        const char* text;
        bool disabled;
    };
    for (const Case& c : {Case{locked, "Locked: can't sell", true}, Case{in_deck, "In a party: can't sell", true},
                          Case{free, "Sell for 400 gold", false}}) {
        MonsterScreen* s = open(c.uid);
        ASSERT_NE(s->action_button(), nullptr);
        EXPECT_EQ(s->action_button()->text(), c.text);
        EXPECT_EQ(s->action_button()->is_disabled(), c.disabled);
    }
    MonsterScreen* s = open(free);
    int64_t gold = get_int(data(), "gold");
    // The button may lie below the visible part of the list, where a tap at its centre would miss
    // it.
    s->scroll()->set_scroll_vertical(s->scroll()->max_scroll());
    frame();
    tap_at(s->action_button());
    // The dialog is open but unanswered, so a second press can't start another sale.
    EXPECT_TRUE(s->action_button()->is_disabled());  // until the answer
    answer(s, 0);
    run(0.1);
    // Taken from the file: the gold has to be saved along with the removal of the monster.
    EXPECT_EQ(get_int(saved(), "gold"), gold + 400);
    EXPECT_TRUE(save().monster(free).empty());
    EXPECT_NE(dynamic_cast<BoxScreen*>(main->screen()), nullptr);
}

TEST_F(MonsterTest, SellingARuneHolderFreesTheRune) {
    int64_t holder = add("slime_fire_3", 5);
    Record rune = singleton<Endgame>()->add_rune("atk", 1);
    ASSERT_TRUE(singleton<Endgame>()->equip(holder, get_int(rune, "uid")));
    // An empty string means that the sale went through; otherwise it carries the reason for the
    // refusal.
    ASSERT_EQ(singleton<Progress>()->sell(holder), "");
    // The rune outlives its holder: it stays in the list with nobody wearing it.
    EXPECT_TRUE(singleton<Endgame>()->holder_of(get_int(rune, "uid")).empty());
    EXPECT_EQ(singleton<Endgame>()->runes().size(), 1u);
}

TEST_F(MonsterTest, MaterialsLeaveOutTheShownLockedAndDeckMonsters) {
    int64_t shown = add("slime_fire_1", 1), locked = add("slime_water_1", 1), deck = add("drake_fire_1", 1),
            spare = add("slime_water_1", 2);
    (*save().find_monster(locked))["locked"] = true;
    // The uid is stored as a real number on purpose, as JSON numbers can come back that way, and
    // the deck check has to match it all the same. The monster sits in the third deck, so checking
    // the first alone would not do.
    data()["decks"] = Record::array({Record::array(), Record::array(), Record::array({static_cast<double>(deck)})});
    MonsterScreen* s = open(shown, "power");
    std::vector<int64_t> offered;
    for (const auto& ref : s->cards())
        if (MonCard* c = ref.get()) offered.push_back(c->uid());
    // Of four monsters, three are ruled out for different reasons, and the spare is the one left
    // to feed.
    EXPECT_EQ(offered, (std::vector<int64_t>{spare}));
}

// One choice of food on the power tab with the exact preview it must produce. `preview_level` is
// -1 when the hero shows no new level.
struct PreviewCase {
    const char* name;
    const char* form;
    int level;
    std::vector<std::pair<const char*, int>> items;  // item id, count chosen
    std::vector<std::pair<const char*, int>> materials;  // form, level
    bool fusion_event;
    int64_t gold;
    std::vector<std::string> lines;
    int64_t preview_level;
};

void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }

// Joins the fixture's helpers with test parameters, since `MonsterTest` itself carries none.
class PowerPreview : public MonsterTest, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(PowerPreview, LinesAndHeroLevel) {
    const PreviewCase& c = GetParam();
    // The target has luck 20 and each material below has 3, so a merge within the family must read
    // "Luck 20 -> 23".
    int64_t target = add(c.form, c.level, 20);
    std::vector<int64_t> mats;
    for (const auto& [form, level] : c.materials) mats.push_back(add(form, level, 3));
    // Holds one more than is chosen, so the plus button never reaches its upper limit in these
    // cases.
    for (const auto& [id, n] : c.items) save().add_item(id, n + 1);
    if (c.fusion_event) {
        // The event list is replaced so that the debug name below finds an entry to make current.
        singleton<Progress>()->WEEKLY_EVENTS = Record::array({Record{{"id", "fusion"}, {"name", "Fusion Fair"}}});
        data()["debug_event"] = "fusion";
    }
    data()["gold"] = c.gold;
    MonsterScreen* s = open(target, "power");
    ASSERT_NE(s->preview_label(), nullptr);
    // The prompt stands until something is chosen, which shows that nothing is preselected.
    EXPECT_EQ(lines(s), (std::vector<std::string>{"Pick EXP orbs, eggs or spare monsters below."}));
    for (const auto& [id, n] : c.items)
        for (int i = 0; i < n; ++i) tap_at(s->item_button(id, true));
    for (int64_t u : mats) tap_at(card(s, u));
    EXPECT_EQ(lines(s), c.lines);
    EXPECT_EQ(s->hero()->preview_level, c.preview_level);
}

// Feeding costs 150 gold a piece: four eggs cost 600, and five pieces during the fusion event cost
// half of 750, which is 375. At the top level the EXP is still listed, but no level preview
// appears. Too little gold changes the cost line and leaves the level preview in place.
INSTANTIATE_TEST_SUITE_P(
    Choices, PowerPreview,
    ::testing::Values(
        PreviewCase{"OrbsOnly", "slime_fire_1", 1, {{"exp_s", 1}}, {}, false, 100000,
                    {"Level 1 -> 3   (+100 EXP)", "Cost 150 gold"}, 3},
        PreviewCase{"SameFamilyAtMaxLevel", "slime_fire_1", 20, {}, {{"slime_fire_1", 1}}, false, 100000,
                    {"Level 20 -> 20   (+594 EXP)", "Luck 20 -> 23", "Cost 150 gold"}, -1},
        PreviewCase{"EggsEndInPointZero", "slime_fire_1", 1, {{"egg_hp", 2}, {"egg_spd", 2}}, {}, false, 100000,
                    {"Level 1 -> 1   (+0 EXP)", "Bonus HP +100.0, SPD +1.0 (10% mega chance x2)", "Cost 600 gold"}, -1},
        PreviewCase{"TwoMonstersThreeOrbsDuringTheFusionEvent", "slime_fire_1", 1, {{"exp_s", 3}},
                    {{"slime_water_1", 1}, {"slime_water_1", 1}}, true, 100000,
                    {"Level 1 -> 5   (+432 EXP)", "Cost 375 gold"}, 5},
        PreviewCase{"NotEnoughGold", "slime_fire_1", 1, {{"exp_s", 1}}, {}, false, 100,
                    {"Level 1 -> 3   (+100 EXP)", "Cost 150 gold  (not enough!)"}, 3}),
    [](const ::testing::TestParamInfo<PreviewCase>& i) { return std::string(i.param.name); });

TEST_F(MonsterTest, ItemCountsStayBetweenNoneAndHeld) {
    int64_t target = add("slime_fire_1", 1);
    save().add_item("exp_m", 2);
    MonsterScreen* s = open(target, "power");
    // Minus at zero must stay at zero, and three presses of plus with two held must stop at 2.
    tap_at(s->item_button("exp_m", false));
    EXPECT_EQ(s->item_count_label("exp_m")->text(), "0/2");
    for (int i = 0; i < 3; ++i) tap_at(s->item_button("exp_m", true));
    EXPECT_EQ(s->item_count_label("exp_m")->text(), "2/2");
    EXPECT_EQ(s->_counts["exp_m"], 2);
}

TEST_F(MonsterTest, PowerUpFeedsOnceAndTheSaveFollows) {
    int64_t target = add("slime_fire_1", 1), spare = add("slime_water_1", 3);
    save().add_item("exp_s", 1);
    // Writes the starting state to disk, so that the first check below has a file with the full
    // gold to read.
    save().save();
    MonsterScreen* s = open(target, "power");
    // With nothing chosen the button can be pressed but must not charge anything.
    tap_at(s->action_button());
    EXPECT_EQ(get_int(saved(), "gold"), 100000);  // nothing chosen: refused
    tap_at(card(s, spare));
    tap_at(s->item_button("exp_s", true));
    Button* go = s->action_button();
    s->scroll()->set_scroll_vertical(s->scroll()->max_scroll());
    frame();
    // Both taps fall on the button before the screen can change between them, so the second must
    // find the action already taken or refused.
    double_tap(go->global_rect().center());
    Record disk = saved();
    // Two pieces at 150 each. A second run would have charged again.
    EXPECT_EQ(get_int(disk, "gold"), 100000 - 300);  // charged once
    EXPECT_EQ(save().item_count("exp_s"), 0);
    EXPECT_TRUE(save().monster(spare).empty());
    EXPECT_GT(get_int(save().monster(target), "level"), 1);
    EXPECT_EQ(s->hero()->preview_level, -1);
    // The choice is cleared after feeding, so the uid of the consumed monster isn't kept for the
    // next run.
    EXPECT_TRUE(s->_chosen.empty());
}

TEST_F(MonsterTest, EvolveRequirementsUnmetAndMet) {
    int64_t low = add("slime_fire_1", 5);
    MonsterScreen* s = open(low, "evolve");
    ASSERT_NE(s->action_button(), nullptr);
    EXPECT_EQ(s->action_button()->text(), "Evolve!");
    EXPECT_TRUE(s->action_button()->is_disabled());
    auto* why = dynamic_cast<Label*>(s->body()->find_child("Reason"));
    ASSERT_NE(why, nullptr);
    EXPECT_EQ(why->text(), "Reach max level first");
    std::vector<std::string> marks;
    for (Node* n : named(s->body(), "Mark")) marks.push_back(dynamic_cast<Label*>(n)->text());
    // The rows come in order, with an unmet requirement first and the gold last. The set-up's
    // 100000 gold already covers that one.
    EXPECT_EQ(marks.front(), "--");
    EXPECT_EQ(marks.back(), "OK");  // gold held

    int64_t top = add("slime_fire_1", 20);
    // The needed items are read from the rules instead of being written out here, so the test
    // holds when the costs change.
    Record cost = singleton<Progress>()->evolve_cost(save().monster(top));
    for (const auto& [id, n] : cost["items"].items()) save().add_item(id, to_int(n));
    s = open(top, "evolve");
    EXPECT_FALSE(s->action_button()->is_disabled());
    EXPECT_EQ(s->body()->find_child("Reason"), nullptr);
    tap_at(s->action_button());
    answer(s, 0);
    EXPECT_EQ(get_str(save().monster(top), "form"), "slime_fire_2");
    // This monster was added last, so it is at the end of the box on disk.
    EXPECT_EQ(get_str(get_list(saved(), "box").back(), "form"), "slime_fire_2");
    EXPECT_EQ(s->_tab, "info");
}

TEST_F(MonsterTest, FinalFormAndTranscend) {
    MonsterScreen* s = open(add("slime_fire_3", 1), "evolve");
    auto titles = named(s->body(), "Title");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(dynamic_cast<Label*>(titles[0])->text(), "Final form");
    EXPECT_EQ(s->action_button(), nullptr);

    // A copy of the third form becomes a fourth in the loaded catalog. The same kind of monster
    // that had reached its final form can then go on, and the button's word changes.
    Record four = gd().forms["slime_fire_3"];
    four["id"] = "slime_fire_4";
    four["tier"] = 4;
    four["rarity"] = 6;
    gd().forms["slime_fire_4"] = four;
    s = open(add("slime_fire_3", 1), "evolve");
    ASSERT_NE(s->action_button(), nullptr);
    EXPECT_EQ(s->action_button()->text(), "Transcend!");
}

TEST_F(MonsterTest, RuneEquipMovesItAndRemoveFreesIt) {
    data()["cleared"]["story_abyss_trench_5_normal"] = true;
    int64_t a = add("slime_fire_3", 1), b = add("slime_fire_3", 2);
    auto* eg = singleton<Endgame>();
    // The better rune is added second, so its first place in the list can come from the sorting by
    // grade alone.
    Record low = eg->add_rune("hp", 0), high = eg->add_rune("atk", 3);
    ASSERT_TRUE(eg->equip(b, get_int(low, "uid")));
    MonsterScreen* s = open(a, "rune");
    ASSERT_EQ(s->rune_buttons().size(), 2u);
    EXPECT_EQ(s->rune_buttons()[0]->name(), format("Rune_%d", static_cast<int>(get_int(high, "uid"))));  // grade first
    Button* held = s->rune_buttons()[1].get();
    auto* text = dynamic_cast<Label*>(held->find_child("Text"));
    // The text names the current holder, so the player sees that the rune would be taken from
    // another monster.
    EXPECT_NE(text->text().find("(on "), std::string::npos);
    tap_at(held);
    // One tap moves the rune from b to a. A rune has one holder, so b, at index 1 of the box, must
    // have none on disk.
    EXPECT_EQ(get_int(eg->holder_of(get_int(low, "uid")), "uid"), a);
    EXPECT_EQ(get_int(get_list(saved(), "box")[static_cast<size_t>(1)], "rune", -1), -1);
    ASSERT_NE(s->body()->find_child("Equipped"), nullptr);
    // Removing goes through its own button and leaves the rune free, not deleted.
    tap_at(dynamic_cast<Control*>(s->body()->find_child("RemoveRune")));
    EXPECT_TRUE(eg->holder_of(get_int(low, "uid")).empty());
    EXPECT_EQ(s->body()->find_child("Equipped"), nullptr);
}

TEST_F(MonsterTest, ADoubleTapOnARuneEquipsItOnce) {
    data()["cleared"]["story_abyss_trench_5_normal"] = true;
    int64_t a = add("slime_fire_3", 1);
    auto* eg = singleton<Endgame>();
    int64_t first = get_int(eg->add_rune("hp", 0), "uid");
    // Three runes of a higher grade push the first one to the bottom of the list, where the layout
    // change after equipping could bring another control under the finger.
    for (int i = 0; i < 3; ++i) eg->add_rune("atk", 1);
    MonsterScreen* s = open(a, "rune");
    ASSERT_EQ(s->rune_buttons().size(), 4u);
    Button* b = s->rune_buttons().back().get();
    ASSERT_EQ(b->name(), format("Rune_%d", static_cast<int>(first)));
    double_tap(b->global_rect().center());
    EXPECT_EQ(get_int(save().monster(a), "rune", -1), first);  // not removed, nor swapped, by the repeat
    EXPECT_EQ(get_int(get_list(saved(), "box")[0], "rune", -1), first);
    // The acting state has to end after the equip, or the screen would stay blocked.
    EXPECT_FALSE(s->acting());
}

TEST_F(MonsterTest, LeavingDuringADialogNeverResumesIt) {
    int64_t target = add("slime_fire_1", 20), copy = add("slime_fire_1", 3);
    MonsterScreen* s = open(target);
    tap_at(card(s, copy));
    ASSERT_NE(s->find_child("ConfirmBox"), nullptr);
    // Leaves while the dialog still waits for its answer, which frees the screen under the pending
    // merge.
    main->go_to("box");  // the back button's way out
    // Long enough for a wrongly resumed merge to show its effect on the save.
    run(0.5);
    EXPECT_NE(dynamic_cast<BoxScreen*>(main->screen()), nullptr);
    EXPECT_FALSE(save().monster(copy).empty());  // the merge never went on
    EXPECT_EQ(save().constellation("slime_fire"), 0);
}

TEST_F(MonsterTest, LockSwitchSavesAndRestyles) {
    int64_t u = add("slime_fire_1", 1);
    MonsterScreen* s = open(u);
    EXPECT_EQ(s->lock_word(), "OPEN");
    tap_at(s->lock_button());
    EXPECT_EQ(s->lock_word(), "LOCKED");
    // The switch saves at once, with no other action needed to bring it to disk.
    EXPECT_TRUE(get_bool(get_list(saved(), "box")[0], "locked"));
    // The sell button of the same view must follow the lock without the screen being opened again.
    EXPECT_TRUE(s->action_button()->is_disabled());
}

}  // namespace
}  // namespace vt
