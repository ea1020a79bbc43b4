// BattleSim: the pure physics of one battle arena. A single launched circle (the mover) travels inside
// an axis-aligned rectangle among circles that never move by themselves (party monsters, enemies,
// hazards), slowed by drag, reflected by the walls and by the bodies that stop it, and reporting every
// contact as a SimEvent. It knows nothing of damage, elements or turns: the Battle owns one for its
// whole life, adds the bodies, starts a shot with launch(), calls step() on each fixed physics tick
// while the shot moves, and turns the returned events into game effects. The same object predicts the
// aim guide's path, and its ray helpers serve the combos and the laser barriers.
//
// It has no clock of its own: all time comes in through step(dt), and the battle passes the fixed
// physics dt of SceneTree. For co-op peers and balance runs to agree to the bit, nothing here depends
// on frame timing, container order beyond the body list, or pointer values; the per-sub-step decay
// factors of the fixed tick are constants rather than calls into the platform's exp().
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/vec2.h"
#include "engine/render/rect2.h"
#include "engine/scene/node_ref.h"
#include "engine/scene/scene_tree.h"

namespace vt {

class Node;

enum class BodyKind { Unit, Enemy, Block, Sensor };
// Which movers a block stops: every mover, only non-piercing ones, or only piercing ones.
enum class BlockStops { All, Bounce, Pierce };
enum class SimEventType { Wall, Hit, Ally, Sensor, Block, Stop };
enum class WallSide { None, Left, Right, Top, Bottom };

// "unit", "enemy", "block", "sensor" and back; unknown names give false and leave out untouched.
std::string_view body_kind_name(BodyKind k);
bool parse_body_kind(std::string_view name, BodyKind& out);
// "all", "bounce", "pierce" and back.
std::string_view block_stops_name(BlockStops s);
bool parse_block_stops(std::string_view name, BlockStops& out);
// "wall", "hit", "ally", "sensor", "block", "stop".
std::string_view event_type_name(SimEventType t);
// "left", "right", "top", "bottom" ("" for none).
std::string_view wall_side_name(WallSide s);

// The set of body ids a mover overlaps in pass-through contact. Ids are small (1, 2, 3 ... per wave),
// so it is a bit set that keeps its storage across shots: after the first shot nothing allocates.
class TouchSet {
public:
    bool has(int id) const;
    void mark(int id);
    void unmark(int id);
    void clear();
    bool empty() const;
    size_t size() const;

private:
    std::vector<uint64_t> _words;
};

// One body of the arena: a circle that the battle creates for a party monster, an enemy, a block or a
// sensor. Shared between the simulation, the battle object it stands for and the events that name it.
struct SimBody {
    int id = 0;  // set by add_body to the list size after adding (1, 2, 3 ...)
    BodyKind kind = BodyKind::Unit;
    Vec2 pos;  // centre, logical pixels
    Vec2 vel;  // px/s; only the mover's is ever non-zero
    double radius = 16.0;
    bool pierce = false;  // as mover: passes through enemies, meets only blocks that stop piercers
    bool solid = true;    // false for sensors
    BlockStops stops = BlockStops::All;  // for a block: which movers it stops
    bool sensor = false;                 // an overlap trigger that never deflects
    bool ghost_blocks = false;           // as mover: passes through blocks that stop "all"
    bool alive = true;                   // false once dead or used up: ignored by every test
    TouchSet touching;                   // bodies overlapped in pass-through contact
    NodeRef<Node> data;                  // the battle object the body stands for

    // The battle object as T, or nullptr when there is none, it is gone, or it is not a T.
    template <class T>
    T* data_as() const {
        return dynamic_cast<T*>(data.get());
    }
};

using SimBodyPtr = std::shared_ptr<SimBody>;

// One event of a step. "pos" is, for a wall, the mover's centre after it was put back inside;
// otherwise the contact point (the other body's centre plus its radius along the normal). "normal" is
// the unit vector from the other body's centre toward the mover.
struct SimEvent {
    SimEventType type = SimEventType::Stop;
    SimBodyPtr body;                 // the mover
    WallSide side = WallSide::None;  // wall events
    Vec2 pos;                        // all but stop
    SimBodyPtr other;                // hit, ally, sensor, block
    Vec2 normal;                     // hit, ally, sensor, block

    std::string_view type_name() const { return event_type_name(type); }

    static SimEvent stop(SimBodyPtr mover);
    static SimEvent wall(SimBodyPtr mover, WallSide side, Vec2 pos);
    static SimEvent contact(SimEventType type, SimBodyPtr mover, SimBodyPtr other, Vec2 pos, Vec2 normal);
};

class BattleSim {
public:
    static constexpr int SUBSTEPS = 4;
    static constexpr double DRAG = 0.55;          // exponential speed decay rate, per second
    static constexpr double LINEAR_DECEL = 40.0;  // px/s per second
    static constexpr double STOP_SPEED = 18.0;    // px/s; at or below it the mover stops
    static constexpr double BRAKE_AFTER = 9.0;    // seconds after launch; then the extra brake applies
    static constexpr double BRAKE_RATE = 2.5;     // per second, the extra brake's decay rate
    static constexpr double SPEED_SCALE = 4.14;   // launch px/s per point of SPD
    static constexpr double MAX_SPEED = 1600.0;   // px/s; cap on the launch and on every boost
    static constexpr double TICK_DT = SceneTree::PHYSICS_DT;  // the fixed tick the battle steps with
    // e^(-DRAG h) and e^(-BRAKE_RATE h) for the sub-step h = TICK_DT / SUBSTEPS, correctly rounded.
    static constexpr double TICK_DRAG_FACTOR = 0x1.fed3f8780a83dp-1;
    static constexpr double TICK_BRAKE_FACTOR = 0x1.fab1c0ce7a11bp-1;

    // The walled field the mover is confined to; the battle replaces it before adding bodies.
    Rect2 arena{0.0, 0.0, 360.0, 480.0};
    // The bodies in contact-test order.
    std::vector<SimBodyPtr> bodies;
    // The moving body, or none.
    SimBodyPtr mover;
    // Seconds since the last launch.
    double elapsed = 0.0;

    // Sets the body's id to the list size after adding and appends it. Returns the same body.
    SimBodyPtr add_body(SimBodyPtr b);
    // Builds and adds a body of the kind at pos with the radius (other fields default).
    SimBodyPtr add_body(BodyKind kind, Vec2 pos, double radius);
    // Drops every body that is not a party monster (the start of a new wave); ids then restart above
    // the units' count, so they stay unique within the wave.
    void keep_unit_bodies();

    // Makes b the mover at the normalised direction times min(speed, MAX_SPEED), clears its touching
    // marks and restarts elapsed. A zero or non-finite direction, or a speed that is not a number or
    // not above zero, gives no velocity, which ends the shot on the first sub-step.
    void launch(const SimBodyPtr& b, Vec2 direction, double speed);
    bool is_moving() const { return mover != nullptr; }
    // Multiplies the mover's velocity (below 1 slows it), never above MAX_SPEED. No mover: nothing.
    void boost(double factor);
    // Advances the mover by dt seconds in SUBSTEPS sub-steps; empty when nothing moves.
    std::vector<SimEvent> step(double dt);
    // The same, appending to out (a caller that keeps one list allocates nothing after warm-up).
    void step_into(double dt, std::vector<SimEvent>& out);

    // Whether body o stops mover b (rebounds it).
    static bool stops(const SimBody& b, const SimBody& o);
    // The aim guide's polyline: no drag, no sensors, no allies; walls and the bodies that stop the
    // mover reflect it. The last point lies max_len along the path, or at the last bounce.
    std::vector<Vec2> predict_path(Vec2 start, Vec2 direction, const SimBody& mover, double max_len,
                                   int max_bounces) const;
    // Distance along d from p (inside r) to r's boundary; never below 0.
    static double _ray_rect_exit(Vec2 p, Vec2 d, const Rect2& r);
    // Distance along unit d from p to the first crossing of the circle (c, r); negative when none
    // lies ahead (zero or negative when p is inside).
    static double _ray_circle(Vec2 p, Vec2 d, Vec2 c, double r);

    // A stable 64-bit digest of every body's id, kind, flags, position and velocity, the mover and
    // elapsed: two peers (or two runs) with equal digests hold bit-identical arenas.
    uint64_t digest() const;

private:
    // Returns false when the sub-step ended the shot.
    bool _substep(double h, double drag_factor, double brake_factor, std::vector<SimEvent>& out);
    void _walls(SimBody& b, std::vector<SimEvent>& out);
    void _contacts(SimBody& b, std::vector<SimEvent>& out);

    // Decay factors for a dt other than the fixed tick, worked out once per distinct dt.
    double _cached_h = -1.0;
    double _cached_drag = 1.0;
    double _cached_brake = 1.0;
};

}  // namespace vt
