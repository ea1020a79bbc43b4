// Battle: damage still in flight. Every hit that arrives later (homing missiles, meteors, barrage
// shots, delayed blasts) is scheduled with _land_after on the fixed tick and counted through
// _pending_hit, so the turn knows what is still on its way and resolves only once all of it has landed.
#include <algorithm>
#include <cmath>
#include <memory>

#include "battle/battle.h"
#include "battle/enemy.h"
#include "engine/scene/scene_tree.h"

namespace vt {

namespace {

// One landing on its way. Released when the landing runs; a token dropped unreleased (its effect was
// freed before arriving) still gives its count back, so a turn never waits for ever.
class PendingLanding {
public:
    explicit PendingLanding(Battle* b) : _battle(b) {
        if (Battle* battle = _battle.get()) ++battle->_pending_hits;
    }
    ~PendingLanding() { release(); }
    PendingLanding(const PendingLanding&) = delete;
    PendingLanding& operator=(const PendingLanding&) = delete;
    bool released() const { return _released; }
    void release() {
        if (_released) return;
        _released = true;
        if (Battle* battle = _battle.get(); battle && battle->_pending_hits > 0) --battle->_pending_hits;
    }

private:
    NodeRef<Battle> _battle;
    bool _released = false;
};

}  // namespace

std::function<void()> Battle::_pending_hit(std::function<void()> land) {
    auto token = std::make_shared<PendingLanding>(this);
    // A landing runs once: an effect that calls its callback twice cannot hit twice.
    return [token, land = std::move(land)] {
        if (token->released()) return;
        token->release();
        if (land) land();
    };
}

void Battle::_land_after(double delay, std::function<void()> land) {
    const int64_t ticks =
        std::max<int64_t>(1, static_cast<int64_t>(std::ceil(delay / BattleSim::TICK_DT - 1e-9)));
    _landings.push_back({_ticks + ticks, _landing_order++, _pending_hit(std::move(land))});
}

void Battle::_combo_hit_later(double delay, BattleUnit* src, BattleEnemy* e, double power,
                              std::string element, std::function<void(BattleEnemy&)> arrive) {
    NodeRef<BattleUnit> from(src);
    NodeRef<BattleEnemy> target(e);
    _land_after(delay, [this, from, target, power, element = std::move(element), arrive = std::move(arrive)] {
        if (!target || target->dead) return;
        if (arrive) arrive(*target);
        combo_hit(from.get(), target.get(), power, element);
    });
}

void Battle::_run_landings() {
    if (_landings.empty()) return;
    std::vector<Landing> due;
    for (auto it = _landings.begin(); it != _landings.end();)
        if (it->due <= _ticks) {
            due.push_back(std::move(*it));
            it = _landings.erase(it);
        } else {
            ++it;
        }
    std::sort(due.begin(), due.end(), [](const Landing& a, const Landing& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // A landing may free this battle (its hit ends the battle and the caller drops it); stop then.
    NodeRef<Battle> self(this);
    for (Landing& l : due) {
        l.run();
        if (!self) return;
    }
}

Task<void> Battle::_await_landings() {
    while (_pending_hits > 0 && !ended()) co_await next_frame();
}

}  // namespace vt
