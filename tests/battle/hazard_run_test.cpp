// A whole battle of a shipped quest in which every hazard kind stands somewhere, played headless by a
// fixed script of shots (strike shots fired whenever ready, continues taken) to its end, twice with
// the same seed: once more at 60 frames a second, and at 30 and 144. Everything that decides the
// battle is hashed at every aim; both runs must agree on every hash and on the number of draws, so no
// hazard, combo, strike shot or damage in flight reads the frame rate or a generator other than the
// battle's.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "battle/battle_world.h"
#include "battle/gimmick.h"
#include "engine/core/random.h"
#include "engine/core/strings.h"
#include "engine/ui/button.h"
#include "ui/hazard_table.h"

namespace vt::testing {
namespace {

// The kinds the quest screens list as hazards, damaging walls among them.
std::set<std::string> hazard_kinds() {
    std::set<std::string> out;
    for (const hazards::Kind& k : hazards::KINDS) out.insert(k.key);
    return out;
}

std::set<std::string> kinds_of_quest(const Record& q) {
    std::set<std::string> out;
    for (const Record& w : get_list(q, "battles")) {
        for (const Record& g : get_list(w, "gimmicks")) out.insert(get_str(g, "type"));
        if (!get_map(w, "damage_walls").empty()) out.insert("damage_wall");
    }
    return out;
}

// Every value that decides the battle, as text: the physics' digest covers each body to the bit.
std::string state_text(const Battle& b) {
    std::string o = format("wave %d turn %d current %d hits %d/%d hp %lld/%lld damage %lld weak %lld", b.wave,
                           b.turn, b.current, b.hits, b.max_hits, static_cast<long long>(b.team_hp),
                           static_cast<long long>(b.team_max_hp), static_cast<long long>(b.total_damage),
                           static_cast<long long>(b.weak_hits));
    o += format(" continues %d invincible %d shield %d poison %d sim %llu draws %llu\n", b.continues,
                b.invincible_turns, b.shield_turns, b.poison_turns,
                static_cast<unsigned long long>(b.sim.digest()),
                static_cast<unsigned long long>(b.rng.draw_count()));
    for (const BattleUnit* u : b.units)
        o += format(" unit ss %d stun %d hex %d guide %d\n", u->ss_charge, u->stun_turns, u->chick_turns,
                    u->guide_turns);
    for (const auto& e : b.enemies)
        if (e)
            o += format(" enemy hp %lld timer %d weak %d armor %d shield %d revives %d dead %d\n",
                        static_cast<long long>(e->hp), e->timer, e->weak_index, e->armor, e->shielded,
                        e->link_revives, static_cast<int>(e->dead));
    for (const auto& g : b.gimmicks)
        if (g)
            o += format(" %s used %d at %.17g,%.17g\n", g->type.c_str(), static_cast<int>(g->used),
                        g->center().x, g->center().y);
    return o;
}

struct RunLog {
    std::vector<uint64_t> hashes;     // of the state at each aim, and at the end
    std::vector<std::string> states;  // the same states, to show where two runs part
    uint64_t draws = 0;               // the generator's draws since its last seeding, at the end
    int shots = 0, strike_shots = 0, continues = 0, waves = 0;
    bool win = false;
    std::set<std::string> met;  // hazard kinds that stood in the arena during the run
};

class HazardRun : public BattleWorld {
protected:
    void SetUp() override {
        BattleWorld::SetUp();
        set_data_dir(VANTARO_BUILD_DIR);  // the shipped catalog
    }

    // Shipped quests in which every hazard kind stands in some wave.
    std::vector<Record> all_hazard_quests() {
        start();
        std::vector<Record> out;
        const std::set<std::string> want = hazard_kinds();
        for (auto it = gd().quests.begin(); it != gd().quests.end(); ++it) {
            std::set<std::string> have = kinds_of_quest(it.value());
            if (std::includes(have.begin(), have.end(), want.begin(), want.end())) out.push_back(it.value());
        }
        return out;
    }

    void press_revive() {
        Node* panel = battle->hud->dialog->find_child("Panel", false);
        ASSERT_TRUE(panel);
        for (auto& c : panel->children())
            if (auto* b = dynamic_cast<Button*>(c.get()); b && b->text().rfind("Revive", 0) == 0) {
                b->pressed.emit();
                return;
            }
        FAIL() << "no revive button";
    }

    RunLog play(const Record& quest, int64_t seed, int fps = 60) {
        // A new player's save each time, so the two runs start alike.
        for (const auto& name : list_dir(user_dir(), true)) remove_file(user_path(name));
        results.clear();
        RunLog log;
        // Strong monsters whose strike shots fire extra damage later (meteors, volleys) or chain combos.
        Record party = Record::array();
        for (const char* f : {"seraph_fire_4", "dragon_water_4", "mage_wood_3", "pirate_light_3"})
            party.push_back(Record{{"form", f}, {"level", 99}, {"luck", 99}});
        begin(quest, party, seed);
        data()["gems"] = 1000;
        data()["cleared"]["tut_3"] = 1;
        // Aims in a fixed turn: up and to both sides, steep and shallow, with gauges across its range.
        const Vec2 aims[] = {{0.2, -1},  {-0.6, -1}, {1, -0.35}, {-1, -0.5},
                             {0.05, -1}, {0.7, -1},  {-0.3, -1}};
        const double gauges[] = {0.97, 0.5, 0.8, 0.2, 0.93};
        std::set<int> waves;
        for (int frame = 0; frame < fps * 60 * 40 && results.empty(); ++frame) {
            waves.insert(battle->wave);
            for (const auto& g : battle->gimmicks)
                if (g) log.met.insert(g->type);
            if (!battle->damage_walls.empty()) log.met.insert("damage_wall");
            if (battle->hud->dialog && battle->state == Battle::State::OVER) {
                press_revive();
                ++log.continues;
            } else if (battle->state == Battle::State::AIM) {
                log.states.push_back(state_text(*battle));
                log.hashes.push_back(stable_hash(log.states.back()));
                if (battle->active_unit()->ss_ready()) {
                    battle->toggle_ss();
                    ++log.strike_shots;
                }
                const int n = log.shots++;
                battle->launch(aims[n % std::size(aims)].normalized(), gauges[n % std::size(gauges)]);
            }
            fake_clock.advance(1.0 / fps);  // hitstops end in real time
            tree->step(1.0 / fps);
        }
        log.waves = static_cast<int>(waves.size());
        log.draws = battle->rng.draw_count();
        log.states.push_back(state_text(*battle));
        log.hashes.push_back(stable_hash(log.states.back()));
        if (!results.empty()) log.win = get_bool(results[0], "win");
        return log;
    }
};

// The second run of each case differs only in the frame rate, or not at all.
struct RateCase {
    const char* name;
    int fps;
};

class HazardRunRates : public HazardRun, public ::testing::WithParamInterface<RateCase> {};

TEST_P(HazardRunRates, TheSameSeedAndShotsPlayTheSameBattle) {
    std::vector<Record> quests = all_hazard_quests();
    ASSERT_FALSE(quests.empty()) << "the catalog ships a quest that uses every hazard kind";
    const Record& quest = quests.front();
    SCOPED_TRACE(get_str(quest, "id"));

    RunLog a = play(quest, 424242, 60);
    ASSERT_FALSE(results.empty()) << "the run reached the battle's end";
    RunLog b = play(quest, 424242, GetParam().fps);
    ASSERT_FALSE(results.empty());

    // The script really played the quest: all its waves, every hazard kind, strike shots.
    EXPECT_TRUE(a.win) << "the scripted party, with continues, wins";
    EXPECT_EQ(a.waves, static_cast<int>(get_list(quest, "battles").size()));
    for (const std::string& k : hazard_kinds())
        EXPECT_TRUE(a.met.count(k)) << k << " never stood in the arena";
    EXPECT_GT(a.strike_shots, 0);

    EXPECT_EQ(a.shots, b.shots);
    EXPECT_EQ(a.continues, b.continues);
    EXPECT_EQ(a.draws, b.draws);
    ASSERT_EQ(a.hashes.size(), b.hashes.size());
    for (size_t i = 0; i < a.hashes.size(); ++i)
        ASSERT_EQ(a.hashes[i], b.hashes[i]) << "the runs part at aim " << i << ":\n"
                                            << a.states[i] << "against\n"
                                            << b.states[i];
}

INSTANTIATE_TEST_SUITE_P(Runs, HazardRunRates,
                         ::testing::Values(RateCase{"again_at_60_fps", 60}, RateCase{"at_30_fps", 30},
                                           RateCase{"at_144_fps", 144}),
                         [](const ::testing::TestParamInfo<RateCase>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
}  // namespace vt::testing
