/*
 * Checks the decisions of the automatic play-through apart from a full run. BotWorld tests set up
 * a save, call one Playthrough helper and read the save or the returned quest. Planner tests run
 * on a battle with two enemies whose countdowns, wounds and weak points are set by hand, so that
 * each part of a score can be told apart. Further tests cover the order of the quest tracks and
 * the start options.
 */
#include "harness/playthrough.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "battle/battle_world.h"
#include "harness/bot_world.h"
#include "services/game_data.h"

namespace vt::testing {
namespace {

// --- The virtual clock --------------------------------------------------------------------------

struct AdvanceCase {
    const char* name;
    int64_t stamina;       // in hand (the maximum of a fresh save is larger unless "full")
    bool full;             // start at the maximum
    double carry;          // seconds already carried
    double seconds;        // advanced
    int64_t gain;          // stamina gained
    double carry_after;
};

class PlaythroughAdvance : public BotWorld, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(PlaythroughAdvance, RegeneratesOnTheVirtualClockOnlyBelowTheMaximum) {
    const AdvanceCase& c = GetParam();
    Playthrough pt;
    // The maximum comes from the save, so the table does not repeat it. It has to exceed 20, or
    // the row starting at 20 would begin at or above it.
    int64_t cap = save().max_stamina();
    ASSERT_GT(cap, 20);
    int64_t start = c.full ? cap : c.stamina;
    data()["stamina"] = start;
    pt._regen_carry = c.carry;
    pt._advance(c.seconds);
    // The clock moves by the full time even when stamina is at its maximum and nothing
    // regenerates.
    EXPECT_DOUBLE_EQ(pt.vclock, c.seconds);
    // A row's gain is what the time alone would give; the cap is applied here. That lets the last
    // row name 500 points without knowing the maximum.
    EXPECT_EQ(get_int(data(), "stamina"), std::min(cap, start + c.gain));
    EXPECT_DOUBLE_EQ(pt._regen_carry, c.carry_after);
}

// One point takes 180 seconds. From 400 seconds come two points (360) and a carry of 40; a carry
// of 170 plus 10 completes one point and leaves nothing. At full stamina the carry is dropped, so
// waiting there earns no head start.
INSTANTIATE_TEST_SUITE_P(Cases, PlaythroughAdvance,
                         ::testing::Values(AdvanceCase{"FullStaminaClearsTheCarry", 0, true, 170.0, 500.0, 0, 0.0},
                                           AdvanceCase{"WholePointsOnlyTheRestCarried", 5, false, 0.0, 400.0, 2, 40.0},
                                           AdvanceCase{"TheCarryCompletesAPoint", 5, false, 170.0, 10.0, 1, 0.0},
                                           AdvanceCase{"LessThanAPointGainsNothing", 5, false, 0.0, 179.0, 0, 179.0},
                                           AdvanceCase{"NeverPastTheMaximum", 20, false, 0.0, 180.0 * 500, 500, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The wait covers just the missing points: 12 - 5 = 7, and 7 * 180 = 1260 seconds, or 21 minutes.
// vclock counts seconds and wait_minutes counts minutes.
TEST_F(BotWorld, ACostOfTwelveWithFiveInHandWaitsSevenStaminaPoints) {
    Playthrough pt;
    data()["stamina"] = 5;
    ASSERT_TRUE(pt._wait_for_stamina(12));
    EXPECT_EQ(get_int(data(), "stamina"), 12);
    EXPECT_DOUBLE_EQ(pt.vclock, 7 * 180.0);
    EXPECT_DOUBLE_EQ(pt.wait_minutes, 21.0);
}

// Regeneration stops at the maximum, so such a wait could never end. The refusal must come before
// any time passes, which the two zero clocks show.
TEST_F(BotWorld, ACostAboveTheMaximumIsNeverWaitedFor) {
    Playthrough pt;
    data()["stamina"] = 0;
    EXPECT_FALSE(pt._wait_for_stamina(save().max_stamina() + 1));
    EXPECT_DOUBLE_EQ(pt.vclock, 0.0);
    EXPECT_DOUBLE_EQ(pt.wait_minutes, 0.0);
}

// --- The shot planner on a hand-built arena ------------------------------------------------------

class PlannerArena : public BattleWorld {
protected:
    // Two fixture enemies left and right of the shooter, far from the walls' rebounds.
    void SetUp() override {
        BattleWorld::SetUp();
        Record enemies = Record::array({Record{{"form", "slime_fire_1"}, {"x", 80}, {"y", 200}, {"hp", 100000}},
                                        Record{{"form", "slime_fire_1"}, {"x", 280}, {"y", 200}, {"hp", 100000}}});
        begin(one_wave(enemies), party_of({"slime_fire_1"}));
        // Shots are planned in the AIM state, and the checks on state and count must pass before
        // the pointers are taken from the list.
        ASSERT_EQ(battle->state, Battle::State::AIM);
        auto alive = battle->alive_enemies();
        ASSERT_EQ(alive.size(), 2u);
        left = alive[0];
        right = alive[1];
        unit = battle->active_unit();
        // A neutral start: a countdown of 5 is not urgent and an index of -1 leaves no weak point
        // open. A test then changes the one value it is about.
        for (BattleEnemy* e : alive) {
            e->timer = 5;
            e->weak_index = -1;
            e->weak_points.clear();
        }
    }
    Vec2 centre(const BattleEnemy* e) { return e->body->pos; }
    // The distance between the centres at which unit and enemy just touch.
    double reach(const BattleEnemy* e) { return e->body->radius + unit->radius(); }
    // A straight path passing the enemy's centre at a sideways distance.
    std::vector<Vec2> past(const BattleEnemy* e, double sideways) {
        Vec2 c = centre(e) + Vec2(sideways, 0);
        return {c + Vec2(0, -120), c + Vec2(0, 120)};
    }
    double score(const std::vector<Vec2>& path) { return Playthrough::_path_score(*battle, *unit, path); }
    // Scores the path of the direction the planner chose, predicted again with the planner's own
    // length. Tests can then judge a choice by its worth instead of by an exact angle.
    double best_score() {
        Vec2 d = Playthrough::_best_shot(*battle, *unit, *left);
        return score(battle->sim.predict_path(unit->body->pos, d, *unit->body, Playthrough::PLANNER_LENGTH, 2));
    }
    BattleEnemy* left = nullptr;
    BattleEnemy* right = nullptr;
    BattleUnit* unit = nullptr;
};

// One enemy on a straight path past it: what the path scores for the enemy's countdown, wounds and
// weak point, and for how close the path passes.
struct ScoreCase {
    const char* name;
    int timer;
    double hp_share;  // of its bar maximum
    int weak_index;   // -1 closed; 0 a weak point at its centre
    enum class From { Centre, Reach, UnitRadius } from;  // where the sideways distance is measured from
    double extra;     // added to it
    double score;
};

class PlannerScore : public PlannerArena, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(PlannerScore, WeighsWhatThePathTouches) {
    const ScoreCase& c = GetParam();
    left->timer = c.timer;
    // The cast drops the fraction of a hit point, so the share can be slightly off the row's
    // value. The tolerance of 1e-3 below leaves room for that.
    left->hp = static_cast<int64_t>(static_cast<double>(left->bar_max) * c.hp_share);
    // The weak point is present in all rows; weak_index alone decides whether it is open.
    left->weak_points = {Vec2(0, 0)};
    left->weak_index = c.weak_index;
    // Reach is the limit for touching the enemy, and the unit's radius is the base for touching a
    // weak point at its centre. The small extra puts the path just inside or just outside that
    // limit.
    double base = c.from == ScoreCase::From::Reach        ? reach(left)
                  : c.from == ScoreCase::From::UnitRadius ? unit->radius()
                                                          : 0.0;
    EXPECT_NEAR(score(past(left, base + c.extra)), c.score, 1e-3);
}

using From = ScoreCase::From;
// Touching an enemy is worth 1.3. A countdown of 1, 2 or 3 raises that to 5.0, 3.0 or 1.8, half of
// the hp lost adds 0.2 and an open weak point adds 0.6. The parts are summed: 5.0 + 0.2 + 0.6 =
// 5.8 in the last row. A weak point still counts 5 px beyond the unit's radius and no longer at 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlannerScore,
    ::testing::Values(ScoreCase{"UnhurtAndFarFromAttacking", 5, 1.0, -1, From::Centre, 0.0, 1.3},
                      ScoreCase{"AGrazeStillTouches", 5, 1.0, -1, From::Reach, -0.5, 1.3},
                      ScoreCase{"ANearMissScoresNothing", 5, 1.0, -1, From::Reach, 0.5, 0.0},
                      ScoreCase{"AttacksNextTurn", 1, 1.0, -1, From::Centre, 0.0, 5.0},
                      ScoreCase{"AttacksInTwoTurns", 2, 1.0, -1, From::Centre, 0.0, 3.0},
                      ScoreCase{"AttacksInThreeTurns", 3, 1.0, -1, From::Centre, 0.0, 1.8},
                      ScoreCase{"FourTurnsAwayIsNotUrgent", 4, 1.0, -1, From::Centre, 0.0, 1.3},
                      ScoreCase{"ACountdownOfZeroIsNotUrgent", 0, 1.0, -1, From::Centre, 0.0, 1.3},
                      ScoreCase{"HalfItsHpGoneAddsAFifth", 5, 0.5, -1, From::Centre, 0.0, 1.5},
                      ScoreCase{"OverTheWeakPoint", 5, 1.0, 0, From::Centre, 0.0, 1.9},
                      ScoreCase{"WithinSixOfTheWeakPoint", 5, 1.0, 0, From::UnitRadius, 5.0, 1.9},
                      ScoreCase{"TouchesTheEnemyButMissesThePoint", 5, 1.0, 0, From::UnitRadius, 7.0, 1.3},
                      ScoreCase{"AClosedWeakPointGivesNothing", 5, 1.0, -1, From::Centre, 0.0, 1.3},
                      ScoreCase{"EverythingAtOnce", 1, 0.5, 0, From::Centre, 0.0, 5.8}),
    [](const auto& info) { return std::string(info.param.name); });

// The path joins both centres, so it touches both enemies: 2 * 1.3 = 2.6.
TEST_F(PlannerArena, EachTouchedLivingEnemyCounts) {
    std::vector<Vec2> both = {centre(left), centre(right)};
    EXPECT_NEAR(score(both), 2.6, 1e-9);
    left->dead = true;
    EXPECT_NEAR(score(both), 1.3, 1e-9) << "a dead enemy counts for nothing";
}

// Two calm enemies together give 2.6, so a score of 5.0 is reached only by a path that touches the
// urgent one. Swapping the countdowns shows that the choice follows the urgency and not the side
// or the enemy passed in.
TEST_F(PlannerArena, ThePlannerTakesTheEnemyAboutToAttack) {
    right->timer = 1;
    EXPECT_GE(best_score(), 5.0);
    right->timer = 5;
    left->timer = 1;
    EXPECT_GE(best_score(), 5.0);
}

// Repeats the planner's sweep to find the expected direction. The strict comparison keeps the
// earliest of equal scores; with >= the last would win and the aim would differ. The angles, their
// offset of 0.05 and the path's length must agree with the planner's.
TEST_F(PlannerArena, OfEqualScoresTheFirstDirectionWins) {
    Vec2 got = Playthrough::_best_shot(*battle, *unit, *left);
    double best = -1.0;
    Vec2 first;
    for (int i = 0; i < Playthrough::PLANNER_DIRECTIONS; ++i) {
        double a = i * 2.0 * std::numbers::pi / Playthrough::PLANNER_DIRECTIONS + 0.05;
        Vec2 d(std::cos(a), std::sin(a));
        double s = Playthrough::_path_score(*battle, *unit,
                                            battle->sim.predict_path(unit->body->pos, d, *unit->body, 700.0, 2));
        if (s > best) {
            best = s;
            first = d;
        }
    }
    EXPECT_NEAR(got.x, first.x, 1e-9);
    EXPECT_NEAR(got.y, first.y, 1e-9);
}

// With both enemies dead no path scores, and the planner falls back to the enemy passed as its
// last argument. The result is a direction of length one, not a point to aim at.
TEST_F(PlannerArena, WithNothingToTouchItAimsStraightAtTheNearest) {
    for (BattleEnemy* e : battle->alive_enemies()) e->dead = true;
    Vec2 d = Playthrough::_best_shot(*battle, *unit, *right);
    Vec2 want = (right->body->pos - unit->body->pos).normalized();
    EXPECT_NEAR(d.x, want.x, 1e-9);
    EXPECT_NEAR(d.y, want.y, 1e-9);
}

// --- The box -------------------------------------------------------------------------------------

TEST_F(BotWorld, ThePartyFavoursTheElementThatBeatsTheThemeAndLeadsWithTheHighestTier) {
    // Same family shape in three elements at one level: only the element factor tells them apart.
    int64_t fire = add("drake_fire_1", 30);
    int64_t water = add("drake_water_1", 30);
    int64_t wood = add("drake_wood_1", 30);
    int64_t light = add("drake_light_1", 30);
    int64_t dark = add("drake_dark_1", 30);
    // Five drakes of one level compete for four places. Against wood, water has the factor 0.8,
    // fire 1.3 and the others 1.0, so water drops out.
    Playthrough::_pick_party("wood");  // fire beats wood, wood beats water
    std::vector<int64_t> d = deck();
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(std::count(d.begin(), d.end(), water), 0) << "the element the theme beats is left out";
    EXPECT_EQ(std::count(d.begin(), d.end(), fire), 1);
    (void)wood, (void)light, (void)dark;

    // A 5-star leader goes first even when it is weaker than the rest.
    int64_t strong_a = add("drake_fire_2", 80);
    int64_t strong_b = add("knight_fire_2", 80);
    int64_t strong_c = add("golem_wood_2", 80);
    int64_t leader = add("drake_fire_3", 1);
    // Without a theme the element carries no weight, which leaves strength and the leader's tier
    // to decide.
    Playthrough::_pick_party("");
    d = deck();
    ASSERT_EQ(d.size(), 4u);
    const GameData& g = gd();
    int first_tier = static_cast<int>(get_int(g.leader_skill(get_str(save().monster(d[0]), "form")), "tier"));
    // The order is checked through the tier of the leader skill: no card in the deck may have a
    // higher one than the first. The three cards of level 80 must be in the deck as well, so they
    // take three of the four places.
    for (int64_t uid : d)
        EXPECT_LE(get_int(g.leader_skill(get_str(save().monster(uid), "form")), "tier"), first_tier);
    EXPECT_EQ(std::count(d.begin(), d.end(), strong_a) + std::count(d.begin(), d.end(), strong_b) +
                  std::count(d.begin(), d.end(), strong_c),
              3);
    (void)leader;
}

struct FactorCase {
    const char* name;
    const char* element;
    const char* theme;
    double factor;
};

// Light and dark beat each other, so for that pair both the bonus and the penalty could apply; the
// expected 1.3 shows that the bonus wins.
class PlaythroughThemeFactor : public ::testing::TestWithParam<FactorCase> {};

TEST_P(PlaythroughThemeFactor, FavoursWhatBeatsTheTheme) {
    EXPECT_DOUBLE_EQ(Playthrough::_theme_factor(GetParam().element, GetParam().theme), GetParam().factor);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaythroughThemeFactor,
    ::testing::Values(FactorCase{"FireBeatsWood", "fire", "wood", 1.3},
                      FactorCase{"WaterIsBeatenByWood", "water", "wood", 0.8},
                      FactorCase{"LightIsNeutralToWood", "light", "wood", 1.0},
                      FactorCase{"TheSameElementIsNeutral", "fire", "fire", 1.0},
                      FactorCase{"LightAndDarkBeatEachOther", "light", "dark", 1.3},
                      FactorCase{"NoThemeNoFactor", "water", "", 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BotWorld, FodderIsLowStarMonstersOutsideTheDeckThatAreNotLockedOrKept) {
    int64_t in_deck = add("slime_fire_1", 1);
    save().deck() = Record::array({in_deck});
    int64_t two_star = add("chick_wood_1", 1);
    int64_t locked = add("pup_wood_1", 1);
    save().find_monster(locked)->operator[]("locked") = true;
    // Its level of 1 keeps it out of the strongest, so its stars alone protect it.
    int64_t four_star = add("drake_fire_1", 1);
    // Eight strong monsters are kept; a weak 3-star outside them is fodder.
    for (int i = 0; i < Playthrough::KEEP; ++i) add("drake_water_1", 50);
    int64_t weak_three = add("slime_water_1", 1);
    int64_t kept_three = -1;
    // The checks below rest on the catalog's star counts. If the catalog changes, the test stops
    // here instead of failing with a misleading result.
    ASSERT_EQ(gd().natural_stars("slime_water_1"), 3);
    ASSERT_LE(gd().natural_stars("chick_wood_1"), 2);
    std::vector<int64_t> f = Playthrough::_fodder();
    auto has = [&](int64_t uid) { return std::find(f.begin(), f.end(), uid) != f.end(); };
    EXPECT_FALSE(has(in_deck));
    EXPECT_FALSE(has(locked));
    EXPECT_FALSE(has(four_star));
    EXPECT_TRUE(has(two_star));
    EXPECT_TRUE(has(weak_three));
    (void)kept_three;
}

// The same form as the weak 3-star above, but at level 60 it belongs to the kept ones. For a
// 3-star, then, the rank in the box decides and not the stars alone.
TEST_F(BotWorld, AThreeStarAmongTheKeptIsNoFodder) {
    int64_t three = add("slime_water_1", 60);
    std::vector<int64_t> f = Playthrough::_fodder();
    EXPECT_EQ(std::count(f.begin(), f.end(), three), 0);
}

TEST_F(BotWorld, PowerUpFeedsTheLowestLevelAndEvolvesAMaxedMonster) {
    int64_t low = add("drake_fire_1", 1);
    int64_t high = add("knight_fire_1", 30);
    // The higher level stands first in the deck, so feeding in deck order would give itself away.
    save().deck() = Record::array({high, low});
    save().add_item("exp_m", 4);
    Playthrough::_power_up();
    EXPECT_GT(get_int(save().monster(low), "level"), 1);
    EXPECT_EQ(save().item_count("exp_m"), 0) << "the shares use every item held";

    int64_t maxed = add("slime_fire_1", 40);
    // The deck is replaced, so the second run deals with the maxed monster alone. Evolution
    // changes the form and keeps the uid, which is why the same uid is looked up afterwards.
    save().deck() = Record::array({maxed});
    save().add_item("shard_fire_s", 5);
    data()["gold"] = 100000;
    Playthrough::_power_up();
    EXPECT_EQ(get_str(save().monster(maxed), "form"), "slime_fire_2");
}

// --- The grind target ----------------------------------------------------------------------------

TEST_F(BotWorld, TheGrindTargetFarmsTheShardsTheNextEvolutionLacks) {
    // One deck is asked about repeatedly while the save changes, so the order of the steps
    // matters: each expected target rests on the quests cleared and the shards held so far.
    Record track = Playthrough::track_quests("normal");
    Record fallback = track[0];
    int64_t maxed = add("slime_water_1", 40);  // needs water shards (small) to evolve
    save().deck() = Record::array({maxed});

    // No cleared quest of the theme: the fallback.
    EXPECT_EQ(get_str(Playthrough::_grind_target(fallback, track), "id"), get_str(fallback, "id"));

    // The last cleared quest of the monster's element.
    std::string last_water;
    for (const Record& q : track)
        if (get_str(q, "theme") == "water" && get_int(q, "level") < 14) {
            clear(get_str(q, "id"));
            last_water = get_str(q, "id");
        }
    ASSERT_FALSE(last_water.empty());
    EXPECT_EQ(get_str(Playthrough::_grind_target(fallback, track), "id"), last_water);

    // Enough shards in hand: nothing to farm.
    save().add_item("shard_water_s", 5);
    EXPECT_EQ(get_str(Playthrough::_grind_target(fallback, track), "id"), get_str(fallback, "id"));

    // With the daily quests open, the shard mine of the element.
    save().add_item("shard_water_s", -5);
    data()["seen_features"] = Record{{"daily", true}};
    Record daily = Playthrough::_grind_target(fallback, track);
    EXPECT_EQ(get_str(daily, "id"), "daily_shard_normal");
    EXPECT_EQ(get_str(daily, "theme"), "water");
    // The default of true makes a missing field fail: the target must carry an explicit false, so
    // that the mine keeps the chosen element, water.
    EXPECT_FALSE(get_bool(daily, "element_of_day", true));
}

TEST_F(BotWorld, LargeShardsAreNotFarmedOnNormalQuestsButPrismsAre) {
    int64_t maxed = add("slime_water_2", 60);  // tier 2: large water shards and a prism
    save().deck() = Record::array({maxed});
    const Record& hard = gd().quests["story_tidal_3_hard"];
    const Record& normal = gd().quests["story_tidal_3_normal"];
    ASSERT_EQ(get_str(hard, "theme"), "water");
    ASSERT_EQ(get_str(normal, "theme"), "water");
    // Both quests count as cleared, so the difficulty is what sets them apart.
    clear("story_tidal_3_hard");
    clear("story_tidal_3_normal");
    Record fallback = gd().quests["story_verdant_1_normal"];
    // The shards skip the later normal quest for the hard one.
    EXPECT_EQ(get_str(Playthrough::_grind_target(fallback, Record::array({hard, normal})), "id"), "story_tidal_3_hard");
    // With the shards in hand the prism is still farmed, on any difficulty.
    save().add_item("shard_water_l", 50);
    EXPECT_EQ(get_str(Playthrough::_grind_target(fallback, Record::array({hard, normal})), "id"), "story_tidal_3_normal");
}

TEST_F(BotWorld, TheTrackIsItsDifficultysStoryQuestsByLevelThenIndex) {
    Record track = Playthrough::track_quests("hard");
    ASSERT_FALSE(track.empty());
    for (size_t i = 0; i < track.size(); ++i) {
        EXPECT_EQ(get_str(track[i], "difficulty"), "hard");
        EXPECT_EQ(get_str(track[i], "kind", "story"), "story");
        if (i == 0) continue;
        // Level decides first and index breaks ties, as pairs compare by their first member before
        // the second. Comparing neighbours is enough to prove the order of the whole track.
        auto key = [](const Record& q) { return std::make_pair(get_int(q, "level"), get_int(q, "index")); };
        EXPECT_LE(key(track[i - 1]), key(track[i])) << get_str(track[i], "id");
    }
}

// Each quest of a track needs the one before it: the level order never puts a quest before the
// quest it requires, or the play-through would stop at a lock a player never meets.
TEST_F(BotWorld, EveryTrackOrdersEachQuestAfterTheQuestItRequires) {
    for (const char* d : {"normal", "hard", "extreme"}) {
        Record track = Playthrough::track_quests(d);
        std::set<std::string> seen;
        for (const Record& q : track) {
            std::string req = get_str(q, "requires");
            // A requirement from another difficulty is skipped, because that quest is not part of
            // this track and could never have been seen.
            if (!req.empty() && get_str(gd().quests[req], "difficulty") == d) {
                EXPECT_TRUE(seen.count(req)) << get_str(q, "id") << " comes before " << req;
            }
            // Added after the check, so that a quest naming itself as its requirement would fail.
            seen.insert(get_str(q, "id"));
        }
    }
}

// Without options the three tracks run from normal to extreme; the option replaces that list
// instead of adding to it.
TEST_F(BotWorld, OptionsPickTheStarterAndTheTracks) {
    Playthrough pt;
    pt.read_options(DevOptions(Args({"--starter=2", "--tracks=hard"})));
    EXPECT_EQ(pt.starter, 2);
    EXPECT_EQ(pt.tracks, std::vector<std::string>{"hard"});
    Playthrough plain;
    plain.read_options(DevOptions(Args()));
    EXPECT_EQ(plain.tracks, (std::vector<std::string>{"normal", "hard", "extreme"}));
}

struct StarterCase {
    const char* name;
    const char* arg;
    int starter;
    bool logged;
};

class PlaythroughStarter : public BotWorld, public ::testing::WithParamInterface<StarterCase> {};

TEST_P(PlaythroughStarter, IsOneOfTheStartersAndABadOneIsLogged) {
    Playthrough pt;
    pt.read_options(DevOptions(Args({GetParam().arg})));
    EXPECT_EQ(pt.starter, GetParam().starter);
    EXPECT_EQ(logged("starter"), GetParam().logged);
}

// The starters are numbered 0 to 2. A number outside is moved to the nearer end, 7 to 2 and -1 to
// 0, and text that is no number gives 0. Those three cases leave a log entry, while a valid choice
// must leave none.
INSTANTIATE_TEST_SUITE_P(Cases, PlaythroughStarter,
                         ::testing::Values(StarterCase{"TheLast", "--starter=2", 2, false},
                                           StarterCase{"PastTheLast", "--starter=7", 2, true},
                                           StarterCase{"BelowTheFirst", "--starter=-1", 0, true},
                                           StarterCase{"NotANumber", "--starter=x", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt::testing
