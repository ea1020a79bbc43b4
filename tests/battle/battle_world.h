// A battle on the fixture catalog with every service running, driven frame by frame at 60 fps.
#pragma once

#include "battle/battle.h"
#include "battle/battle_hud.h"
#include "battle/enemy.h"
#include "services/coach.h"
#include "support/service_world.h"

namespace vt::testing {

class BattleWorld : public ServiceWorld {
protected:
    static Record one_wave(Record enemies, Record extra = Record::object()) {
        Record wave = extra.is_object() ? extra : Record::object();
        wave["enemies"] = std::move(enemies);
        Record q = {{"id", "test_quest"}, {"name", "Test Quest"}, {"kind", "story"}};
        q["battles"] = Record::array({wave});
        return q;
    }
    static Record party_of(std::initializer_list<const char*> forms, int level = 10) {
        Record p = Record::array();
        for (const char* f : forms) p.push_back(Record{{"form", f}, {"level", level}});
        return p;
    }
    // Builds the services, then the battle, and runs frames until it waits for a shot (or ends).
    Battle* begin(const Record& quest, const Record& party, int64_t seed = 7) {
        start();
        if (auto* c = singleton<Coach>()) c->enabled = false;
        auto b = std::make_unique<Battle>();
        b->configure(quest, party, Record::object(), seed);
        b->finished.connect([this](const Record& r) { results.push_back(r); });
        battle = tree->root()->add_child(std::move(b));
        run_until([&] { return battle->state == Battle::State::AIM || !results.empty(); });
        return battle;
    }
    template <class Pred>
    bool run_until(Pred done, int max_frames = 60 * 60) {
        for (int i = 0; i < max_frames; ++i) {
            if (done()) return true;
            tree->step(1.0 / 60.0);
        }
        return done();
    }
    // No unit has a combo, so a case sets off only what it names; the party pool stands at 10000 of
    // 20000, room to heal and to lose.
    static void quiet_party(Battle& b) {
        for (BattleUnit* u : b.units) {
            u->combo = Record::object();
            u->sub_combo = Record::object();
        }
        b.team_max_hp = 20000;
        b.team_hp = 10000;
    }
    // Launches the active unit straight at the first alive enemy and waits for the next aim or end.
    void shoot_at_enemy(double gauge = 0.5) {
        BattleUnit* u = battle->active_unit();
        auto alive = battle->alive_enemies();
        Vec2 dir = alive.empty() ? Vec2(0, -1) : (alive[0]->position() - u->position()).normalized();
        int turn = battle->turn;
        battle->launch(dir, gauge);
        run_until(
            [&] { return (battle->state == Battle::State::AIM && battle->turn > turn) || !results.empty(); });
    }

    Battle* battle = nullptr;
    std::vector<Record> results;
};

}  // namespace vt::testing
