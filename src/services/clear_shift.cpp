/*
 * Finds a free height for a text by trying places against the rectangles already shown; the two
 * strategies share one overlap test that needs a common area.
 */
#include "services/clear_shift.h"

#include <algorithm>

namespace vt {

static bool overlaps(const Rect2& a, const Rect2& b) { return a.intersection(b).has_area(); }

// A text at y 100, 20 high, meeting one whose top is 90 with spacing 4 goes to 90 - 20 - 4 = 66, a
// shift of -34. Another pass follows each move, since the new place may cover a rectangle already
// checked.
static ShiftedText up_over(const Rect2& text, std::span<const Rect2> shown, double spacing, int tries) {
    Rect2 r = text;
    for (int pass = 0; pass < tries; ++pass) {
        bool moved = false;
        for (const Rect2& o : shown) {
            if (!overlaps(r, o)) continue;
            r.position.y = o.top() - r.size.y - spacing;
            moved = true;
        }
        if (!moved) break;
    }
    return {r.top() - text.top(), r};
}

// Every candidate is measured from the starting place, not from the last one tried.
static ShiftedText up_or_down(const Rect2& text, std::span<const Rect2> shown, double spacing, int tries) {
    auto at = [&](double dy) { return ShiftedText{dy, Rect2(text.position + Vec2(0, dy), text.size)}; };
    auto clear = [&](const ShiftedText& s) {
        return std::none_of(shown.begin(), shown.end(), [&](const Rect2& o) { return overlaps(s.rect, o); });
    };
    if (clear(at(0))) return at(0);
    for (int i = 1; i <= tries; ++i) {
        if (ShiftedText up = at(-spacing * i); clear(up)) return up;
        if (ShiftedText down = at(spacing * i); clear(down)) return down;
    }
    return at(0);
}

ShiftedText clear_shift(const Rect2& text, std::span<const Rect2> shown, ClearWay way, double spacing, int tries) {
    switch (way) {
        case ClearWay::UP_OVER: return up_over(text, shown, spacing, tries);
        case ClearWay::UP_OR_DOWN: return up_or_down(text, shown, spacing, tries);
    }
    return {0.0, text};
}

}  // namespace vt
