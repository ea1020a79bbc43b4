// The service world on the economy fixture catalog (tests/fixtures/economy): summonable families at
// every star count, families with four tiers, 6-star forms, shards for two elements, runes, sigils and
// story region bosses. Its weekly events rotate so that the fake clock's week (2026-01-01) has the
// event "calm", which no rule reads; tests force another with the document's "debug_event". The
// general generator is seeded, so draws repeat from run to run.
#pragma once

#include <string>

#include "engine/core/files.h"
#include "engine/core/random.h"
#include "services/save_game.h"
#include "support/service_world.h"

namespace vt::testing {

class EconomyWorld : public ServiceWorld {
protected:
    void SetUp() override {
        ServiceWorld::SetUp();
        set_data_dir(std::string(VANTARO_FIXTURES_DIR) + "/economy");
        global_rng().seed(20260101);
        start();
    }
    void TearDown() override {
        file_faults::fail_writes_after(-1);
        ServiceWorld::TearDown();
    }

    int64_t add(const char* form, int64_t level = 1) { return get_int(save().add_monster(form, level), "uid"); }
    size_t box_size() { return data()["box"].size(); }
    // Makes the next save fail, as a full disk would.
    static void fail_next_save() { file_faults::fail_writes_after(0); }
};

}  // namespace vt::testing
