/*
 * Converts between hex texts and colour channels. Parsing turns each digit into 0..15 and passes
 * whole bytes to from_rgba8; output goes through to_byte, so text made by to_hex parses back to
 * the same bytes.
 */
#include "engine/core/color.h"

#include <cmath>
#include <cstdio>

namespace vt {

namespace {
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
uint8_t to_byte(double c) {
    // Written as a negated test so that NaN gives 0 too, instead of reaching the cast.
    if (!(c > 0.0)) return 0;
    if (c >= 1.0) return 255;
    return static_cast<uint8_t>(std::lround(c * 255.0));
}
}  // namespace

bool Color::parse_hex(std::string_view t, Color& out) {
    if (!t.empty() && t[0] == '#') t.remove_prefix(1);
    int d[8];
    // Checked before the loop, which keeps every index within d.
    if (t.size() != 3 && t.size() != 6 && t.size() != 8) return false;
    for (size_t i = 0; i < t.size(); ++i)
        if ((d[i] = hex_digit(t[i])) < 0) return false;
    if (t.size() == 3) {
        // Times 17 doubles a digit: 8 gives 136, which is 0x88.
        out = from_rgba8(d[0] * 17, d[1] * 17, d[2] * 17);
        return true;
    }
    auto byte = [&](int k) { return static_cast<uint8_t>(d[k] * 16 + d[k + 1]); };
    out = from_rgba8(byte(0), byte(2), byte(4), t.size() == 8 ? byte(6) : 255);
    return true;
}

Color Color::hex(std::string_view text) {
    Color c;
    if (!parse_hex(text, c)) return Color{};
    return c;
}

uint8_t Color::r8() const { return to_byte(r); }
uint8_t Color::g8() const { return to_byte(g); }
uint8_t Color::b8() const { return to_byte(b); }
uint8_t Color::a8() const { return to_byte(a); }

std::string Color::to_hex() const {
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", r8(), g8(), b8(), a8());
    return buf;
}

}  // namespace vt
