/*
 * Builds a panel and label on first need, then for each text resizes the panel and places it
 * within the frame before showing the layer.
 */
#include "engine/ui/tooltip_popup.h"

#include <algorithm>

#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"

namespace vt {

TooltipPopup::TooltipPopup() : CanvasLayer(LAYER, "TooltipPopup") {}

void TooltipPopup::_ready() {
    // show_text calls this too, so a later call must not add the children again.
    if (_panel) return;
    _panel = make_child<PanelContainer>("Panel");
    _panel->set_theme_type_variation("TooltipPanel");
    _panel->set_mouse_filter(MouseFilter::Ignore);
    _label = _panel->make_child<Label>("", "Text");
    _label->set_theme_type_variation("TooltipLabel");
    _label->set_auto_translate(false);  // the router hands over the translated text
}

const std::string& TooltipPopup::text() const {
    static const std::string none;
    return _label ? _label->text() : none;
}

void TooltipPopup::show_text(const std::string& text, Vec2 point, Vec2 frame) {
    _ready();
    _label->set_text(text);
    _panel->set_size(Vec2());  // shrink to the new text's minimum
    Vec2 s = _panel->size();
    Vec2 p = point + Vec2(10, 18);
    if (p.x + s.x > frame.x) p.x = std::max(0.0, frame.x - s.x);
    // Past the bottom it flips above the point: 30 high at y 600 in a frame of 640 lands at 566.
    if (p.y + s.y > frame.y) p.y = std::max(0.0, point.y - s.y - 4);
    _panel->set_position(p);
    show();
}

}  // namespace vt
