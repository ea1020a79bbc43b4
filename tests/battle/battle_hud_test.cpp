// The battle HUD's colour rules and what its boss panel, HP label and hit counter read on a real battle.
#include "battle/battle_hud.h"

#include <gtest/gtest.h>

#include "battle/battle_world.h"
#include "engine/ui/label.h"
#include "services/ui_theme.h"

namespace vt::testing {
namespace {

// The limits belong to the lower colour: exactly 0.5 is already gold while 0.51 is still the good
// colour, and exactly 0.2 is already the bad colour while 0.21 is gold.
TEST(BattleHudColours, HpBarTurnsGoldAtHalfAndRedAtAFifth) {
    const std::pair<double, Color> cases[] = {{1.0, UiTheme::GOOD},  {0.51, UiTheme::GOOD}, {0.5, UiTheme::GOLD},
                                              {0.21, UiTheme::GOLD}, {0.2, UiTheme::BAD},   {0.0, UiTheme::BAD}};
    for (const auto& [fraction, colour] : cases)
        EXPECT_EQ(BattleHud::hp_color(fraction).to_hex(), colour.to_hex()) << fraction;
}

TEST(BattleHudColours, BossBarShowsTheNextBarsColourUnderneath) {
    const Color red = Color::hex("#e84a5f"), orange = Color::hex("#f2a33a"), yellow = Color::hex("#f5d547"),
                green = Color::hex("#6cc04a"), blue = Color::hex("#4fa3e8"), purple = Color::hex("#a070e8");
    struct Case {
        int bars_left;
        Color fill, back;
    };
    // Six colours repeat, picked by (bars left - 1) modulo 6: 7 bars give 6 % 6 = 0 and 13 give 12
    // % 6 = 0, so both are red again. The back is the fill of one bar fewer, darkened by 0.45, so
    // 7 bars show purple behind. With one bar left nothing follows, and the back is plain dark
    // ink.
    const Case cases[] = {
        {1, red, Color::hex("#140c1c")},   {2, orange, red.darkened(0.45)},     {3, yellow, orange.darkened(0.45)},
        {4, green, yellow.darkened(0.45)}, {5, blue, green.darkened(0.45)},     {6, purple, blue.darkened(0.45)},
        {7, red, purple.darkened(0.45)},   {13, red, purple.darkened(0.45)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bars_left);
        EXPECT_EQ(BattleHud::boss_fill(c.bars_left).to_hex(), c.fill.to_hex());
        EXPECT_EQ(BattleHud::boss_back(c.bars_left).to_hex(), c.back.to_hex());
    }
}

class BattleHudTest : public BattleWorld {};

TEST_F(BattleHudTest, BossPanelHpLabelAndHitCounterReadTheBattle) {
    // The hp array gives the boss three bars, counted by the x3 in its label. It is listed after
    // the minion, so it is enemies[1] further down and the HUD has to find the boss past an
    // ordinary enemy.
    Record boss{{"form", "slime_water_1"}, {"x", 180}, {"y", 120}, {"hp", Record::array({300, 200, 100})},
                {"boss", true},           {"timer", 9}};
    Record minion{{"form", "slime_water_1"}, {"x", 60}, {"y", 120}, {"hp", 50}};
    Battle* b = begin(one_wave(Record::array({minion, boss})), party_of({"slime_fire_1", "slime_fire_1"}));
    BattleHud* hud = b->hud;
    ASSERT_TRUE(hud && hud->boss_panel && hud->boss_label);
    hud->refresh();
    EXPECT_TRUE(hud->boss_panel->is_visible());
    EXPECT_EQ(hud->boss_label->text(), "DEW SLIME  x3");
    EXPECT_EQ(hud->hp_label->text(), std::to_string(b->team_hp) + " / " + std::to_string(b->team_max_hp));
    EXPECT_EQ(hud->battle_label->text(), "BATTLE 1/1");
    EXPECT_EQ(hud->turn_label->text(), "TURN 0");
    ASSERT_EQ(hud->_cards.size(), 2u) << "one card per party entry";
    // Cards follow the party's order, so index 1 is the second member's card.
    auto* lv = dynamic_cast<Label*>(hud->_cards[1]->find_child("LV", false));
    ASSERT_TRUE(lv);
    EXPECT_EQ(lv->text(), "LV10");

    hud->show_hits(1);
    EXPECT_EQ(hud->hit_label->text(), "") << "a single hit shows no counter";
    hud->show_hits(2);
    EXPECT_EQ(hud->hit_label->text(), "2 HITS!");
    hud->hide_hits();
    // 30 frames are 0.5 s, inside the hold; the next 12 bring the total to 42 frames or 0.7 s,
    // past it.
    run_until([] { return false; }, 30);
    EXPECT_EQ(hud->hit_label->text(), "2 HITS!") << "the counter stays for 0.6 s";
    run_until([] { return false; }, 12);
    EXPECT_EQ(hud->hit_label->text(), "");

    BattleEnemy* e = b->enemies[1].get();
    e->take_damage(350);  // through the first bar into the second
    // No frame is stepped between the hit and the check, so the panel is refreshed by hand to take
    // in the new hp.
    hud->refresh_boss();
    EXPECT_EQ(hud->boss_label->text(), "DEW SLIME  x2");
    // The two remaining bars hold at most 200 + 100 = 300 hp, so 1000 is sure to kill the boss.
    e->take_damage(1000);
    hud->refresh_boss();
    EXPECT_FALSE(hud->boss_panel->is_visible()) << "the panel shows only while a boss lives";

}

TEST_F(BattleHudTest, CardStrikeShotLineReadsChargeReadinessAndArming) {
    Battle* b = begin(one_wave(Record::array({Record{{"form", "slime_water_1"}, {"x", 180}, {"y", 120}, {"hp", 100}}})),
                      party_of({"slime_fire_1", "slime_fire_1"}));
    BattleUnit* u = b->units[0];
    // Looks the label up again at each use, so the test does not depend on refresh() keeping the
    // same label object.
    auto line = [&] { return dynamic_cast<Label*>(b->hud->_cards[0]->find_child("SS", false)); };
    ASSERT_TRUE(line());
    struct Case {
        const char* name;
        // Both stage2 and tier decide the text: a stage2 of 0 gives GO+ at tier 3 but only GO! at
        // tier 1, and at tier 3 a stage2 of 3 still gives GO!. Arming changes the colour to white
        // and leaves the text.
        int charge, stage2, tier;
        bool arm;
        const char* text;
        Color colour;
    };
    const Case cases[] = {
        {"charging", 4, 0, 1, false, "SS 4", UiTheme::MUTED},
        {"ready", 0, 0, 1, false, "GO!", UiTheme::GOLD},
        {"ready, second stage still charging", 0, 3, 3, false, "GO!", UiTheme::GOLD},
        {"ready at its second stage", 0, 0, 3, false, "GO+", UiTheme::GOLD},
        {"armed", 0, 0, 1, true, "GO!", Color(1, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Arming is a toggle, so a unit left armed by an earlier case is disarmed first; otherwise
        // the toggle below would switch it off instead of on.
        if (b->is_ss_armed()) b->toggle_ss();
        u->ss_charge = c.charge;
        u->ss_stage2 = c.stage2;
        u->form["tier"] = c.tier;
        // Comes after the charge is written, so the unit is ready when it is armed, and before
        // refresh(), which puts the new state on the card.
        if (c.arm) b->toggle_ss();
        b->hud->refresh();
        EXPECT_EQ(line()->text(), c.text);
        EXPECT_EQ(line()->get_theme_color("font_color").to_hex(), c.colour.to_hex());
    }
}

TEST_F(BattleHudTest, BannerHoldsFullyVisibleThenGoesAfterItsTime) {
    Battle* b = begin(one_wave(Record::array({Record{{"form", "slime_water_1"}, {"x", 180}, {"y", 120}, {"hp", 100}}})),
                      party_of({"slime_fire_1"}));
    BattleHud* hud = b->hud;
    bool done = false;
    // The HUD and the flag are passed as parameters because a coroutine copies its parameters into
    // its own frame, while captures stay in the lambda object. The flag is a pointer so the test
    // can see when the awaited banner has ended.
    auto show = [](BattleHud* h, bool* flag) -> Task<void> {
        co_await h->banner("STAGE CLEAR!", UiTheme::GOLD);
        *flag = true;
    };
    b->spawn(show(hud, &done));
    Control* strip = dynamic_cast<Control*>(hud->banner_label->parent());
    ASSERT_TRUE(strip);
    // The frames add up: 36 are 0.6 s, with the banner fully opaque; 30 more make 66, or 1.1 s,
    // partly faded; the last wait allows up to 12 more and stops as soon as the banner's task is
    // done.
    run_until([] { return false; }, 36);  // 0.6 s: in the hold
    EXPECT_TRUE(strip->is_visible());
    EXPECT_DOUBLE_EQ(strip->modulate().a, 1.0);
    EXPECT_EQ(hud->banner_label->text(), "STAGE CLEAR!");
    EXPECT_FALSE(done);
    run_until([] { return false; }, 30);  // 1.1 s: fading out
    EXPECT_LT(strip->modulate().a, 1.0);
    EXPECT_FALSE(done);
    run_until([&] { return done; }, 12);  // done by 1.2 s with the default hold
    EXPECT_TRUE(done);
    // The strip must be hidden as well as faded, so nothing transparent is left in place after the
    // task returns.
    EXPECT_FALSE(strip->is_visible());
}

TEST_F(BattleHudTest, EnemyCountdownIsAnOutlinedNumberRedAtOne) {
    Record foe{{"form", "slime_water_1"}, {"x", 180}, {"y", 120}, {"hp", 100}, {"timer", 3}, {"armor", 2}};
    Battle* b = begin(one_wave(Record::array({foe})), party_of({"slime_fire_1"}));
    BattleEnemy* e = b->enemies[0].get();
    Label* countdown = e->countdown_label();
    ASSERT_TRUE(countdown);
    // Red starts at 1 and stays for 0, so the colour depends on the timer being at most 1, not
    // equal to it.
    const std::pair<int, const char*> cases[] = {{3, "#f4f0e8"}, {2, "#f4f0e8"}, {1, "#ff5c5c"}, {0, "#ff5c5c"}};
    for (const auto& [timer, colour] : cases) {
        e->timer = timer;
        // The timer is written straight into the enemy, and one frame lets its labels catch up
        // before they are read.
        tree->step(1.0 / 60);
        EXPECT_EQ(countdown->text(), std::to_string(timer));
        EXPECT_EQ(countdown->get_theme_color("font_color").to_hex(), Color::hex(colour).to_hex()) << timer;
        EXPECT_GT(countdown->get_theme_constant("outline_size"), 0);
        EXPECT_TRUE(countdown->is_visible());
    }
    ASSERT_TRUE(e->armor_label());
    EXPECT_EQ(e->armor_label()->text(), "2");
    EXPECT_TRUE(e->armor_label()->is_visible());
    // Armour is cleared before the deadly hit, then one frame runs, after which neither label may
    // show.
    e->armor = 0;
    e->take_damage(1000);
    tree->step(1.0 / 60);
    EXPECT_FALSE(countdown->is_visible()) << "the dead show no countdown";
    EXPECT_FALSE(e->armor_label()->is_visible());
}

// What a damage number on the enemy keeps clear of: its countdown, its armour badge while armour
// lasts, nothing once it is dead; where the labels show, in the battle field's coordinates.
TEST_F(BattleHudTest, EnemyBadgesToKeepClearAreWhereTheirLabelsShow) {
    Record foe{{"form", "slime_water_1"}, {"x", 180}, {"y", 120}, {"hp", 100}, {"timer", 3}, {"armor", 2}};
    Battle* b = begin(one_wave(Record::array({foe})), party_of({"slime_fire_1"}));
    BattleEnemy* e = b->enemies[0].get();
    // Label positions are relative to the enemy, so adding the enemy's position gives the battle
    // field's coordinates that badge_rects() must answer in.
    auto placed = [&](Label* l) { return Rect2(e->position() + l->position(), l->size()); };
    std::vector<Rect2> badges = e->badge_rects();
    // The order is fixed as well as the count: the countdown comes first, then the armour. The
    // assert keeps the two index reads below in range.
    ASSERT_EQ(badges.size(), 2u);
    EXPECT_EQ(badges[0], placed(e->countdown_label()));
    EXPECT_EQ(badges[1], placed(e->armor_label()));
    EXPECT_LT(badges[0].center().x, e->position().x) << "the countdown sits at the upper left";
    // No frame runs between this and the next check, so badge_rects() has to go by the enemy's
    // present armour and cannot wait for a label to be hidden. The same holds for the deadly hit
    // below.
    e->armor = 0;
    EXPECT_EQ(e->badge_rects(), std::vector<Rect2>{placed(e->countdown_label())}) << "broken armour shows no badge";
    e->take_damage(1000);
    EXPECT_TRUE(e->badge_rects().empty());
}

}  // namespace
}  // namespace vt::testing
