// An RGBA colour with channels in 0..1, parsed from "#rrggbb" / "#rrggbbaa" texts. Lightening by a
// share a moves each channel c to c + (1 - c) * a, darkening to c * (1 - a); alpha is kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vt {

struct Color {
    double r = 1.0, g = 1.0, b = 1.0, a = 1.0;

    constexpr Color() = default;
    constexpr Color(double r_, double g_, double b_, double a_ = 1.0) : r(r_), g(g_), b(b_), a(a_) {}

    // "#rgb", "#rrggbb" or "#rrggbbaa" (the "#" optional); white when the text is not a colour.
    static Color hex(std::string_view text);
    static bool parse_hex(std::string_view text, Color& out);
    static constexpr Color from_rgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
    }

    constexpr Color lightened(double s) const {
        return {r + (1 - r) * s, g + (1 - g) * s, b + (1 - b) * s, a};
    }
    constexpr Color darkened(double s) const { return {r * (1 - s), g * (1 - s), b * (1 - s), a}; }
    constexpr Color with_alpha(double alpha) const { return {r, g, b, alpha}; }
    constexpr Color lerp(Color to, double t) const {
        return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
    }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;

    // Channels as bytes, clamped and rounded.
    uint8_t r8() const;
    uint8_t g8() const;
    uint8_t b8() const;
    uint8_t a8() const;
    std::string to_hex() const;  // "#rrggbbaa"
};

}  // namespace vt
