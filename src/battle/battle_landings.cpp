// Battle: damage still in flight. Every effect that deals damage when it arrives (homing missiles,
// meteors, barrage shots, delayed blasts) goes through _pending_hit, so the turn knows what is still
// on its way and resolves only once all of it has landed.
#include <memory>

#include "battle/battle.h"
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

Task<void> Battle::_await_landings() {
    while (_pending_hits > 0 && !ended()) co_await next_frame();
}

}  // namespace vt
