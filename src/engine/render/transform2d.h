// Transform2D: a 2D affine transform (two basis columns and an origin), the way canvas items place
// themselves relative to their parent. Node2D and Control build theirs from position, rotation and
// scale; the frame painter chains them down the tree and the window's scaling sits on top.
#pragma once

#include <cmath>

#include "engine/core/vec2.h"
#include "engine/render/rect2.h"

namespace vt {

struct Transform2D {
    Vec2 x{1.0, 0.0};  // image of (1, 0) without the origin
    Vec2 y{0.0, 1.0};  // image of (0, 1) without the origin
    Vec2 origin;

    constexpr Transform2D() = default;
    constexpr Transform2D(Vec2 x_, Vec2 y_, Vec2 o) : x(x_), y(y_), origin(o) {}

    static Transform2D translation(Vec2 t) { return Transform2D({1, 0}, {0, 1}, t); }
    // Scale, then rotate (radians, clockwise on screen since y points down), then move.
    static Transform2D make(Vec2 pos, double rotation, Vec2 scale) {
        double c = std::cos(rotation), s = std::sin(rotation);
        return Transform2D({c * scale.x, s * scale.x}, {-s * scale.y, c * scale.y}, pos);
    }

    constexpr Vec2 xform(Vec2 p) const { return {x.x * p.x + y.x * p.y + origin.x, x.y * p.x + y.y * p.y + origin.y}; }
    constexpr Vec2 basis_xform(Vec2 v) const { return {x.x * v.x + y.x * v.y, x.y * v.x + y.y * v.y}; }
    // this after other: (a * b).xform(p) == a.xform(b.xform(p)).
    constexpr Transform2D operator*(const Transform2D& o) const { return {basis_xform(o.x), basis_xform(o.y), xform(o.origin)}; }
    constexpr double determinant() const { return x.x * y.y - x.y * y.x; }
    Transform2D affine_inverse() const {
        double det = determinant();
        if (det == 0.0) return Transform2D({0, 0}, {0, 0}, {0, 0});
        double idet = 1.0 / det;
        Vec2 ix{y.y * idet, -x.y * idet}, iy{-y.x * idet, x.x * idet};
        Transform2D inv(ix, iy, {});
        inv.origin = -inv.basis_xform(origin);
        return inv;
    }
    // Length of each basis column (the scale, for transforms without shear).
    Vec2 scale() const { return {x.length(), y.length()}; }
    bool is_axis_aligned() const { return x.y == 0.0 && y.x == 0.0; }
    // The bounding box of a transformed rectangle.
    Rect2 xform_rect(const Rect2& r) const {
        Vec2 a = xform(r.position), b = xform({r.end().x, r.position.y});
        Vec2 c = xform(r.end()), d = xform({r.position.x, r.end().y});
        double x0 = std::fmin(std::fmin(a.x, b.x), std::fmin(c.x, d.x));
        double y0 = std::fmin(std::fmin(a.y, b.y), std::fmin(c.y, d.y));
        double x1 = std::fmax(std::fmax(a.x, b.x), std::fmax(c.x, d.x));
        double y1 = std::fmax(std::fmax(a.y, b.y), std::fmax(c.y, d.y));
        return Rect2(x0, y0, x1 - x0, y1 - y0);
    }
    constexpr bool operator==(const Transform2D&) const = default;
};

}  // namespace vt
