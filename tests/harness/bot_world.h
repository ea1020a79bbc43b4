// The services on the shipped catalog, for the bots: the play-through's helpers and the balance
// run's party and quest choice read the real forms, quests and evolution costs.
#pragma once

#include "engine/core/random.h"
#include "services/progress.h"
#include "support/service_world.h"

namespace vt::testing {

class BotWorld : public ServiceWorld {
protected:
    void SetUp() override {
        ServiceWorld::SetUp();
        set_data_dir(VANTARO_BUILD_DIR);
        global_rng().seed(20261231);
        start();
    }
    int64_t add(const char* form, int64_t level = 1) { return get_int(save().add_monster(form, level), "uid"); }
    void clear(const std::string& quest_id) {
        if (!data()["cleared"].is_object()) data()["cleared"] = Record::object();
        data()["cleared"][quest_id] = Record{{"clears", 1}, {"best_turns", 9}};
    }
    Progress& progress() { return *singleton<Progress>(); }
    // The deck as a list of uids.
    std::vector<int64_t> deck() {
        std::vector<int64_t> out;
        for (const Record& u : save().deck()) out.push_back(to_int(u));
        return out;
    }
};

}  // namespace vt::testing
