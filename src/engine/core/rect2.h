// An axis-aligned rectangle of reals (position = top-left corner, size = width and height), in
// logical pixels: the battle arena, clip and hit areas. y grows downward, so top() < bottom().
#pragma once

#include "engine/core/vec2.h"

namespace vt {

struct Rect2 {
    Vec2 position;
    Vec2 size;

    constexpr Rect2() = default;
    constexpr Rect2(Vec2 pos, Vec2 sz) : position(pos), size(sz) {}
    constexpr Rect2(double x, double y, double w, double h) : position(x, y), size(w, h) {}

    constexpr double left() const { return position.x; }
    constexpr double top() const { return position.y; }
    constexpr double right() const { return position.x + size.x; }
    constexpr double bottom() const { return position.y + size.y; }
    constexpr Vec2 end() const { return position + size; }
    constexpr Vec2 center() const { return position + size * 0.5; }

    // Grown by d on every side (shrunk for negative d).
    constexpr Rect2 grow(double d) const { return {position - Vec2(d, d), size + Vec2(2 * d, 2 * d)}; }
    // Inside or on the edge.
    constexpr bool has_point(Vec2 p) const {
        return p.x >= left() && p.x <= right() && p.y >= top() && p.y <= bottom();
    }
    constexpr bool operator==(const Rect2&) const = default;
};

}  // namespace vt
