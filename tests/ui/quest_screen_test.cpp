/*
 * Follows the quest screen from its navigation arguments through the region list and the quest
 * rows to the quest sheet and the start of a battle. The fixture begins with three cleared
 * tutorials, 40 stamina and a deck of one monster, and a stub factory keeps the last battle setup
 * and counts the starts. Tests change data() first and then call quests(), which opens the screen
 * on that state. The long-press tests also force the kind of input through
 * Holdable::touch_override and set it back to -1 at the end.
 */
#include "ui/quest_screen.h"

#include <gtest/gtest.h>

#include "services/coach.h"
#include "services/game_data.h"
#include "services/lang.h"
#include "services/save_game.h"
#include "services/ui_theme.h"
#include "support/screen_world.h"
#include "ui/holdable.h"
#include "ui/quest_marks.h"

namespace vt {
namespace {

using testing::ScreenWorld;

TEST(QuestTiers, LevelsToSkulls) {
    // The levels stand on both sides of each tier boundary: 6 and 7, 18 and 19, 35 and 36, 60 and
    // 61. A comparison that is off by one therefore fails on one of the pair.
    const std::pair<int64_t, int> cases[] = {{1, 1}, {6, 1}, {7, 2}, {18, 2}, {19, 3}, {35, 3}, {36, 4}, {60, 4}, {61, 5}};
    for (const auto& [level, tier] : cases) EXPECT_EQ(QuestScreen::difficulty_tier(level), tier) << level;
    EXPECT_EQ(QuestScreen::tab_for_kind("rune"), "daily");
    EXPECT_EQ(QuestScreen::tab_for_kind("temple"), "daily");
    EXPECT_EQ(QuestScreen::tab_for_kind("raid"), "event");
    EXPECT_EQ(QuestScreen::tab_for_kind("tutorial"), "story");
}

class QuestTest : public ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        start_world();
        singleton<Coach>()->enabled = false;
        main->set_battle_factory([this](const BattleSetup& s, Main::Finished) -> std::unique_ptr<Node> {
            started = s;
            ++starts;
            return std::make_unique<Node>("Battle");
        });
        // With all three tutorials cleared, the training entry offers a replay, which the region
        // list test reads.
        data()["cleared"] = {{"tut_1", 1}, {"tut_2", 1}, {"tut_3", 1}};
        data()["stamina"] = 40;
        // The deck stores the uid that add_monster returns in its record, not the form name.
        Record deck = Record::array({get_int(save().add_monster("slime_fire_1", 10), "uid")});
        data()["decks"] = Record::array({deck});
    }
    QuestScreen* quests(Record args = Record::object()) {
        main->go_to("quests", make_nav_args(args));
        run(0.3);
        return dynamic_cast<QuestScreen*>(main->screen());
    }
    Button* named(const std::string& n) { return dynamic_cast<Button*>(main->screen()->find_child(n)); }
    // A copy of the setup, so a test can still read the party after the factory call has ended.
    BattleSetup started;
    int starts = 0;
};

TEST_F(QuestTest, ArgumentsPickTheTabAndRegion) {
    struct Case {
        Record args;
        const char* kind;
        const char* region;
    };
    // A kind is turned into its tab, so "rune" and "temple" both end as "daily". A region of
    // "daily" also selects that tab and is then cleared, because it names no place on the map:
    // {"region": "daily"} gives kind "daily" and region "".
    const Case cases[] = {
        {Record::object(), "story", ""},
        {{{"region", "verdant"}, {"kind", "story"}}, "story", "verdant"},
        {{{"region", "daily"}}, "daily", ""},
        {{{"kind", "rune"}}, "daily", ""},
        {{{"kind", "temple"}, {"region", ""}}, "daily", ""},
    };
    for (const auto& c : cases) {
        QuestScreen* s = quests(c.args);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->_kind, c.kind) << c.args.dump();
        EXPECT_EQ(s->_region, c.region) << c.args.dump();
    }
    QuestScreen* s = quests({{"kind", "daily"}});
    EXPECT_NE(s->row("temple_fire_1"), nullptr);
    EXPECT_NE(s->row("daily_gold_1"), nullptr);
}

TEST_F(QuestTest, RegionListAndRows) {
    QuestScreen* s = quests();
    EXPECT_EQ(s->header()->text(), "Choose a region");
    ASSERT_NE(named("Training"), nullptr);
    EXPECT_NE(named("Training")->text().find("Complete - replay any time"), std::string::npos);
    ASSERT_NE(named("Region_verdant"), nullptr);
    EXPECT_EQ(named("Region_ember"), nullptr);  // no quests: nothing to enter
    tap(named("Region_verdant")->global_rect().center());
    frame();
    EXPECT_EQ(s->_region, "verdant");
    EXPECT_EQ(s->header()->text(), "Verdant Vale");
    ASSERT_NE(s->row("story_verdant_1_normal"), nullptr);
    // A hard list that does not exist: empty, no way back button, the difficulty buttons stay.
    s->_difficulty = "hard";
    // Setting _difficulty changes only the field; the rows stay as they were until _render builds
    // them again.
    s->_render();
    EXPECT_EQ(s->row("story_verdant_1_normal"), nullptr);
    EXPECT_TRUE(named("Diff_hard")->is_visible());
    // The legacy flag takes the training entry away, even though the tutorials still count as
    // cleared.
    data()["legacy"] = true;
    quests();
    EXPECT_EQ(named("Training"), nullptr);
}

TEST_F(QuestTest, TheStatusLineFollowsTheClearedRecord) {
    struct Case {
        const char* what;
        Record cleared;  // the quest's cleared record; null for none
        const char* status;
        Color color;
    };
    const Case cases[] = {
        {"never cleared: the first-clear gems", Record(), "NEW  +5 gems", UiTheme::GOLD},
        {"cleared: the best turns", {{"best_turns", 7}}, "CLEAR  best 7 turns", UiTheme::GOOD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Null stands for a missing key, so the entry is erased and not stored as null. This keeps
        // the cases independent of their order.
        if (c.cleared.is_null()) data()["cleared"].erase("story_verdant_1_normal");
        else data()["cleared"]["story_verdant_1_normal"] = c.cleared;
        QuestScreen* s = quests({{"region", "verdant"}, {"kind", "story"}});
        auto* status = dynamic_cast<Label*>(s->row("story_verdant_1_normal")->find_child("Status"));
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->text(), c.status);
        EXPECT_EQ(status->get_theme_color("font_color"), c.color);
    }
}

TEST_F(QuestTest, TheHelperDetailTranslatesTheWholeComboTextBeforeSplittingIt) {
    QuestScreen* s = quests();
    // Taken before the language changes, this English text is the key under which the translation
    // is added below.
    std::string combo = singleton<GameData>()->combo_text("blast");
    ASSERT_NE(combo.find(':'), std::string::npos) << combo;
    singleton<Lang>()->apply("zh", false);
    singleton<Lang>()->translation()->add_pair(combo, "\u7206\u88c2\uff1a\u70b8\u5f00\u5468\u56f4");
    auto* box = s->make_child<Control>("Detail");
    box->set_rect(Rect2(20, 100, 300, 200));
    s->_helper_detail(box, Record{{"form", "slime_fire_1"}, {"level", 5}, {"plus", Record::object()}});
    bool found = false;
    for (const auto& c : box->children())
        if (auto* l = dynamic_cast<Label*>(c.get()); l && l->text().find("COMBO") != std::string::npos) {
            // The separator itself is gone: the first half follows the heading and the second half
            // starts a new line.
            EXPECT_EQ(l->text(), "BUMP COMBO: \u7206\u88c2\n\u70b8\u5f00\u5468\u56f4");
            found = true;
        }
    EXPECT_TRUE(found);
    singleton<Lang>()->apply("en", false);
}

TEST_F(QuestTest, TheSheetGoesBackWithNothingSpentOrStartsWithTheHelper) {
    QuestScreen* s = quests({{"region", "verdant"}, {"kind", "story"}});
    Button* row = s->row("story_verdant_1_normal");
    ASSERT_NE(row, nullptr);
    tap(row->global_rect().center());
    frame();
    ASSERT_NE(named("Back"), nullptr);
    tap(named("Back")->global_rect().center());
    frame();
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(save().stamina(), 40);

    // The same row pointer is tapped again, so closing the sheet must leave the rows in place and
    // not rebuild them.
    tap(row->global_rect().center());
    frame();
    frame();
    Button* go = named("StartQuest");
    ASSERT_NE(go, nullptr);
    // The start button's text tells whether a helper is chosen. Only then is the last party member
    // expected to be the helper; without one the test still checks the start and the cost, 40 - 3
    // = 37.
    bool has_helper = go->text() != "Start without helper";
    tap(go->global_rect().center());
    run(0.1);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(save().stamina(), 37);
    if (has_helper) {
        EXPECT_TRUE(get_bool(started.party.back(), "helper"));
    }
}

TEST_F(QuestTest, ShortStaminaOffersARefillForFiveGems) {
    // One stamina is less than the quest's cost of 3, and 7 gems are enough for a single refill of
    // 5.
    data()["stamina"] = 1;
    data()["gems"] = 7;
    QuestScreen* s = quests({{"region", "verdant"}, {"kind", "story"}});
    tap(s->row("story_verdant_1_normal")->global_rect().center());
    frame();
    tap(named("NoHelper")->global_rect().center());
    run(0.1);
    ASSERT_NE(named("Option0"), nullptr);
    tap(named("Option0")->global_rect().center());
    run(0.1);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(get_int(data(), "gems"), 2);
    // The refill adds the full maximum to what is left and does not fill up to it, and the quest
    // then takes its 3. With a maximum of 50 that is 1 + 50 - 3 = 48. Accepting the refill also
    // starts the quest without another tap.
    EXPECT_EQ(save().stamina(), 1 + save().max_stamina() - 3);
}

TEST_F(QuestTest, ALongPressOnALockedRowHoldsBackNoLaterTap) {
    // 1 forces touch input and 0 a device with only a mouse; -1 is put back afterwards because the
    // value is static and outlives the test.
    Holdable::touch_override = 1;
    QuestScreen* s = quests({{"region", "verdant"}, {"kind", "story"}});
    Button* locked = s->row("story_verdant_5_normal");
    ASSERT_NE(locked, nullptr);
    ASSERT_TRUE(locked->is_disabled());
    // The row is disabled, yet its skulls and hazard icons must still show their card while held.
    // Since a disabled row takes no click, a release marked to be ignored here could stay pending
    // and swallow the tap on the open row below.
    for (const char* part : {"QuestSkulls", "HazardIcons"}) {
        SCOPED_TRACE(part);
        auto* held = dynamic_cast<Control*>(locked->find_child(part));
        ASSERT_NE(held, nullptr);
        Vec2 p = held->global_rect().position + Vec2(6, 6);
        press(p);
        run(0.5);
        EXPECT_NE(s->info_card(), nullptr);
        release(p);
        run(0.1);
        EXPECT_EQ(s->info_card(), nullptr);
    }
    tap(s->row("story_verdant_1_normal")->global_rect().center());
    frame();
    EXPECT_NE(s->find_child("QuestSheet"), nullptr) << "the next tap on an open row opens it";
    Holdable::touch_override = -1;
}

TEST_F(QuestTest, ALongPressShowsTheCardAndItsReleaseStartsNothing) {
    // On both kinds of device the release that ends a long press must not count as a click, and
    // only that one release is dropped: the next tap at the same point opens the sheet. Each round
    // opens the screen anew because the last one ended with the sheet open.
    for (int touch : {1, 0}) {
        Holdable::touch_override = touch;
        QuestScreen* s = quests({{"region", "verdant"}, {"kind", "story"}});
        auto* skulls = dynamic_cast<QuestSkulls*>(s->row("story_verdant_1_normal")->find_child("QuestSkulls"));
        ASSERT_NE(skulls, nullptr);
        Vec2 p = skulls->global_rect().center();
        press(p);
        run(0.5);
        EXPECT_NE(s->info_card(), nullptr) << touch;
        release(p);
        run(0.1);
        EXPECT_EQ(s->info_card(), nullptr) << touch;
        EXPECT_EQ(s->find_child("QuestSheet"), nullptr) << touch;
        tap(p);  // the next tap opens the sheet
        frame();
        EXPECT_NE(s->find_child("QuestSheet"), nullptr) << touch;
    }
    // A hover card on a mouse-only device holds back no press.
    QuestScreen* s = quests({{"region", "verdant"}, {"kind", "story"}});
    auto* skulls = s->row("story_verdant_1_normal")->find_child("QuestSkulls");
    Vec2 p = static_cast<Control*>(skulls)->global_rect().center();
    EventPump::push_mouse_motion(p, Vec2(1, 0), false);
    // The pointer rests for 0.7 s with no button down, so this card comes from hovering and there
    // is no release to ignore.
    run(0.7);
    EXPECT_NE(s->info_card(), nullptr);
    tap(p);
    frame();
    EXPECT_NE(s->find_child("QuestSheet"), nullptr);
    Holdable::touch_override = -1;
}

}  // namespace
}  // namespace vt
