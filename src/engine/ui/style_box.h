// StyleBox: how a control's background is drawn and how far its content sits from the edges.
// StyleBoxEmpty draws nothing (margins only); StyleBoxFlat (style_box_flat.h) fills and frames.
// Themes hand out shared style boxes by control type and name ("normal", "hover", "panel", ...).
#pragma once

#include <memory>

#include "engine/render/canvas.h"

namespace vt {

enum Side { SIDE_LEFT = 0, SIDE_TOP = 1, SIDE_RIGHT = 2, SIDE_BOTTOM = 3 };

class StyleBox {
public:
    virtual ~StyleBox() = default;
    virtual void draw(Canvas& canvas, const Rect2& rect) const = 0;

    // Content margin of a side; a negative stored margin means the style's own default.
    double content_margin(Side side) const;
    void set_content_margin(Side side, double m) { _margin[side] = m; }
    void set_content_margin_all(double m) {
        for (double& v : _margin) v = m;
    }
    // The rectangle left for content inside rect.
    Rect2 content_rect(const Rect2& rect) const;
    // The least size: the margins on both sides.
    Vec2 minimum_size() const;

protected:
    virtual double _default_margin(Side) const { return 0.0; }

private:
    double _margin[4] = {-1, -1, -1, -1};
};

class StyleBoxEmpty : public StyleBox {
public:
    void draw(Canvas&, const Rect2&) const override {}
    static std::shared_ptr<StyleBoxEmpty> make() { return std::make_shared<StyleBoxEmpty>(); }
};

}  // namespace vt
