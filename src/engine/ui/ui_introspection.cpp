/*
 * Answers layout and text questions from a control's current rectangle, theme and place in the
 * tree. Label text is measured in the control's own units and scaled to the frame by frame_scale;
 * text_width and button_text_room both stay unscaled. scroll_windows gathers the rectangles that
 * visible_part then cuts by.
 */
#include "engine/ui/ui_introspection.h"

#include <algorithm>

#include "engine/text/text_layout.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_container.h"

namespace vt {

namespace {

// How much the control is scaled on the frame (tweens pop controls; layers may scale).
Vec2 frame_scale(const Control& c) {
    Rect2 r = UiIntrospection::frame_rect(c);
    Vec2 s = c.size();
    // A side of zero counts as scale 1 instead of dividing by zero; 100 wide shown as 120 gives
    // 1.2.
    return Vec2(s.x > 0 ? r.size.x / s.x : 1.0, s.y > 0 ? r.size.y / s.y : 1.0);
}

}  // namespace

Rect2 UiIntrospection::frame_rect(const Control& c) { return c.global_rect(); }

int UiIntrospection::layer(const CanvasItem& item) {
    // The highest wins, not the sum: an item at 1 under parents at 3 and 2 sits on 3.
    int z = std::max(0, item.z_index());
    for (const CanvasItem* p = item.parent_item(); p; p = p->parent_item()) z = std::max(z, p->z_index());
    return z;
}

double UiIntrospection::text_width(const Control& c, std::string_view text) {
    TextLayout layout;
    layout.set_font(c.get_theme_font());
    layout.set_size(c.get_theme_font_size());
    if (auto* label = dynamic_cast<const Label*>(&c)) {
        layout.set_uppercase(label->uppercase());
        layout.set_line_spacing(label->get_theme_constant("line_spacing", 0));
    }
    layout.set_text(text);
    return layout.size().x;
}

Vec2 UiIntrospection::label_text_size(Label& label) {
    Vec2 s = label.text_size();
    Vec2 k = frame_scale(label);
    return Vec2(s.x * k.x, s.y * k.y);
}

Rect2 UiIntrospection::label_text_rect(Label& label) {
    Rect2 box = frame_rect(label);
    Vec2 text = label_text_size(label);
    // With the width capped, the alignment shift cannot be negative. Text 40 wide centred in a box
    // at x 10, width 100, starts at 40.
    double w = std::min(text.x, box.size.x);
    double x = box.position.x;
    if (label.horizontal_alignment() == HAlign::Center) x += (box.size.x - w) / 2;
    if (label.horizontal_alignment() == HAlign::Right) x += box.size.x - w;
    return Rect2(std::max(x, box.position.x), box.position.y, w, text.y);
}

double UiIntrospection::button_text_room(const Button& b) {
    auto sb = b.get_theme_stylebox("normal");
    double margins = sb ? sb->content_margin(SIDE_LEFT) + sb->content_margin(SIDE_RIGHT) : 0.0;
    // Goes negative when the margins and icon need more than the button's width.
    return b.size().x - margins - b.icon_space();
}

bool UiIntrospection::is_scroll_container(const Node* n) { return dynamic_cast<const ScrollContainer*>(n) != nullptr; }

bool UiIntrospection::scrolls_horizontally(const Node*) { return false; }

bool UiIntrospection::is_box_container(const Node* n) { return dynamic_cast<const BoxContainer*>(n) != nullptr; }

bool UiIntrospection::is_layout_container(const Node* n) {
    // A null node passes through the cast as null and gives false.
    auto* c = dynamic_cast<const Control*>(n);
    return c && c->is_container();
}

std::vector<Rect2> UiIntrospection::scroll_windows(const Control& c) {
    std::vector<Rect2> out;
    // Starts at the parent, so a scroll container is not counted as its own window.
    for (Node* p = c.parent(); p; p = p->parent())
        if (auto* s = dynamic_cast<ScrollContainer*>(p)) out.push_back(frame_rect(*s));
    return out;
}

Rect2 UiIntrospection::visible_part(const Control& c, Rect2 r) {
    // The rectangle must be in frame coordinates, like the windows; with no windows it comes back
    // whole.
    for (const Rect2& w : scroll_windows(c)) r = r.intersection(w);
    return r;
}

}  // namespace vt
