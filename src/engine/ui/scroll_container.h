// ScrollContainer: a clipped window onto its content (the first child control that is not its
// own scroll bar). Horizontally the content fills the container's width (less the bar); vertically
// it keeps its minimum height and scrolls. The vertical scroll bar appears when the content is
// taller than the container; the mouse wheel scrolls by an eighth of the visible height a step.
// scroll_vertical() is the offset; its largest value is the bar's maximum minus its page.
// Touch dragging is left to the game's own scroll panel, which drives set_scroll_vertical().
#pragma once

#include "engine/ui/v_scroll_bar.h"

namespace vt {

class ScrollContainer : public Control {
public:
    explicit ScrollContainer(std::string name = "ScrollContainer");

    int scroll_vertical() const { return static_cast<int>(std::lround(_bar->value())); }
    void set_scroll_vertical(double offset);
    // The largest offset (0 when the content fits).
    double max_scroll() const;
    VScrollBar* v_scroll_bar() const { return _bar; }
    // A hidden bar never shows, and the content keeps the whole width (lists scrolled by touch).
    bool bar_hidden() const { return _bar_hidden; }
    void set_bar_hidden(bool on);
    Control* content() const;
    // Moves so that a rectangle of the content (in its coordinates) is visible.
    void ensure_visible(const Rect2& content_rect);

    const char* theme_type() const override { return "ScrollContainer"; }
    bool is_container() const override { return true; }
    void _draw(Canvas& canvas) override;
    void _gui_input(InputEvent& event) override;

protected:
    Vec2 _get_minimum_size() const override;
    void _sort_children() override;

private:
    VScrollBar* _bar;
    bool _bar_hidden = false;
};

}  // namespace vt
