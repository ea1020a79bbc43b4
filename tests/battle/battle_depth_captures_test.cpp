// Captures of the battle's depth on the shipped catalog and art, in English, Chinese and Korean, for a
// person to look at (the pictures are not compared): every ally combo mid-effect, every strike shot
// during its cut-in and once it fires, and every hazard, panel and item at rest and as the flying
// monster meets it. The files land in the build folder's tools/out/depth/<language>.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/combos.h"
#include "battle/gimmick.h"
#include "battle/shipped_battle_world.h"
#include "services/coach.h"
#include "services/lang.h"

namespace vt::testing {
namespace {

constexpr int64_t TOUGH = 100000000;
const char* const LANGS[] = {"en", "zh", "ko"};

// One form of the shipped catalog for each kind, so each capture shows a monster that has it.
struct KindForm {
    const char* kind;
    const char* form;
};
// "atk_up" and "ss_pulse" come only as second combos: their monsters fire a first combo with them.
constexpr KindForm COMBO_FORMS[] = {
    {"blast", "pup_water_3"},
    {"volatile_blast", "beast_fire_3"},
    {"laser_1way", "beetle_wood_3"},
    {"laser_cross", "bird_light_3"},
    {"laser_8way", "knight_dark_3"},
    {"homing", "chick_fire_3"},
    {"homing_pierce", "spirit_water_3"},
    {"lockon_wave", "seraph_light_3"},
    {"energy_circle", "golem_wood_3"},
    {"frost_nova", "treant_water_3"},
    {"meteor", "crab_fire_3"},
    {"chain_lightning", "mage_light_3"},
    {"spread", "pirate_dark_3"},
    {"heal_bullet", "frog_wood_3"},
    {"atk_up", "beast_fire_3"},
    {"ss_pulse", "beast_dark_3"},
};
constexpr KindForm STRIKE_FORMS[] = {
    {"power_surge", "drake_fire_4"},   {"hyper_speed", "chick_fire_3"},
    {"aegis_charge", "knight_fire_4"}, {"rally", "treant_fire_4"},
    {"barrage", "pirate_fire_3"},      {"giant_form", "golem_fire_4"},
    {"phase_shift", "spirit_fire_3"},  {"weakpoint_hunter", "dragon_fire_4"},
    {"meteor_rain", "mage_fire_3"},    {"chain_command", "seraph_fire_4"},
    {"bash_followup", "beast_fire_3"},
};

class DepthCaptures : public ShippedBattleWorld {
protected:
    // A fresh battle in the language (texts translate when they are set), waiting for the first aim.
    Battle* open(const Record& quest, const Record& party, const char* code) {
        start();
        singleton<Lang>()->apply(code, false);
        singleton<Coach>()->enabled = false;
        data()["cleared"]["tut_3"] = 1;  // the tutorial is over: the gauge shows
        results.clear();
        auto fresh = std::make_unique<Battle>();
        fresh->configure(quest, party, Record::object(), 5);
        battle = tree->root()->add_child(std::move(fresh));
        EXPECT_TRUE(run_until([&] { return battle->state == Battle::State::AIM; }));
        return battle;
    }
    // Frames of 1/60 s, real time included so hitstops end.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            fake_clock.advance(1.0 / 60);
            tree->step(1.0 / 60);
        }
    }
    void shoot(const std::string& group, const std::string& name) {
        window.draw(tree->root());
        std::string dir =
            std::string(VANTARO_BUILD_DIR) + "/tools/out/depth/" + singleton<Lang>()->code + "/" + group;
        make_dirs(dir);
        EXPECT_TRUE(window.save_frame(dir + "/" + name + ".png")) << name;
    }
    static Record enemy(double x, double y, const char* form = "slime_water_1") {
        return Record{{"form", form}, {"x", x}, {"y", y}, {"hp", TOUGH}, {"atk", 1}, {"timer", 9}};
    }
    // Four enemies over the upper arena.
    static Record four_enemies() {
        return Record::array({enemy(80, 110, "wolf_wood_3"), enemy(280, 110, "golem_dark_3"),
                              enemy(180, 200, "drake_light_3"), enemy(110, 290, "serpent_water_3")});
    }
    static Record party(const char* first, const char* second = "pup_water_3") {
        Record p = Record::array();
        for (const char* f : {first, second, "frog_water_3", "chick_wood_3"})
            p.push_back(Record{{"form", f}, {"level", 60}});
        return p;
    }
};

TEST_F(DepthCaptures, EveryComboMidEffect) {
    for (const char* code : LANGS)
        for (const KindForm& k : COMBO_FORMS) {
            SCOPED_TRACE(std::string(code) + " " + k.kind);
            Record quest = one_wave(four_enemies());
            // The ally with the combo stands second; the shot flies off to the right.
            Battle* b = open(quest, party("pup_fire_3", k.form), code);
            b->team_hp = b->team_max_hp / 2;  // room for a heal to show
            ASSERT_EQ(b->state, Battle::State::AIM);
            BattleUnit* ally = b->units[1];
            ASSERT_TRUE(get_str(ally->combo, "type") == k.kind || get_str(ally->sub_combo, "type") == k.kind)
                << k.form << " has no " << k.kind;
            b->launch(Vec2(0.8, -1).normalized(), 0.5);
            frames(4);
            b->trigger_combo(ally);
            frames(10);
            shoot("combos", k.kind);
        }
}

TEST_F(DepthCaptures, EveryStrikeShotInItsCutInAndOnceFired) {
    for (const char* code : LANGS)
        for (const KindForm& k : STRIKE_FORMS) {
            SCOPED_TRACE(std::string(code) + " " + k.kind);
            Battle* b = open(one_wave(four_enemies()), party(k.form), code);
            ASSERT_EQ(b->state, Battle::State::AIM);
            BattleUnit* u = b->units[0];
            ASSERT_EQ(get_str(u->ss, "type"), k.kind) << k.form << " has another strike shot";
            u->ss_charge = 0;
            u->ss_stage2 = 0;                 // the second stage, for the " +" of the banner
            b->team_hp = b->team_max_hp / 2;  // room for the rally's heal to show
            b->toggle_ss();
            b->launch(Vec2(0.35, -1).normalized(), 0.97);
            frames(22);
            shoot("strike", std::string(k.kind) + "_1_cutin");
            ASSERT_TRUE(run_until([&] { return b->state == Battle::State::MOVING; }, 300));
            frames(k.kind == std::string("meteor_rain") || k.kind == std::string("barrage") ? 24 : 8);
            shoot("strike", std::string(k.kind) + "_2_fired");
        }
}

TEST_F(DepthCaptures, EveryHazardAtRestAndWhenMet) {
    // Where the flying monster meets each: the kinds that stop or carry it stand in its path.
    struct Scene {
        const char* name;
        Record gimmicks;
        Record walls;
    };
    auto one = [](const char* kind, Record extra = Record::object()) {
        Record g = {{"type", kind}, {"x", 100}, {"y", 250}};
        for (auto it = extra.begin(); it != extra.end(); ++it) g[it.key()] = it.value();
        return Record::array({g});
    };
    std::vector<Scene> scenes;
    for (const BattleGimmick::Kind& k : BattleGimmick::KINDS) {
        std::string kind = k.key;
        if (kind == "warp")
            scenes.push_back({k.key,
                              Record::array({Record{{"type", "warp"}, {"x", 100}, {"y", 250}},
                                             Record{{"type", "warp"}, {"x", 280}, {"y", 170}}}),
                              Record::object()});
        else if (kind == "mine")
            scenes.push_back({k.key, one(k.key, Record{{"damage", 800}}), Record::object()});
        else if (kind == "laser_barrier")  // across the second monster's upward beam
            scenes.push_back({k.key, one(k.key, Record{{"x", 140}}), Record::object()});
        else if (kind == "wind")
            scenes.push_back(
                {k.key, one(k.key, Record{{"x", 200}, {"y", 300}, {"pull", false}}), Record::object()});
        else
            scenes.push_back({k.key, one(k.key), Record::object()});
    }
    scenes.push_back({"damage_wall", Record::array(), Record{{"left", 900}, {"top", 900}}});
    for (const char* code : LANGS)
        for (const Scene& s : scenes) {
            SCOPED_TRACE(std::string(code) + " " + s.name);
            Record extra = {{"gimmicks", s.gimmicks}};
            if (!s.walls.empty()) extra["damage_walls"] = s.walls;
            Record quest = one_wave(Record::array({enemy(280, 90, "golem_dark_3")}), extra);
            Battle* b = open(quest, party("pup_fire_3"), code);
            ASSERT_EQ(b->state, Battle::State::AIM);
            frames(30);
            shoot("hazards", std::string(s.name) + "_1_rest");
            BattleUnit* u = b->active_unit();
            // Toward the hazard (the left wall for damaging walls); the laser barrier is met by a laser
            // combo.
            Vec2 target =
                s.walls.empty() ? b->arena.position + Vec2(100, 250) : b->arena.position + Vec2(0, 200);
            const std::string name = s.name;
            if (name != "wind") b->launch((target - u->position()).normalized(), 0.5);
            if (name == "wind") {
                b->spawn(b->_apply_wind(u));  // the turbine acts before a turn, not on the shot
                frames(12);
            } else if (name == "laser_barrier") {
                b->units[1]->combo = Record{{"type", "laser_cross"}, {"power", 300}};
                frames(2);
                b->trigger_combo(b->units[1]);
                frames(6);
            } else {
                for (int i = 0; i < 90 && b->state == Battle::State::MOVING; ++i) {
                    if (u->position().distance_to(target) < 40.0) break;
                    frames(1);
                }
                frames(6);
            }
            shoot("hazards", name + "_2_met");
        }
}

}  // namespace
}  // namespace vt::testing
