// Co-op lock-step on shipped quests with hazards, panels and items: the devices must agree at every
// turn start not only on what the snapshot carries but on everything each replays on its own (the
// hazards' used flags and places, the physics to the bit), or a partner's replay of the next shot
// runs over a different arena.
#include <gtest/gtest.h>

#include <set>

#include "battle/coop_room.h"
#include "battle/gimmick.h"
#include "services/game_data.h"

namespace vt::testing {
namespace {

struct HazardCase {
    const char* name;
    const char* quest;
    std::vector<double> fps;
    double scale;
    double hitch_every = 0.0;  // the guests' hitches, in real seconds (0: none)
    double hitch_for = 0.0;
};

class CoopHazards : public CoopRoom, public ::testing::WithParamInterface<HazardCase> {
protected:
    void SetUp() override {
        CoopRoom::SetUp();
        set_data_dir(VANTARO_BUILD_DIR);  // the shipped catalog
    }
    Record shipped_quest(const std::string& id) {
        start();
        Record q = get_map(singleton<GameData>()->quests, id);
        tree.reset();
        return q;
    }
    static std::set<std::string> kinds_of(const Record& quest) {
        std::set<std::string> out;
        for (const Record& w : get_list(quest, "battles"))
            for (const Record& g : get_list(w, "gimmicks")) out.insert(get_str(g, "type"));
        return out;
    }
    // Strong monsters whose strike shots and combos land later (meteors, volleys), with luck skills.
    static Record party() {
        Record p = Record::array();
        for (const char* f : {"seraph_fire_4", "dragon_water_4", "mage_wood_3", "pirate_light_3"})
            p.push_back(Record{{"form", f}, {"level", 99}, {"luck", 99}});
        return p;
    }
};

TEST_P(CoopHazards, EveryDeviceBeginsEveryTurnOnTheSameArena) {
    const HazardCase& c = GetParam();
    Record quest = shipped_quest(c.quest);
    ASSERT_FALSE(quest.empty()) << c.quest << " ships";
    detailed_states = true;
    open(quest, party(), c.fps, c.scale, 4242, c.hitch_every, c.hitch_for);
    {
        SceneTree::Scope scope(*devices[0]->tree);
        singleton<SaveGame>()->data["gems"] = 1000;
    }
    std::set<std::string> met;
    bool finished = run(2400.0, [&] {
        for (const auto& g : battle(0).gimmicks)
            if (g) met.insert(g->type);
        // The host takes every continue, so the quest is played to its last wave.
        if (battle(0).state == Battle::State::OVER && battle(0).hud->dialog && !battle(0).ended())
            press_dialog_button(0, 0);
        return all_finished();
    });
    ASSERT_TRUE(finished) << "the battle never ended" << report();
    for (const std::string& kind : kinds_of(quest)) EXPECT_TRUE(met.count(kind)) << kind << " never stood in the arena";
    for (size_t j = 1; j < devices.size(); ++j) EXPECT_GE(expect_same_turn_states(0, j), 8);
    for (size_t j = 0; j < devices.size(); ++j) {
        ASSERT_EQ(devices[j]->results.size(), 1u);
        EXPECT_EQ(dump_json(devices[j]->results[0]), dump_json(devices[0]->results[0]));
        EXPECT_EQ(devices[j]->turn_states.size(), devices[0]->turn_states.size()) << devices[j]->id << report();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Quests, CoopHazards,
    ::testing::Values(HazardCase{"every_kind_two_at_60", "abyss_11", {60, 60}, 1},
                      HazardCase{"every_kind_two_at_30_and_144", "abyss_11", {30, 144}, 1},
                      HazardCase{"every_kind_three_at_144_60_30_speed_4", "abyss_11", {144, 60, 30}, 4},
                      HazardCase{"every_kind_three_guests_hitching_speed_4", "abyss_11", {60, 60, 30}, 4, 3.7, 1.3},
                      HazardCase{"panels_and_mine_two_at_60", "story_verdant_5_normal", {60, 60}, 1},
                      HazardCase{"panels_and_mine_two_at_30_and_144_speed_4", "story_verdant_5_normal", {30, 144}, 4},
                      HazardCase{"panels_and_mine_three_guests_hitching_speed_4", "story_verdant_5_normal",
                                 {60, 60, 30}, 4, 2.9, 1.1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt::testing
