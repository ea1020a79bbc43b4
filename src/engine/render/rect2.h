// Rect2: an axis-aligned rectangle of reals (position = top-left corner, size). Controls, clip
// rectangles, texture regions and hit tests all use it; a rectangle contains its top and left edges
// but not its bottom and right ones, so neighbouring rectangles never both claim a point.
#pragma once

#include <algorithm>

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
    constexpr bool has_area() const { return size.x > 0.0 && size.y > 0.0; }
    constexpr bool has_point(Vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    // The overlap of both rectangles; a zero-size rectangle when they do not overlap.
    constexpr Rect2 intersection(const Rect2& o) const {
        double x0 = std::max(position.x, o.position.x), y0 = std::max(position.y, o.position.y);
        double x1 = std::min(end().x, o.end().x), y1 = std::min(end().y, o.end().y);
        if (x1 <= x0 || y1 <= y0) return Rect2(x0, y0, 0.0, 0.0);
        return Rect2(x0, y0, x1 - x0, y1 - y0);
    }
    // The smallest rectangle holding both.
    constexpr Rect2 merged(const Rect2& o) const {
        double x0 = std::min(position.x, o.position.x), y0 = std::min(position.y, o.position.y);
        double x1 = std::max(end().x, o.end().x), y1 = std::max(end().y, o.end().y);
        return Rect2(x0, y0, x1 - x0, y1 - y0);
    }
    constexpr Rect2 grown(double by) const { return Rect2(position.x - by, position.y - by, size.x + 2 * by, size.y + 2 * by); }
    constexpr bool operator==(const Rect2&) const = default;
};

}  // namespace vt
