/*
 * Moves one launched circle through a walled field of other circles and reports what it meets.
 * launch() picks the mover, then step_into() cuts each dt into sub-steps; a sub-step decays the
 * speed, moves the body, and runs the walls and then the body list, appending events in that
 * order. _substep() also ends the shot, dropping the mover and appending Stop last. The mover's
 * TouchSet makes a pass-through overlap report once until the two circles separate. predict_path()
 * asks the same stops() as the live contact test, so guide and shot agree on which bodies deflect.
 */
#include "battle/sim.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/random.h"

namespace vt {

namespace {

// These four tables are indexed by the enum's integer value, so their order must follow the enum
// declarations in the header; a reordered or added enumerator needs the same change here.
constexpr std::string_view KIND_NAMES[] = {"unit", "enemy", "block", "sensor"};
constexpr std::string_view STOPS_NAMES[] = {"all", "bounce", "pierce"};
constexpr std::string_view EVENT_NAMES[] = {"wall", "hit", "ally", "sensor", "block", "stop"};
constexpr std::string_view SIDE_NAMES[] = {"", "left", "right", "top", "bottom"};

// Matches the whole name exactly and turns its index into the enum value, so "block" at index 2
// becomes BodyKind::Block.
template <class E, size_t N>
bool parse_name(const std::string_view (&names)[N], std::string_view name, E& out) {
    for (size_t i = 0; i < N; ++i) {
        if (names[i] == name) {
            out = static_cast<E>(i);
            return true;
        }
    }
    return false;
}

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

std::string_view body_kind_name(BodyKind k) { return KIND_NAMES[static_cast<int>(k)]; }
bool parse_body_kind(std::string_view name, BodyKind& out) { return parse_name(KIND_NAMES, name, out); }
std::string_view block_stops_name(BlockStops s) { return STOPS_NAMES[static_cast<int>(s)]; }
bool parse_block_stops(std::string_view name, BlockStops& out) { return parse_name(STOPS_NAMES, name, out); }
std::string_view event_type_name(SimEventType t) { return EVENT_NAMES[static_cast<int>(t)]; }
std::string_view wall_side_name(WallSide s) { return SIDE_NAMES[static_cast<int>(s)]; }

SimEvent SimEvent::stop(SimBodyPtr mover) {
    SimEvent e;
    e.type = SimEventType::Stop;
    e.body = std::move(mover);
    return e;
}

SimEvent SimEvent::wall(SimBodyPtr mover, WallSide side, Vec2 pos) {
    SimEvent e;
    e.type = SimEventType::Wall;
    e.body = std::move(mover);
    e.side = side;
    e.pos = pos;
    return e;
}

SimEvent SimEvent::contact(SimEventType type, SimBodyPtr mover, SimBodyPtr other, Vec2 pos, Vec2 normal) {
    SimEvent e;
    e.type = type;
    e.body = std::move(mover);
    e.pos = pos;
    e.other = std::move(other);
    e.normal = normal;
    return e;
}

// --- TouchSet ---

bool TouchSet::has(int id) const {
    // A negative id would turn into a huge word index after the cast, so it counts as not in the
    // set.
    if (id < 0) return false;
    size_t w = static_cast<size_t>(id) / 64;
    return w < _words.size() && (_words[w] >> (id % 64) & 1u);
}

void TouchSet::mark(int id) {
    if (id < 0) return;
    size_t w = static_cast<size_t>(id) / 64;
    // Grows just far enough for the id: 70 lives in word 1, bit 6, so the vector needs two words.
    // Words added this way start with no marks.
    if (w >= _words.size()) _words.resize(w + 1, 0);
    _words[w] |= uint64_t{1} << (id % 64);
}

void TouchSet::unmark(int id) {
    if (id < 0) return;
    size_t w = static_cast<size_t>(id) / 64;
    if (w < _words.size()) _words[w] &= ~(uint64_t{1} << (id % 64));
}

// Zeroes the words without shrinking the vector, so marks in the next shot reuse the storage.
void TouchSet::clear() { std::fill(_words.begin(), _words.end(), 0); }

bool TouchSet::empty() const {
    return std::all_of(_words.begin(), _words.end(), [](uint64_t w) { return w == 0; });
}

size_t TouchSet::size() const {
    size_t n = 0;
    for (uint64_t w : _words) n += static_cast<size_t>(__builtin_popcountll(w));
    return n;
}

// --- bodies ---

SimBodyPtr BattleSim::add_body(SimBodyPtr b) {
    if (!b) return b;
    bodies.push_back(b);
    // Taken after the push, so the first body gets 1 and 0 stays free to mean "no mover" in
    // digest().
    b->id = static_cast<int>(bodies.size());
    return b;
}

SimBodyPtr BattleSim::add_body(BodyKind kind, Vec2 pos, double radius) {
    auto b = std::make_shared<SimBody>();
    b->kind = kind;
    b->pos = pos;
    b->radius = radius;
    if (kind == BodyKind::Sensor) {
        b->sensor = true;
        b->solid = false;
    }
    return add_body(std::move(b));
}

void BattleSim::keep_unit_bodies() {
    // Survivors keep their ids while new ones come from the list size. With units 1 to 4 kept, the
    // next body becomes 5; this stays unique only if the units were added before everything else.
    std::erase_if(bodies, [](const SimBodyPtr& b) { return b->kind != BodyKind::Unit; });
}

// --- shots ---

void BattleSim::launch(const SimBodyPtr& b, Vec2 direction, double speed) {
    if (!b) return;
    mover = b;
    Vec2 dir = finite(direction) ? direction.normalized() : Vec2{};
    // NaN is caught first because std::clamp would hand it straight back; an infinite speed does
    // clamp, to MAX_SPEED.
    double s = std::isnan(speed) ? 0.0 : std::clamp(speed, 0.0, MAX_SPEED);
    b->vel = dir * s;
    // Ids are reused from wave to wave, so a mark left from an earlier shot could silence the
    // first contact with a different body.
    b->touching.clear();
    elapsed = 0.0;
}

void BattleSim::boost(double factor) {
    if (!mover) return;
    mover->vel *= factor;
    double speed = mover->vel.length();
    // Scales the vector back, keeping its direction: 1000 px/s boosted by 2 gives 2000, then times
    // 0.8 gives 1600.
    if (speed > MAX_SPEED) mover->vel *= MAX_SPEED / speed;
}

std::vector<SimEvent> BattleSim::step(double dt) {
    std::vector<SimEvent> events;
    step_into(dt, events);
    return events;
}

void BattleSim::step_into(double dt, std::vector<SimEvent>& out) {
    if (!mover) return;
    // The whole dt is added before the sub-steps run, so the brake's time test gives the same
    // answer for all sub-steps of one call.
    elapsed += dt;
    double h = dt / SUBSTEPS;
    double drag_factor = TICK_DRAG_FACTOR, brake_factor = TICK_BRAKE_FACTOR;
    // An exact comparison on purpose: the constants hold only for the sub-step length of TICK_DT
    // itself.
    if (dt != TICK_DT) {
        // Only a caller off the fixed tick lands here (tools, odd tests); the battle never does.
        if (h != _cached_h) {
            _cached_h = h;
            _cached_drag = std::exp(-DRAG * h);
            _cached_brake = std::exp(-BRAKE_RATE * h);
        }
        drag_factor = _cached_drag;
        brake_factor = _cached_brake;
    }
    for (int i = 0; i < SUBSTEPS; ++i)
        if (!_substep(h, drag_factor, brake_factor, out)) break;
}

bool BattleSim::_substep(double h, double drag_factor, double brake_factor, std::vector<SimEvent>& out) {
    SimBodyPtr b = mover;  // keeps the body alive through the events that name it
    double speed = b->vel.length();
    // Exponential drag first, then a fixed loss. With h = 0.005 the factor is about 0.99725, so
    // 500 px/s becomes 498.63 and, less 40 * 0.005, about 498.43.
    double new_speed = speed * drag_factor - LINEAR_DECEL * h;
    if (elapsed > BRAKE_AFTER) new_speed *= brake_factor;
    // Also catches a mover launched with no velocity: its new speed is not above zero, so the
    // division by speed below is never reached with zero.
    if (new_speed <= STOP_SPEED) {
        b->vel = {};
        mover.reset();
        out.push_back(SimEvent::stop(b));
        return false;
    }
    b->vel *= new_speed / speed;
    // Moves with the already slowed velocity. Walls are handled before bodies, so a body's
    // push-out can leave the centre beyond a wall until the next sub-step puts it back.
    b->pos += b->vel * h;
    _walls(*b, out);
    _contacts(*b, out);
    return true;
}

void BattleSim::_walls(SimBody& b, std::vector<SimEvent>& out) {
    // Puts one coordinate back between lo + r and hi - r and turns its velocity inward: -1 when it
    // crossed the low side, 1 the high side, 0 neither.
    auto clamp_axis = [r = b.radius](double& p, double& v, double lo, double hi) {
        if (p - r < lo) {
            p = lo + r;
            v = std::abs(v);
            return -1;
        }
        if (p + r > hi) {
            p = hi - r;
            v = -std::abs(v);
            return 1;
        }
        return 0;
    };
    // Both axes are corrected even though at most one wall event follows.
    int x = clamp_axis(b.pos.x, b.vel.x, arena.left(), arena.right());
    int y = clamp_axis(b.pos.y, b.vel.y, arena.top(), arena.bottom());
    // In a corner only the top or bottom side is reported.
    WallSide side = y < 0   ? WallSide::Top
                    : y > 0 ? WallSide::Bottom
                    : x < 0 ? WallSide::Left
                    : x > 0 ? WallSide::Right
                            : WallSide::None;
    if (side != WallSide::None) out.push_back(SimEvent::wall(mover, side, b.pos));
}

void BattleSim::_contacts(SimBody& b, std::vector<SimEvent>& out) {
    // Indexed, not ranged: an event handler never runs inside this loop, but keep it robust anyway.
    for (size_t i = 0; i < bodies.size(); ++i) {
        const SimBodyPtr& op = bodies[i];
        SimBody& o = *op;
        // Skips the mover itself, which is in the same list, and dead bodies.
        if (&o == &b || !o.alive) continue;
        Vec2 d = b.pos - o.pos;
        double rr = b.radius + o.radius;
        // Circles that just touch count as apart. Clearing the mark here lets a later re-entry
        // report again.
        if (d.length_squared() >= rr * rr) {
            b.touching.unmark(o.id);
            continue;
        }
        bool was = b.touching.has(o.id);
        // With centres within 0.01 of each other the offset gives no reliable direction, so the
        // normal opposes the motion and a stopping body sends the mover back the way it came.
        Vec2 n = d.length_squared() > 0.0001 ? d.normalized() : -b.vel.normalized();
        Vec2 contact = o.pos + n * o.radius;
        auto event = [&](SimEventType type) {
            out.push_back(SimEvent::contact(type, mover, op, contact, n));
        };
        auto push_out_and_reflect = [&] {
            // The extra 0.01 keeps rounding from leaving the pair overlapping. The new position is
            // what the remaining bodies in the list are tested against, so list order affects the
            // result.
            b.pos = o.pos + n * (rr + 0.01);
            double vn = b.vel.dot(n);
            // Reflects only when moving toward the body. For velocity (100, 0) and normal (-1, 0),
            // vn is -100 and the result is (-100, 0).
            if (vn < 0) b.vel -= n * (2.0 * vn);
        };
        if (o.sensor) {
            if (!was) {
                b.touching.mark(o.id);
                event(SimEventType::Sensor);
            }
        } else if (o.kind == BodyKind::Block) {
            // A block that lets the mover through leaves neither an event nor a mark.
            if (!stops(b, o)) continue;
            push_out_and_reflect();
            event(SimEventType::Block);
        } else if (stops(b, o)) {
            // A stopping contact reports on every sub-step of overlap, whatever touching says.
            push_out_and_reflect();
            event(SimEventType::Hit);
        } else if (!was) {
            b.touching.mark(o.id);
            // Reached by bodies that do not stop the mover: units give Ally, an enemy met by a
            // piercing mover gives Hit, and other non-solid bodies give Sensor.
            event(o.kind == BodyKind::Unit               ? SimEventType::Ally
                  : o.kind == BodyKind::Enemy || o.solid ? SimEventType::Hit
                                                         : SimEventType::Sensor);
        }
    }
}

bool BattleSim::stops(const SimBody& b, const SimBody& o) {
    if (!o.alive || o.sensor || !o.solid || o.kind == BodyKind::Unit) return false;
    if (o.kind == BodyKind::Block) {
        // Ghosting opens only blocks that stop everyone; Bounce and Pierce blocks still go by the
        // mover's pierce flag.
        if (b.ghost_blocks && o.stops == BlockStops::All) return false;
        switch (o.stops) {
            case BlockStops::All: return true;
            case BlockStops::Pierce: return b.pierce;
            case BlockStops::Bounce: return !b.pierce;
        }
        return true;
    }
    return !b.pierce;
}

// --- the aim guide and ray helpers ---

std::vector<Vec2> BattleSim::predict_path(Vec2 start, Vec2 direction, const SimBody& mover_body,
                                          double max_len, int max_bounces) const {
    double r = mover_body.radius;
    std::vector<Vec2> points{start};
    Vec2 p = start;
    Vec2 dir = finite(direction) ? direction.normalized() : Vec2{};
    double remaining = max_len;
    // Shrinking the field by the radius, and growing each circle by it below, lets the mover be
    // traced as a single point.
    Rect2 inner = arena.grown(-r);
    // One leg more than the bounces: max_bounces = 2 gives at most three legs, or four points.
    for (int bounce = 0; bounce <= max_bounces; ++bounce) {
        double t = _ray_rect_exit(p, dir, inner);
        Vec2 hit_normal;
        for (const SimBodyPtr& o : bodies) {
            if (o.get() == &mover_body || !stops(mover_body, *o)) continue;
            double tc = _ray_circle(p, dir, o->pos, o->radius + r);
            // The 0.001 floor ignores the circle the path has just bounced off, whose rim is at
            // distance zero.
            if (tc > 0.001 && tc < t) {
                t = tc;
                hit_normal = (p + dir * tc - o->pos).normalized();
            }
        }
        // A zero direction gets an infinite t from the rectangle, so it ends here with the start
        // point repeated.
        if (t >= remaining) {
            points.push_back(p + dir * remaining);
            return points;
        }
        p = p + dir * t;
        points.push_back(p);
        remaining -= t;
        if (hit_normal == Vec2{}) {
            // Within half a pixel of a side, or past it (a centre pushed out by a body lies outside
            // the reachable rectangle): the path turns back inside, as the walls turn the mover.
            if (p.x <= inner.left() + 0.5 || p.x >= inner.right() - 0.5) dir.x = -dir.x;
            if (p.y <= inner.top() + 0.5 || p.y >= inner.bottom() - 0.5) dir.y = -dir.y;
        } else {
            dir = dir.bounce(hit_normal);
        }
    }
    return points;
}

// Takes the nearer of the sides ahead on each axis; an axis with no motion is skipped, which
// avoids dividing by zero. From (100, 100) along (0.6, 0.8) with right 344 and bottom 464, the
// distances are 406.7 and 455, so 406.7 wins.
double BattleSim::_ray_rect_exit(Vec2 p, Vec2 d, const Rect2& r) {
    double t = std::numeric_limits<double>::infinity();
    if (d.x > 0)
        t = std::min(t, (r.right() - p.x) / d.x);
    else if (d.x < 0)
        t = std::min(t, (r.left() - p.x) / d.x);
    if (d.y > 0)
        t = std::min(t, (r.bottom() - p.y) / d.y);
    else if (d.y < 0)
        t = std::min(t, (r.top() - p.y) / d.y);
    return std::max(t, 0.0);
}

double BattleSim::_ray_circle(Vec2 p, Vec2 d, Vec2 c, double r) {
    Vec2 m = p - c;
    double b = m.dot(d);
    // k is positive outside the circle, so the next test rejects a ray that starts outside and
    // heads away.
    double k = m.dot(m) - r * r;
    if (k > 0 && b > 0) return -1.0;
    double disc = b * b - k;
    if (disc < 0) return -1.0;
    // The nearer root, valid only for a unit d. From (0, 0) along (1, 0) to a circle at (100, 0)
    // of radius 30: b = -100, disc = 900, result 70.
    return -b - std::sqrt(disc);
}

// --- digest ---

uint64_t BattleSim::digest() const {
    std::string bytes;
    // Fields are copied one by one as raw bytes, so struct padding never enters the hash and a
    // difference in the last bit of a double does.
    auto put = [&bytes](const auto& v) {
        char buf[sizeof(v)];
        std::memcpy(buf, &v, sizeof(v));
        bytes.append(buf, sizeof(v));
    };
    put(elapsed);
    put(mover ? mover->id : 0);
    for (const SimBodyPtr& b : bodies) {
        put(b->id);
        put(static_cast<int>(b->kind));
        put(b->pos.x);
        put(b->pos.y);
        put(b->vel.x);
        put(b->vel.y);
        put(b->radius);
        put(static_cast<int>(b->stops));
        // One bit per flag: a body that is only solid and alive gives 2 + 16 = 18.
        int flags = b->pierce | b->solid << 1 | b->sensor << 2 | b->ghost_blocks << 3 | b->alive << 4;
        put(flags);
    }
    return stable_hash(bytes);
}

}  // namespace vt
