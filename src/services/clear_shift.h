// Moving a floating text along y until it overlaps none of the texts already showing.
#pragma once

#include <span>

#include "engine/render/rect2.h"

namespace vt {

// Which way a text may move to keep clear.
enum class ClearWay {
    // Only up, each move to just over the text in the way, spacing between the two: a stack of
    // damage numbers over one target. Ends where it got to when the tries run out.
    UP_OVER,
    // In steps of spacing, nearest first and upward before downward: -spacing, +spacing,
    // -2 spacing, ... Stays put when no step within the tries is clear.
    UP_OR_DOWN,
};

// Where a text ends up: how far it moved along y and its rectangle there. Both are kept because
// adding the shift back to the start can round differently from the place itself.
struct ShiftedText {
    double shift = 0.0;
    Rect2 rect;
};

// The vertical shift that keeps text clear of every rectangle of shown; 0 when it is clear where it
// is. Touching edges are clear. tries counts passes over shown for UP_OVER and steps either way for
// UP_OR_DOWN.
ShiftedText clear_shift(const Rect2& text, std::span<const Rect2> shown, ClearWay way, double spacing, int tries);

}  // namespace vt
