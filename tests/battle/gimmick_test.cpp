// Hazards, panels and items against a real battle: each wave's hazards are placed by the wave start,
// the monster is launched, and sensor contacts are handed to the battle as the physics reports them,
// so each rule is checked on the party, the shot and the hazard itself.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/battle_walls.h"
#include "battle/battle_world.h"
#include "battle/gimmick.h"

namespace vt::testing {
namespace {

class GimmickTest : public BattleWorld {
protected:
    // One wave with a tough enemy far up and the given hazards; the party HP pool is set to 20000.
    Battle* arena_with(Record gimmicks, std::initializer_list<const char*> forms = {"slime_fire_1"},
                       Record extra = Record::object()) {
        Record enemy = {{"form", "slime_water_1"}, {"x", 180}, {"y", 60}, {"hp", 1000000000}, {"atk", 1}};
        Record wave = extra;
        wave["gimmicks"] = std::move(gimmicks);
        Battle* b = begin(one_wave(Record::array({enemy}), wave), party_of(forms));
        b->team_max_hp = 20000;
        b->team_hp = 20000;
        return b;
    }
    BattleGimmick* first_of(const std::string& type) {
        for (auto& g : battle->gimmicks)
            if (g && g->type == type) return g.get();
        return nullptr;
    }
    // Launches the active unit upward (nothing has been stepped yet, so the shot is still whole).
    BattleUnit* launch_with(std::initializer_list<const char*> abilities) {
        BattleUnit* u = battle->active_unit();
        for (const char* a : abilities) u->abilities.emplace_back(a);
        battle->launch(Vec2(0, -1), 0.0);
        return u;
    }
    void enter(BattleUnit* u, BattleGimmick* g) {
        ASSERT_TRUE(g && g->body);
        battle->_on_sensor(SimEvent::contact(SimEventType::Sensor, u->body, g->body, g->center(), Vec2(0, 1)));
    }
    static Record at(const char* type, double x, double y, Record extra = Record::object()) {
        Record g = extra;
        g["type"] = type;
        g["x"] = x;
        g["y"] = y;
        return g;
    }
};

TEST_F(GimmickTest, MinesByTheMoversAbility) {
    struct Case {
        const char* name;
        const char* ability;
        int64_t damage;
        int64_t party_loss;
        bool used;
        int held;
    };
    const Case cases[] = {
        {"a small mine deals 5 percent of the party maximum", "", 400, 1000, true, 0},
        {"a big mine deals its own damage", "", 2000, 2000, true, 0},
        {"flight crosses it and it stays", "flight", 2000, 0, false, 0},
        {"the sweeper collects it", "mine_sweeper", 2000, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arena_with(Record::array({at("mine", 180, 300, {{"damage", c.damage}})}));
        BattleUnit* u = launch_with({});
        if (*c.ability) u->abilities.emplace_back(c.ability);
        BattleGimmick* mine = first_of("mine");
        enter(u, mine);
        EXPECT_EQ(battle->team_hp, 20000 - c.party_loss);
        EXPECT_EQ(mine->used, c.used);
        EXPECT_EQ(mine->body->alive, !c.used);
        EXPECT_EQ(battle->_mines_held, c.held);
    }
}

TEST_F(GimmickTest, SweeperHoldsAtMostFourMinesAndInvincibilityBlocksTheBlast) {
    Record five = Record::array();
    for (int i = 0; i < 5; ++i) five.push_back(at("mine", 40 + 60 * i, 300));
    arena_with(five);
    BattleUnit* u = launch_with({"mine_sweeper"});
    for (auto& g : std::vector<NodeRef<BattleGimmick>>(battle->gimmicks)) enter(u, g.get());
    EXPECT_EQ(battle->_mines_held, 4);

    arena_with(Record::array({at("mine", 180, 300, {{"damage", 3000}})}));
    battle->invincible_turns = 1;
    u = launch_with({});
    enter(u, first_of("mine"));
    EXPECT_EQ(battle->team_hp, 20000) << "no damage while invincible";
    EXPECT_TRUE(first_of("mine") == nullptr || first_of("mine")->used);
}

TEST_F(GimmickTest, HexCircleSparesCountersWardAndTheAlreadyHexed) {
    struct Case {
        const char* name;
        const char* ability;
        bool ward;
        int hexed_before;
        int chick_after;
        double buff_factor;
    };
    const Case cases[] = {
        {"a plain monster is hexed for two turns at a third of its attack", "", false, 0, 2, 0.33},
        {"anti-hex is never hexed", "anti_hex", false, 0, 0, 1.0},
        {"the ward sigil protects", "", true, 0, 0, 1.0},
        {"an already hexed monster is not hexed anew", "", false, 1, 1, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arena_with(Record::array({at("hex", 180, 300)}));
        BattleUnit* u = launch_with({});
        if (*c.ability) u->abilities.emplace_back(c.ability);
        u->ward = c.ward;
        u->chick_turns = c.hexed_before;
        double before = u->buff_atk;
        enter(u, first_of("hex"));
        EXPECT_EQ(u->chick_turns, c.chick_after);
        EXPECT_DOUBLE_EQ(u->buff_atk, before * c.buff_factor);
        EXPECT_FALSE(first_of("hex")->used) << "the circle stays";
    }
}

TEST_F(GimmickTest, SpeedPanelBoostsOncePerShotAndSlowPanelOnEveryEntry) {
    arena_with(Record::array({at("speed_up", 100, 300), at("slow", 260, 300)}));
    BattleUnit* u = launch_with({});
    double v0 = u->body->vel.length();
    enter(u, first_of("speed_up"));
    enter(u, first_of("speed_up"));
    EXPECT_NEAR(u->body->vel.length(), v0 * 1.4, 1e-9);
    enter(u, first_of("slow"));
    enter(u, first_of("slow"));
    EXPECT_NEAR(u->body->vel.length(), v0 * 1.4 * 0.6 * 0.6, 1e-9);

    // Anti-slow ignores the slow panel; the speed panel never goes past the physics' cap.
    arena_with(Record::array({at("speed_up", 100, 300), at("slow", 260, 300)}));
    u = launch_with({"anti_slow"});
    u->body->vel = Vec2(0, -1500);
    enter(u, first_of("slow"));
    EXPECT_NEAR(u->body->vel.length(), 1500, 1e-9);
    enter(u, first_of("speed_up"));
    EXPECT_NEAR(u->body->vel.length(), BattleSim::MAX_SPEED, 1e-9);
}

TEST_F(GimmickTest, HealsAndItems) {
    arena_with(Record::array({at("heal_panel", 60, 300), at("heart", 120, 300), at("sword", 180, 300),
                              at("hourglass", 240, 300), at("guide", 300, 300)}),
               {"slime_fire_1", "slime_fire_3"});
    battle->team_hp = 10000;
    BattleUnit* u = launch_with({});
    enter(u, first_of("heal_panel"));
    enter(u, first_of("heal_panel"));
    EXPECT_EQ(battle->team_hp, 12000) << "5 percent on every entry";
    BattleGimmick* heart = first_of("heart");
    enter(u, heart);
    EXPECT_EQ(battle->team_hp, 16000) << "20 percent";
    EXPECT_TRUE(heart->used);

    enter(u, first_of("sword"));
    EXPECT_TRUE(u->sword_ready);
    enter(u, first_of("guide"));
    EXPECT_EQ(u->guide_turns, 3);

    // Hourglass: every unit's charge drops by 3; a charged tier-3 unit's second stage instead.
    BattleUnit* other = battle->units[1];
    u->ss_charge = 5;
    other->ss_charge = 0;
    other->ss_stage2 = 4;
    enter(u, first_of("hourglass"));
    EXPECT_EQ(u->ss_charge, 2);
    EXPECT_EQ(other->ss_charge, 0);
    EXPECT_EQ(other->ss_stage2, 1);
    for (const char* kind : {"heart", "sword", "hourglass", "guide"}) {
        BattleGimmick* g = first_of(kind);
        EXPECT_TRUE(g == nullptr || g->used) << kind << " is used up";
    }
}

TEST_F(GimmickTest, GravityEntryDragExitAndAntiGravity) {
    arena_with(Record::array({at("gravity", 180, 300, {{"r", 40}})}));
    BattleUnit* u = launch_with({});
    u->body->pos = battle->arena.position + Vec2(180, 300);
    double v0 = u->body->vel.length();
    battle->_apply_gravity(BattleSim::TICK_DT);
    EXPECT_NEAR(u->body->vel.length(), v0 * std::exp(-3.2 / 60.0), 1e-9) << "slowed while inside";
    // Just outside: radius + half the body radius, no longer inside.
    u->body->pos = battle->arena.position + Vec2(180 + 40 + 8 + 0.5, 300);
    double v1 = u->body->vel.length();
    battle->_apply_gravity(BattleSim::TICK_DT);
    EXPECT_DOUBLE_EQ(u->body->vel.length(), v1);

    arena_with(Record::array({at("gravity", 180, 300, {{"r", 40}})}));
    u = launch_with({"anti_gravity"});
    v0 = u->body->vel.length();
    Vec2 in = battle->arena.position + Vec2(180, 300), out = in + Vec2(0, 100);
    for (Vec2 p : {in, in, out, in}) {
        u->body->pos = p;
        battle->_apply_gravity(BattleSim::TICK_DT);
    }
    EXPECT_NEAR(u->body->vel.length(), v0 * 1.1, 1e-9) << "one boost per field per shot, no drag";
}

TEST_F(GimmickTest, WindPullsToFourPixelsAndPushesAgainstTheWall) {
    struct Case {
        const char* name;
        bool pull;
        Vec2 turbine;  // arena coordinates; the first unit stands at (60, 408)
        const char* ability;
        Vec2 expected;
    };
    // The unit's centre is 60 px from the left wall and 60 px above the bottom.
    const Case cases[] = {
        {"a far pulling turbine moves the unit 60 px toward it", true, {60, 200}, "", {60, 348}},
        {"a near pulling turbine stops 4 px from its edge", true, {60, 370}, "", {60, 370 + 14 + 16 + 4}},
        {"a pulling turbine moves a too-close unit back out to 4 px", true, {60, 390}, "", {60, 390 + 34}},
        {"a pushing turbine moves it 60 px away, held inside the arena", false, {100, 408}, "", {16, 408}},
        {"anti-wind is never moved", true, {60, 200}, "anti_wind", {60, 408}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record wind = at("wind", c.turbine.x, c.turbine.y, {{"pull", c.pull}});
        Battle* b = arena_with(Record::array({}));
        BattleUnit* u = b->active_unit();
        if (*c.ability) u->abilities.emplace_back(c.ability);
        b->spawn_gimmick(wind);
        bool done = false;
        auto run = [](Battle* b, BattleUnit* u, bool* flag) -> Task<void> {
            co_await b->_apply_wind(u);
            *flag = true;
        };
        b->spawn(run(b, u, &done));
        run_until([&] { return done; }, 120);
        ASSERT_TRUE(done);
        Vec2 got = u->body->pos - b->arena.position;
        EXPECT_NEAR(got.x, c.expected.x, 1e-6);
        EXPECT_NEAR(got.y, c.expected.y, 1e-6);
        EXPECT_EQ(u->position(), u->body->pos) << "the unit moves with its body";
    }
}

TEST_F(GimmickTest, WarpPicksAnExitByOneDrawAndPlacesTheShotBeyondIt) {
    arena_with(Record::array({at("warp", 60, 200), at("warp", 300, 100), at("warp", 300, 300)}));
    BattleUnit* u = launch_with({});
    BattleRng copy = battle->rng;
    uint64_t draws = battle->rng.draw_count();
    std::vector<BattleGimmick*> warps;
    for (auto& g : battle->gimmicks) warps.push_back(g.get());
    Vec2 vel = u->body->vel;
    enter(u, warps[0]);
    EXPECT_EQ(battle->rng.draw_count(), draws + 1);
    BattleGimmick* exit = warps[1 + static_cast<size_t>(copy.randi_mod(2))];
    Vec2 want = exit->center() + vel.normalized() * (exit->radius + u->body->radius + 2);
    EXPECT_NEAR(u->body->pos.distance_to(want), 0.0, 1e-9);
    EXPECT_EQ(u->body->vel, vel) << "velocity unchanged";
    EXPECT_TRUE(u->body->touching.has(exit->body->id)) << "no second warp straight back";

    // A lone warp does nothing; anti-warp counts the warp and stays.
    arena_with(Record::array({at("warp", 60, 200)}));
    u = launch_with({});
    Vec2 pos = u->body->pos;
    draws = battle->rng.draw_count();
    enter(u, first_of("warp"));
    EXPECT_EQ(u->body->pos, pos);
    EXPECT_EQ(battle->rng.draw_count(), draws);
    arena_with(Record::array({at("warp", 60, 200), at("warp", 300, 100)}));
    u = launch_with({"anti_warp"});
    pos = u->body->pos;
    enter(u, first_of("warp"));
    EXPECT_EQ(u->body->pos, pos);
    EXPECT_EQ(battle->_warps, 1);
}

TEST_F(GimmickTest, ClipLaserEndsAtTheNearestBarrierAhead) {
    struct Case {
        const char* name;
        Record barriers;
        Vec2 a, b;  // arena coordinates
        Vec2 end;
    };
    const Case cases[] = {
        {"no barrier: the beam reaches its end", Record::array(), {180, 400}, {180, 0}, {180, 0}},
        {"a barrier on the way cuts the beam at its rim", Record::array({at("laser_barrier", 180, 200, {{"r", 16}})}),
         {180, 400}, {180, 0}, {180, 216}},
        {"of two barriers the nearer one counts",
         Record::array({at("laser_barrier", 180, 100, {{"r", 16}}), at("laser_barrier", 180, 300, {{"r", 20}})}),
         {180, 400}, {180, 0}, {180, 320}},
        {"a barrier behind the origin is ignored", Record::array({at("laser_barrier", 180, 450, {{"r", 16}})}),
         {180, 400}, {180, 0}, {180, 0}},
        {"a barrier beside the beam is ignored", Record::array({at("laser_barrier", 240, 200, {{"r", 16}})}),
         {180, 400}, {180, 0}, {180, 0}},
        {"a barrier beyond the end is ignored", Record::array({at("laser_barrier", 180, 50, {{"r", 16}})}),
         {180, 400}, {180, 200}, {180, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Battle* b = arena_with(c.barriers);
        Vec2 o = b->arena.position;
        Vec2 end = b->clip_laser(o + c.a, o + c.b) - o;
        EXPECT_NEAR(end.x, c.end.x, 1e-9);
        EXPECT_NEAR(end.y, c.end.y, 1e-9);
    }
}

TEST_F(GimmickTest, BodiesByKind) {
    struct Case {
        const char* kind;
        bool has_body;
        BodyKind body_kind;
        BlockStops stops;
        double radius;
    };
    const Case cases[] = {
        {"gravity", false, BodyKind::Sensor, BlockStops::All, 46},
        {"wind", false, BodyKind::Sensor, BlockStops::All, 14},
        {"laser_barrier", false, BodyKind::Sensor, BlockStops::All, 16},
        {"block", true, BodyKind::Block, BlockStops::All, 18},
        {"bounce_block", true, BodyKind::Block, BlockStops::Bounce, 15},
        {"pierce_block", true, BodyKind::Block, BlockStops::Pierce, 15},
        {"mine", true, BodyKind::Sensor, BlockStops::All, 9},
        {"heart", true, BodyKind::Sensor, BlockStops::All, 9},
        {"mystery_kind", true, BodyKind::Sensor, BlockStops::All, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        BattleGimmick g;
        g.setup(Record{{"type", c.kind}, {"x", 10}, {"y", 20}}, Rect2(0, 36, 360, 468));
        EXPECT_DOUBLE_EQ(g.radius, c.radius);
        EXPECT_EQ(g.center(), Vec2(10, 56));
        SimBodyPtr b = g.make_body();
        ASSERT_EQ(b != nullptr, c.has_body);
        if (!b) continue;
        EXPECT_EQ(b->kind, c.body_kind);
        EXPECT_EQ(b->sensor, c.body_kind == BodyKind::Sensor);
        if (c.body_kind == BodyKind::Block) {
            EXPECT_EQ(b->stops, c.stops);
        }
        EXPECT_EQ(b->data_as<BattleGimmick>(), &g);
    }
}

TEST_F(GimmickTest, AHazardRidingAnEnemyFollowsItAndGoesWithIt) {
    Record enemies = Record::array({Record{{"form", "slime_water_1"}, {"x", 100}, {"y", 100}, {"hp", 10}},
                                    Record{{"form", "slime_water_1"}, {"x", 260}, {"y", 100}, {"hp", 1000000}}});
    Record wave = {{"gimmicks", Record::array({at("laser_barrier", 0, 0, {{"enemy", 0}}),
                                               at("hex", 180, 300, {{"enemy", 7}})})}};
    Battle* b = begin(one_wave(enemies, wave), party_of({"slime_fire_1"}));
    BattleGimmick* rider = first_of("laser_barrier");
    BattleGimmick* stray = first_of("hex");
    BattleEnemy* e = b->enemies[0].get();
    EXPECT_DOUBLE_EQ(rider->radius, e->radius + 26) << "at least the enemy's radius + 26";
    EXPECT_EQ(rider->center(), e->body->pos);
    EXPECT_EQ(stray->center(), b->arena.position + Vec2(180, 300)) << "an index beyond the list is ignored";
    e->take_damage(100);
    tree->step(1.0 / 60);
    b->_prune_gimmicks();
    EXPECT_EQ(first_of("laser_barrier"), nullptr) << "gone with its enemy";
    EXPECT_NE(first_of("hex"), nullptr);
}

TEST_F(GimmickTest, DamagingWallSidesRunCornerToCorner) {
    Rect2 arena(0, 36, 360, 468);
    auto sides = BattleWalls::sides_of(Record{{"left", 10}, {"top", 5}, {"right", 1}, {"bottom", 2}}, arena);
    ASSERT_EQ(sides.size(), 4u);
    EXPECT_EQ(sides[0].a, Vec2(0, 36));
    EXPECT_EQ(sides[0].b, Vec2(0, 504));
    EXPECT_EQ(sides[0].inward, Vec2(1, 0));
    EXPECT_EQ(sides[1].a, Vec2(0, 36));
    EXPECT_EQ(sides[1].b, Vec2(360, 36));
    EXPECT_EQ(sides[1].inward, Vec2(0, 1));
    EXPECT_EQ(sides[2].a, Vec2(360, 36));
    EXPECT_EQ(sides[2].inward, Vec2(-1, 0));
    EXPECT_EQ(sides[3].a, Vec2(0, 504));
    EXPECT_EQ(sides[3].inward, Vec2(0, -1));

    // The view follows each wave: embers while walls burn, none without.
    Battle* b = arena_with(Record::array(), {"slime_fire_1"}, {{"damage_walls", {{"left", 300}}}});
    ASSERT_TRUE(b->walls_view);
    EXPECT_EQ(b->walls_view->sides().size(), 1u);
    run_until([&] { return !b->walls_view->embers().empty(); }, 60);
    EXPECT_FALSE(b->walls_view->embers().empty());
    b->walls_view->set_walls(Record::object(), b->arena);
    tree->step(1.0 / 60);
    EXPECT_TRUE(b->walls_view->embers().empty());
}

TEST_F(GimmickTest, DroppedItemsArePickedUpByTheNextShot) {
    // A shot straight through a heart placed on its path heals the party through the real physics.
    arena_with(Record::array());
    battle->team_hp = 5000;
    BattleUnit* u = battle->active_unit();
    Vec2 rel = u->body->pos - battle->arena.position + Vec2(0, -80);
    battle->spawn_gimmick(Record{{"type", "heart"}, {"x", rel.x}, {"y", rel.y}});
    battle->launch(Vec2(0, -1), 0.0);
    run_until([&] { return battle->state == Battle::State::AIM || !results.empty(); });
    EXPECT_EQ(battle->team_hp, 5000 + 4000);
    EXPECT_EQ(first_of("heart"), nullptr);
}

}  // namespace
}  // namespace vt::testing
