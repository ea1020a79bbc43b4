// A 2D vector of reals: positions, velocities and sizes in logical pixels.
#pragma once

#include <cmath>

#include "engine/core/portable_math.h"

namespace vt {

struct Vec2 {
    double x = 0.0;
    double y = 0.0;

    constexpr Vec2() = default;
    constexpr Vec2(double x_, double y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(double s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(double s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(double s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    constexpr double dot(Vec2 o) const { return x * o.x + y * o.y; }
    constexpr double cross(Vec2 o) const { return x * o.y - y * o.x; }
    constexpr double length_squared() const { return x * x + y * y; }
    double length() const { return std::sqrt(x * x + y * y); }
    double distance_to(Vec2 o) const { return (o - *this).length(); }
    constexpr double distance_squared_to(Vec2 o) const { return (o - *this).length_squared(); }
    // The unit vector; the zero vector stays zero.
    Vec2 normalized() const {
        double l = length();
        return l > 0.0 ? Vec2{x / l, y / l} : Vec2{};
    }
    double angle() const { return std::atan2(y, x); }
    // Turns and directions use the portable sine and cosine: battles replay them on co-op peers.
    Vec2 rotated(double a) const {
        double c = portable_cos(a), s = portable_sin(a);
        return {x * c - y * s, x * s + y * c};
    }
    constexpr Vec2 lerp(Vec2 to, double t) const { return {x + (to.x - x) * t, y + (to.y - y) * t}; }
    // Reflects off a surface with the given unit normal.
    constexpr Vec2 bounce(Vec2 n) const { return *this - n * (2.0 * dot(n)); }
    static Vec2 from_angle(double a) { return {portable_cos(a), portable_sin(a)}; }
};

constexpr Vec2 operator*(double s, Vec2 v) { return v * s; }

}  // namespace vt
