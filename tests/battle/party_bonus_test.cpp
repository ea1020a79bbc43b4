// Party bonuses: a unit of known stats gets each bonus of its party entry (constellation, rune,
// sigils, helper mark, connect skill, leader skill) and the stats a player is promised come out,
// truncated after every step. Then the last stand, and the drained heal under the mender sigil.
#include <gtest/gtest.h>

#include <functional>

#include "battle/battle_world.h"
#include "engine/ui/label.h"

namespace vt::testing {
namespace {

// Five of the tests hand a bare Battle and BattleUnit straight to a single bonus or damage step,
// so the expected numbers rest on that step alone. The other three go through begin(), where the
// battle builds its own units from the party entries and fills the shared HP pool.
class PartyBonusTest : public BattleWorld {
protected:
    // A fire unit with 999 HP, 499 attack, speed 200 and an 8-turn strike shot.
    static void plain_unit(BattleUnit& u, const char* element = "fire") {
        // Both stats sit one below a round number, so a percentage leaves a large fraction and
        // cutting differs from rounding: 999 x 1.08 = 1078.92 has to come out as 1078, while
        // rounding would give 1079.
        Record form = {{"id", "test_form"}, {"element", element}, {"move", "pierce"},
                       {"ss", {{"type", "speed"}, {"turns", 8}}}};
        u.setup_from(form, 10, Record{{"hp", 999}, {"atk", 499}, {"spd", 200.0}});
    }
    // The two attack shares add up before they multiply. A fire unit gets 499 x (1 + 0.25 + 0.15)
    // = 698.6, cut to 698; applied one after the other they would give 716. A water unit gets the
    // 0.15 alone: 573.85, cut to 573.
    static Record tier5_fire_leader() {
        return {{"element", "fire"}, {"atk_el", 0.25}, {"hp_el", 0.2}, {"atk_all", 0.15}, {"spd_el", 0.1}};
    }
    // Searches the node itself and then its children, depth first, and stops at the first label
    // whose whole text matches. A node that is no Label makes the cast null and is just walked
    // through.
    static bool shows_text(Node* n, const std::string& text) {
        if (auto* l = dynamic_cast<Label*>(n); l && l->text() == text) return true;
        for (const auto& c : n->children())
            if (shows_text(c.get(), text)) return true;
        return false;
    }
};

TEST_F(PartyBonusTest, EachBonusOfThePartyEntryGivesItsStats) {
    struct Case {
        const char* name;
        Record entry;                       // the party entry's bonus keys
        std::vector<const char*> sigils;    // equipped for fire
        Record lead;                        // leader skill, empty for none
        // The rows are filled by position, so a row that sets a later field has to spell out the
        // ones before it, this element and the neutral 1.0 multipliers included.
        const char* element = "fire";
        int64_t hp, atk;
        double spd;
        int ss_charge;
        double combo = 1.0, ss_power = 1.0, edge = 1.0, dmg = 1.0, weak = 1.0;
        bool ward = false;
    };
    // An empty object serves both as an entry without bonus keys and as the absence of a leader
    // skill.
    const Record none = Record::object();
    const Record rune_atk_a = {{"rune", {{"uid", 1}, {"type", "atk"}, {"grade", 2}}}};
    // In the last row each step works on the already cut result of the one before: the
    // constellation makes 999 into 1078, the rune's 18 percent makes that 1272, and the leader's
    // 1.2 gives 1526.4, so 1526. Cutting once at the end would give 1527.
    const Case cases[] = {
        {"no bonus", none, {}, none, "fire", 999, 499, 200, 8},
        {"constellation 1: hp", {{"const", 1}}, {}, none, "fire", 1078, 499, 200, 8},
        {"constellation 2: attack", {{"const", 2}}, {}, none, "fire", 1078, 538, 200, 8},
        {"constellation 3: strike shot two turns closer", {{"const", 3}}, {}, none, "fire", 1078, 538, 200, 6},
        {"constellation 6: every row, truncated after each", {{"const", 6}}, {}, none, "fire", 1207, 602,
         212, 6, 1.15, 1.2},
        {"constellation 6 and quick: four turns closer", {{"const", 6}}, {"quick"}, none, "fire", 1207, 602,
         212, 4, 1.15, 1.2},
        {"rune atk grade A", rune_atk_a, {}, none, "fire", 999, 558, 200, 8},
        {"rune hp grade S", {{"rune", {{"type", "hp"}, {"grade", 3}}}}, {}, none, "fire", 1178, 499, 200, 8},
        {"rune combo", {{"rune", {{"type", "combo"}, {"grade", 1}}}}, {}, none, "fire", 999, 499, 200, 8, 1.1},
        {"rune element", {{"rune", {{"type", "element"}, {"grade", 0}}}}, {}, none, "fire", 999, 499, 200, 8,
         1.0, 1.0, 1.07},
        {"rune ss_start takes the whole part", {{"rune", {{"type", "ss_start"}, {"grade", 1}}}}, {}, none,
         "fire", 999, 499, 200, 5},
        {"rune of an unknown type changes nothing", {{"rune", {{"type", "luck"}, {"grade", 3}}}}, {}, none,
         "fire", 999, 499, 200, 8},
        {"sigils might, weak and ward", none, {"might", "weak", "ward"}, none, "fire", 999, 499, 200, 8, 1.0,
         1.0, 1.0, 1.1, 1.15, true},
        {"sigils of another element do nothing", none, {"might", "quick"}, none, "water", 999, 499, 200, 8},
        {"helper: no sigil, no constellation, leader bonus still", {{"helper", true}}, {"might", "quick"},
         tier5_fire_leader(), "fire", 1198, 698, 220, 8},
        {"tier-5 fire leader on a fire unit", none, {}, tier5_fire_leader(), "fire", 1198, 698, 220, 8},
        {"tier-5 fire leader on a water unit", none, {}, tier5_fire_leader(), "water", 999, 573, 200, 8},
        {"constellation, hp rune and leader stack in order", {{"const", 1}, {"rune", {{"type", "hp"}, {"grade", 3}}}},
         {}, tier5_fire_leader(), "fire", 1526, 698, 220, 8},
    };
    start();
    // Rune values for the types the small catalog lacks.
    gd().texts["runes"]["combo"] = {{"name", "Combo Rune"}, {"values", {5, 10, 15, 20}}};
    // The grade is a zero-based index into these values, which are percentages: element at grade 0
    // reads 7 and gives 1.07, combo at grade 1 reads 10 and gives 1.1.
    gd().texts["runes"]["element"] = {{"name", "Edge Rune"}, {"values", {7, 9, 12, 15}}};
    // Here the value counts turns, and 3.9 is there to catch rounding: grade 1 takes 3 whole turns
    // off the 8 and leaves 5, where rounding up would leave 4.
    gd().texts["runes"]["ss_start"] = {{"name", "Swift Rune"}, {"values", {2.0, 3.9, 4, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record sig = Record::array();
        for (const char* s : c.sigils) sig.push_back(s);
        // The sigils are stored under fire whatever the unit's element, which is what lets the
        // water row prove that they stay out of reach. Replacing the whole record also clears the
        // sigils of the previous row.
        data()["sigils"] = {{"fire", sig}};
        Battle b;
        BattleUnit u;
        plain_unit(u, c.element);
        // The flag is set on the unit as well as in the entry, before the bonuses run, because a
        // helper has to be turned away from the player's sigils.
        u.is_helper = get_bool(c.entry, "helper");
        // The order matters: the leader's share multiplies HP and attack that the constellation
        // and rune have already raised and cut.
        b._apply_endgame(&u, c.entry);
        b._apply_leader(&u, c.lead);
        EXPECT_EQ(u.max_hp, c.hp);
        EXPECT_EQ(u.atk, c.atk);
        EXPECT_NEAR(u.spd, c.spd, 1e-9);
        EXPECT_EQ(u.ss_charge, c.ss_charge);
        EXPECT_NEAR(u.combo_mult, c.combo, 1e-12);
        EXPECT_NEAR(u.ss_power, c.ss_power, 1e-12);
        EXPECT_NEAR(u.edge_mult, c.edge, 1e-12);
        EXPECT_NEAR(u.dmg_mult, c.dmg, 1e-12);
        EXPECT_NEAR(u.weak_mult, c.weak, 1e-12);
        EXPECT_EQ(u.ward, c.ward);
        // This Battle was given no party, so no row may switch the connect skill on.
        EXPECT_FALSE(u.connected);
    }
}

TEST_F(PartyBonusTest, BattleWideSigilsMenderCapsAndLastStandArms) {
    start();
    // Heal multiplier and last stand live on the Battle, not on a unit. Two elements carry mender,
    // and the multiplier still has to end at 1.2; last_stand under fire alone arms it for the
    // whole team.
    data()["sigils"] = {{"fire", {"mender", "last_stand"}}, {"water", {"mender"}}};
    Battle b;
    BattleUnit fire, water;
    plain_unit(fire, "fire");
    plain_unit(water, "water");
    b._apply_endgame(&fire, Record::object());
    b._apply_endgame(&water, Record::object());
    EXPECT_DOUBLE_EQ(b.heal_mult, 1.2);
    EXPECT_TRUE(b.last_stand);
}

TEST_F(PartyBonusTest, CoopBattlesApplyNoSigilsOfThisDevice) {
    start();
    data()["sigils"] = {{"fire", {"might", "quick", "last_stand"}}};
    Battle b;
    // The coop record must be in place before the bonuses are applied. This device is also the
    // host here, and even so its sigils stay out.
    b.coop = {{"me", "p1"}, {"host", "p1"}};
    BattleUnit u;
    plain_unit(u);
    b._apply_endgame(&u, Record{{"const", 3}});
    // Constellation 3 takes two turns off the 8. Had quick counted as well, the charge would be
    // lower still.
    EXPECT_EQ(u.ss_charge, 6);  // the constellation still counts
    EXPECT_DOUBLE_EQ(u.dmg_mult, 1.0);
    EXPECT_FALSE(b.last_stand);
}

TEST_F(PartyBonusTest, ConnectSkillAddsItsAbilitiesOnceForHelpersToo) {
    start();
    Battle b;
    b.party_defs = party_of({"slime_fire_3", "slime_fire_1", "drake_fire_1"});
    BattleUnit u;
    u.setup("slime_fire_3", 10);
    // The unit owns this ability beforehand, so a connect skill that added it blindly would make
    // the count 2.
    u.abilities.push_back("might");
    u.is_helper = true;
    b._apply_endgame(&u, Record{{"helper", true}});
    EXPECT_TRUE(u.connected);
    EXPECT_EQ(std::count(u.abilities.begin(), u.abilities.end(), "might"), 1);

    // The counterpart: the same form in a party that does not meet the connect condition stays
    // unconnected and gains no ability.
    BattleUnit short_party;
    b.party_defs = party_of({"slime_fire_3", "slime_water_1"});
    short_party.setup("slime_fire_3", 10);
    b._apply_endgame(&short_party, Record::object());
    EXPECT_FALSE(short_party.connected);
    EXPECT_FALSE(short_party.has("might"));
}

// The function takes the HP left after a blow, which may be negative, and returns the HP to keep.
// Zero already counts as lethal, and a rescue uses the stand up, while a blow that is survived
// leaves it armed.
TEST_F(PartyBonusTest, AbsorbLethalFloorsAtZeroAndSavesOnce) {
    struct Case {
        const char* name;
        int64_t hp;
        bool armed;
        int64_t result;
        bool armed_after;
    };
    const Case cases[] = {
        {"alive: unchanged, stand kept", 5, true, 5, true},
        {"exactly emptied: the stand leaves 1", 0, true, 1, false},
        {"overkill: the stand leaves 1", -3000, true, 1, false},
        {"overkill without a stand: 0", -3000, false, 0, false},
        {"alive without a stand", 1, false, 1, false},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Battle b;
        b.last_stand = c.armed;
        EXPECT_EQ(b._absorb_lethal(c.hp), c.result);
        EXPECT_EQ(b.last_stand, c.armed_after);
    }
}

TEST_F(PartyBonusTest, LastStandInABattleLeavesOneHpShowsItsTextThenTheNextBlowEmpties) {
    // The sigil comes from the save, so it has to be written before begin(), during which the
    // stand is armed.
    write_save(R"({"sigils": {"fire": ["last_stand"]}})");
    Record enemy = {{"form", "slime_water_1"}, {"x", 180}, {"y", 150}, {"hp", 100000}, {"timer", 99}};
    Battle* b = begin(one_wave(Record::array({enemy})), party_of({"slime_fire_1", "slime_water_1"}));
    ASSERT_TRUE(b->last_stand);
    // The blow would leave -500 and the stand turns that into 1. With the stand spent, the next
    // blow of 10 would leave -9 and is floored at 0.
    b->_hurt_team(b->team_hp + 500, b->arena.center());
    EXPECT_EQ(b->team_hp, 1);
    EXPECT_TRUE(shows_text(tree->root(), "LAST STAND!"));
    b->_hurt_team(10, b->arena.center());
    EXPECT_EQ(b->team_hp, 0);
}

TEST_F(PartyBonusTest, PartyHpPoolSumsTheUnitsAfterEveryBonus) {
    Record enemy = {{"form", "slime_water_1"}, {"x", 180}, {"y", 150}, {"hp", 100000}, {"timer", 99}};
    Record party = party_of({"slime_fire_2", "slime_water_1"});
    // The constellation has to be in the entry before begin() reads the party.
    party[0]["const"] = 1;
    Battle* b = begin(one_wave(Record::array({enemy})), party);
    ASSERT_EQ(b->units.size(), 2u);
    // These sums would also agree if no bonus had been applied at all, which is why the first
    // unit's HP is worked out from the catalog below.
    int64_t sum = b->units[0]->max_hp + b->units[1]->max_hp;
    EXPECT_EQ(b->team_max_hp, sum);
    EXPECT_EQ(b->team_hp, sum);
    // The leader is a fire 4-star: the fire unit's HP went up by the constellation, then the leader.
    Record plain = gd().stats_at("slime_fire_2", 10);
    Record lead = gd().leader_skill("slime_fire_2");
    // The inner cast cuts after the constellation's 1.08 and the outer one after the leader's
    // share, in the order the battle applies them.
    int64_t expected = static_cast<int64_t>(static_cast<double>(static_cast<int64_t>(
                                                static_cast<double>(get_int(plain, "hp")) * 1.08)) *
                                            (1.0 + get_real(lead, "hp_el")));
    EXPECT_EQ(b->units[0]->max_hp, expected);
}

// The drained heal is a whole number before the mender's factor: 12 x 1.2 heals 14, where scaling the
// unrounded 12.75 would have healed 15.
TEST_F(PartyBonusTest, DrainTruncatesBeforeTheHealMultiplier) {
    // The huge HP keeps the enemy alive through the hit, so the HP it loses equals the damage
    // dealt.
    Record enemy = {{"form", "slime_water_1"}, {"x", 180}, {"y", 150}, {"hp", 1000000000}, {"timer", 99},
                    {"element", "fire"}};
    Battle* b = begin(one_wave(Record::array({enemy})), party_of({"slime_fire_1"}));
    BattleUnit* u = b->units[0];
    u->abilities.push_back("drain");
    b->heal_mult = 1.2;
    b->team_hp = 1;
    b->launch(Vec2(0, -1), 0.0);
    // The next hit draws no crit and then its spread: aim the attack so the hit deals about 1275.
    for (uint64_t s = 1;; ++s) {
        // Tries the seeds 1, 2, 3 and so on until the first draw is no crit. Seeding the battle
        // with the same number makes it repeat that draw, and doing so after the launch means that
        // earlier draws cannot shift the sequence.
        BattleRng probe(s);
        if (probe.randf() >= Battle::CRIT_CHANCE) {
            b->rng.seed(s);
            break;
        }
    }
    // A copy by value looks ahead without moving the battle's own generator. It throws away the
    // crit draw to reach the spread, so it depends on the battle drawing in that order and with
    // the same bounds.
    BattleRng copy = b->rng;
    copy.randf();
    double spread = copy.randf_range(0.92, 1.08);
    BattleEnemy* e = b->alive_enemies()[0];
    // Dividing by the spread cancels it: at a spread of 1.0 the attack becomes 1250, and 1250 x
    // 1.02 = 1275. Cutting the attack to a whole number costs about one point of damage at most.
    u->atk = static_cast<int64_t>(1275.0 / (1.02 * spread));
    int64_t before = e->hp;
    b->_on_enemy_hit(SimEvent::contact(SimEventType::Hit, u->body, e->body, e->position() + Vec2(0, e->radius),
                                       Vec2(0, 1)));
    int64_t dealt = before - e->hp;
    // Across this whole band the two orders of rounding give different heals: 1250 drains 12.5,
    // which is 12 x 1.2 = 14 when cut first but 15 when scaled first, and 1299 still gives 14
    // against 15.
    ASSERT_GE(dealt, 1250);
    ASSERT_LT(dealt, 1300);
    EXPECT_EQ(b->team_hp, 1 + 14);
}

}  // namespace
}  // namespace vt::testing
