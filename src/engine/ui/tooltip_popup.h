// TooltipPopup: the small framed text shown near the pointer after it rests on a control that has
// a tooltip. It is a canvas layer above everything (layer 128) with a panel ("TooltipPanel") and
// a label ("TooltipLabel") that ignore the pointer; InputRouter opens and closes it.
#pragma once

#include "engine/render/canvas_layer.h"

namespace vt {

class Label;
class PanelContainer;

class TooltipPopup : public CanvasLayer {
public:
    static constexpr int LAYER = 128;
    TooltipPopup();
    void _ready() override;
    // Shows the text with its corner near point, kept inside the frame.
    void show_text(const std::string& text, Vec2 point, Vec2 frame);
    const std::string& text() const;
    PanelContainer* panel() const { return _panel; }

private:
    PanelContainer* _panel = nullptr;
    Label* _label = nullptr;
};

}  // namespace vt
