// Wrapped lines of the small pixel font sit too close: its line height leaves no gap in English,
// and Chinese and Korean glyphs come from a larger fallback font while the line height stays the
// pixel font's, so their lines overlap. A few pixels between lines keep them apart.
#pragma once

#include "engine/core/translation.h"
#include "engine/ui/label.h"

namespace vt {

constexpr int SMALL_LINE_GAP = 2;
constexpr int SMALL_LINE_GAP_CJK = 5;

inline void space_small_lines(Label* label) {
    if (!label) return;
    label->add_theme_constant_override("line_spacing",
                                       translations().locale() == "en" ? SMALL_LINE_GAP : SMALL_LINE_GAP_CJK);
}

}  // namespace vt
