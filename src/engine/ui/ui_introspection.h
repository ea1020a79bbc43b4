// UiIntrospection: read-only questions a developer tool asks about the interface as it stands, answered
// from the same state the drawing uses: a control's rectangle on the logical frame, the drawing layer
// (z order) it sits in, the width of a text in the control's own font and size (laid out by the same
// TextLayout that draws it), what kind of container a node is, and the visible windows of the scroll
// lists around it. Custom-drawn text is published by its control as audit rects (Control).
#pragma once

#include <string_view>
#include <vector>

#include "engine/render/rect2.h"

namespace vt {

class Button;
class CanvasItem;
class Control;
class Label;
class Node;

class UiIntrospection {
public:
    // The control's bounding box on the logical frame (its layer's coordinates, 360 wide).
    static Rect2 frame_rect(const Control& c);
    // The highest z index among the item and its canvas-item ancestors, at least 0.
    static int layer(const CanvasItem& item);

    // The width of the widest line of text (lines split at line breaks), in the control's theme font
    // and font size, upper-cased when a label shows its text so.
    static double text_width(const Control& c, std::string_view text);
    // The size of a label's text block as drawn (wrapped at its width when it wraps), on the frame.
    static Vec2 label_text_size(Label& label);
    // The rectangle a label's text covers on the frame: its measured block, at most the label's width,
    // at the label's top, moved right as its alignment places it, never left of the label.
    static Rect2 label_text_rect(Label& label);
    // The width a button gives its text: its width less its normal style's side margins and less
    // the icon and its gap when it has one.
    static double button_text_room(const Button& b);

    static bool is_scroll_container(const Node* n);
    // Scroll lists here scroll vertically only; kept as a question so callers read as the rule.
    static bool scrolls_horizontally(const Node* n);
    static bool is_box_container(const Node* n);
    // A container that places its children (boxes, scroll lists, panel containers).
    static bool is_layout_container(const Node* n);
    // The frame rectangles of every scroll list the control sits in, innermost first.
    static std::vector<Rect2> scroll_windows(const Control& c);
    // The control's own rectangle cut by every scroll list around it (no area: scrolled out of view).
    static Rect2 visible_part(const Control& c, Rect2 r);
};

}  // namespace vt
