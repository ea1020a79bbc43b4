// Several devices of one co-op battle in one process. Each device is its own scene tree with its own
// services and Battle, stepped at its own frame rate on one shared real-time line; a loopback room
// between them relays like the game server: "shot", "sync" and "continue" go to the others with the
// sender's id as "from", the last sync is kept, a dropped device misses what is sent meanwhile and
// the others hear "away", a reconnect brings "rejoin" with the last sync and "back", a leave "left".
// A device polls what reached it at the start of each frame it runs, unless its game is paused.
//
// Every device writes down the battle's state when each turn reaches its aim, and shoots its own
// turns by script (toward the nearest enemy, turned by a fixed angle per turn), so two devices that
// stay in step write identical lines.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/start_up.h"
#include "battle/battle.h"
#include "battle/battle_hud.h"
#include "battle/enemy.h"
#include "battle/gimmick.h"
#include "engine/core/random.h"
#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "services/coach.h"
#include "services/net.h"
#include "services/save_game.h"
#include "support/service_world.h"

namespace vt::testing {

// Runs a function every frame just before the battle's own frame work (it stands before the battle
// in the tree), so it sees each turn's aim even when a partner's shot replays in that same frame.
class FrameProbe : public Node {
public:
    explicit FrameProbe(std::function<void()> fn) : Node("FrameProbe"), _fn(std::move(fn)) {}
    void _process(double) override { _fn(); }

private:
    std::function<void()> _fn;
};

class CoopRoom : public ServiceWorld {
protected:
    struct Device {
        std::string id;
        std::unique_ptr<SceneTree> tree;
        NodeRef<Battle> battle;
        double fps = 60.0;
        double next_at = 0.0;
        bool online = true;
        bool paused = false;
        bool gone = false;
        bool scripted = true;  // shoots its own turns
        std::vector<Record> inbox;
        std::map<int, std::string> turn_states;  // the state line at each turn's aim
        std::vector<Record> results;
        int shot_turn = -1;
        double defeat_at = -1.0;  // real time of reaching the defeat
        // A device that hitches (a busy machine): every `hitch_every` seconds of real time it runs
        // no frame for `hitch_for` seconds, then goes on where its game stood, that much behind.
        double hitch_every = 0.0;
        double hitch_for = 0.0;
        double next_hitch = 0.0;
    };

    void TearDown() override {
        // Newest tree first, so each tree hands "current" back to a live one.
        while (!devices.empty()) devices.pop_back();
        ServiceWorld::TearDown();
    }

    static Record names_of(size_t n) {
        static const char* NAMES[] = {"Host", "Guest", "Third", "Fourth"};
        Record names = Record::object();
        for (size_t i = 0; i < n; ++i) names["p" + std::to_string(i + 1)] = NAMES[i];
        return names;
    }
    // The lobby's seating: the players' first units in order, then their second units.
    static Record ctrl_of(size_t n) {
        Record ctrl = Record::array();
        for (size_t k = 0; k < 4; ++k) ctrl.push_back("p" + std::to_string(k % n + 1));
        return ctrl;
    }

    // Opens the battle on every device: same quest, party and seed; the first device hosts.
    void open(const Record& quest, const Record& party, const std::vector<double>& fps, double scale = 1.0,
              int64_t seed = 4242, double hitch_every = 0.0, double hitch_for = 0.0) {
        for (size_t i = 0; i < fps.size(); ++i) {
            auto d = std::make_unique<Device>();
            d->id = "p" + std::to_string(i + 1);
            d->fps = fps[i];
            if (i > 0) {  // the guests hitch, the host runs smoothly
                d->hitch_every = hitch_every;
                d->hitch_for = hitch_for;
                d->next_hitch = hitch_every;
            }
            d->tree = std::make_unique<SceneTree>();
            SceneTree::Scope scope(*d->tree);
            add_singletons(d->tree->root());
            d->tree->set_time_scale(scale);
            if (auto* c = singleton<Coach>()) c->enabled = false;
            Record info = {{"me", d->id}, {"host_id", "p1"}, {"ctrl", ctrl_of(fps.size())},
                           {"names", names_of(fps.size())}};
            auto b = std::make_unique<Battle>();
            b->configure(quest, party, info, seed);
            size_t index = i;
            b->coop_transport = [this, index](const Record& m) { relay(index, m); };
            Device* dev = d.get();
            b->finished.connect([dev](const Record& r) { dev->results.push_back(r); });
            d->tree->root()->add_child(std::make_unique<FrameProbe>([this, dev] { note_turn_start(*dev); }));
            dev->battle = NodeRef<Battle>(d->tree->root()->add_child(std::move(b)));
            devices.push_back(std::move(d));
        }
    }

    void relay(size_t from, const Record& m) {
        if (!devices[from]->online || devices[from]->gone) return;  // said into a dead connection
        Record out = m;
        out["from"] = devices[from]->id;
        if (get_str(m, "t") == "sync") last_sync = out;
        for (size_t j = 0; j < devices.size(); ++j)
            if (j != from) deliver(j, out);
    }
    void deliver(size_t j, const Record& m) {
        if (devices[j]->online && !devices[j]->gone) devices[j]->inbox.push_back(m);
    }
    void tell_others(size_t about, const char* kind) {
        for (size_t j = 0; j < devices.size(); ++j)
            if (j != about) deliver(j, Record{{"t", kind}, {"id", devices[about]->id}});
    }
    void drop(size_t j) {
        devices[j]->online = false;
        devices[j]->inbox.clear();
        tell_others(j, "away");
    }
    void reconnect(size_t j) {
        devices[j]->online = true;
        Record rejoin = {{"t", "rejoin"}};
        if (last_sync.is_object()) rejoin["sync"] = last_sync;
        deliver(j, rejoin);
        tell_others(j, "back");
    }
    void leave(size_t j) {
        tell_others(j, "left");
        devices[j]->gone = true;
    }

    static std::string state_line(const Battle& b) {
        std::string s = format("hp=%lld wave=%d cur=%d draws=%llu seed=%llu |", static_cast<long long>(b.team_hp),
                               b.wave, b.current, static_cast<unsigned long long>(b.rng.draw_count()),
                               static_cast<unsigned long long>(b.rng.seed_value()));
        for (const auto& e : b.enemies) {
            if (!e) continue;
            s += format(" e%lld/%d/%d/%d/%d", static_cast<long long>(e->hp), e->total_bars(), e->dead ? 1 : 0,
                        e->timer, e->weak_index);
        }
        s += " |";
        for (const BattleUnit* u : b.units) {
            Vec2 p = u->body->pos - b.arena.position;
            s += format(" u%d,%d,%d,%d", static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)),
                        u->ss_charge, u->stun_turns);
        }
        return s;
    }

    // What each device replays on its own, beyond what the snapshot always carried: every hazard,
    // panel and item (kind, used, place to the bit), the party's item and field effects, and every
    // live body of the arena to the bit.
    static std::string local_line(const Battle& b) {
        std::string bodies;
        for (const SimBodyPtr& body : b.sim.bodies)
            if (body->alive)
                bodies += format("%d:%.17g,%.17g,%.17g,%.17g,%.17g;", static_cast<int>(body->kind), body->pos.x,
                                 body->pos.y, body->vel.x, body->vel.y, body->radius);
        std::string s = format(" | bodies=%llu shield=%d poison=%d invincible=%d |",
                               static_cast<unsigned long long>(stable_hash(bodies)), b.shield_turns, b.poison_turns,
                               b.invincible_turns);
        for (const auto& g : b.gimmicks)
            if (g && !g->removing())
                s += format(" %s%s@%.17g,%.17g", g->type, g->used ? "(used)" : "", g->center().x, g->center().y);
        s += " |";
        for (const BattleUnit* u : b.units)
            s += format(" sword=%d guide=%d power=%d", u->sword_ready ? 1 : 0, u->guide_turns,
                        u->power_mode_ready ? 1 : 0);
        for (const auto& e : b.enemies)
            if (e) s += format(" armor=%d shield=%d revives=%d", e->armor, e->shielded, e->link_revives);
        return s;
    }
    std::string describe(const Battle& b) const { return detailed_states ? state_line(b) + local_line(b) : state_line(b); }

    // The scripted shot: toward the nearest enemy, turned by an angle that changes with the turn.
    static void scripted_shot(Battle& b) {
        BattleUnit* u = b.active_unit();
        BattleEnemy* target = b.nearest_enemy(u->position());
        Vec2 dir = target ? (target->position() - u->position()).normalized() : Vec2(0, -1);
        double a = 0.15 * ((b.turn % 5) - 2);
        Vec2 turned(dir.x * std::cos(a) - dir.y * std::sin(a), dir.x * std::sin(a) + dir.y * std::cos(a));
        b.launch(turned, 0.35 + 0.1 * (b.turn % 6));
    }

    // Writes down the state of a battle standing at a turn's aim, once per turn.
    void note_turn_start(Device& d) const {
        Battle* b = d.battle.get();
        if (b && b->state == Battle::State::AIM && !d.turn_states.count(b->turn)) d.turn_states[b->turn] = describe(*b);
    }

    // One frame of device j.
    void frame(size_t j) {
        Device& d = *devices[j];
        if (d.gone) return;
        SceneTree::Scope scope(*d.tree);
        d.tree->set_paused(d.paused);
        note_turn_start(d);  // before a sync in this poll can carry the battle past its aim
        if (!d.paused) {
            auto inbox = std::move(d.inbox);
            d.inbox.clear();
            Net* net = singleton<Net>();
            for (const Record& m : inbox) net->coop_message.emit(m);
        }
        d.tree->step(1.0 / d.fps);
        Battle* b = d.battle.get();
        if (!b) return;
        if (b->state == Battle::State::OVER && d.defeat_at < 0 && b->team_hp <= 0) d.defeat_at = now;
        if (b->state != Battle::State::AIM) return;
        note_turn_start(d);
        if (d.scripted && !d.paused && b->is_my_turn() && d.shot_turn != b->turn) {
            d.shot_turn = b->turn;
            scripted_shot(*b);
        }
    }

    // Advances the shared real-time line to `until` seconds, each device framing at its own rate,
    // or stops early once stop() holds. Returns whether stop() held.
    bool run(double until, const std::function<bool()>& stop = nullptr) {
        while (now < until) {
            if (stop && stop()) return true;
            size_t next = 0;
            double best = 1e300;
            for (size_t j = 0; j < devices.size(); ++j)
                if (!devices[j]->gone && devices[j]->next_at < best) {
                    best = devices[j]->next_at;
                    next = j;
                }
            if (best >= 1e300) break;
            now = best;
            frame(next);
            Device& d = *devices[next];
            d.next_at += 1.0 / d.fps;
            if (d.hitch_every > 0.0 && now >= d.next_hitch) {
                d.next_at += d.hitch_for;
                d.next_hitch = d.next_at + d.hitch_every;
            }
        }
        return stop && stop();
    }
    bool all_finished() const {
        for (const auto& d : devices)
            if (!d->gone && d->results.empty()) return false;
        return true;
    }
    Battle& battle(size_t j) { return *devices[j]->battle.get(); }
    // Where each device stands, for a failed expectation.
    std::string report() const {
        std::string out;
        for (const auto& d : devices) {
            const Battle* b = d->battle.get();
            out += format("\n%s: state=%d turn=%d results=%zu", d->id, b ? static_cast<int>(b->state) : -1,
                          b ? b->turn : -1, d->results.size());
            for (const auto& [t, line] : d->turn_states) out += format("\n  %d: %s", t, line);
        }
        return out;
    }

    // Every turn that two devices both began shows the same state on both; returns how many turns
    // were compared between the first device and each other one (the fewest).
    int expect_same_turn_states(size_t a, size_t b) {
        int common = 0;
        for (const auto& [turn, line] : devices[a]->turn_states) {
            auto it = devices[b]->turn_states.find(turn);
            if (it == devices[b]->turn_states.end()) continue;
            ++common;
            EXPECT_EQ(line, it->second) << "turn " << turn << " on " << devices[a]->id << " and " << devices[b]->id;
        }
        return common;
    }

    // Presses the n-th button of a device's open battle dialog.
    bool press_dialog_button(size_t j, size_t n) {
        SceneTree::Scope scope(*devices[j]->tree);
        Battle& b = battle(j);
        if (!b.hud || !b.hud->dialog) return false;
        Node* panel = b.hud->dialog->find_child("Panel", false);
        if (!panel) return false;
        size_t k = 0;
        for (auto& c : panel->children())
            if (auto* btn = dynamic_cast<Button*>(c.get())) {
                if (k++ == n) {
                    btn->pressed.emit();
                    return true;
                }
            }
        return false;
    }

    std::vector<std::unique_ptr<Device>> devices;
    bool detailed_states = false;  // the state lines also hold local_line()
    Record last_sync;
    double now = 0.0;
};

}  // namespace vt::testing
