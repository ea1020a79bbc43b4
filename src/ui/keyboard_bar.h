// KeyboardBar: the strip a Screen shows above a touch keyboard while a field bound with
// bind_submit has the focus: a one-line preview of the field's text (its placeholder, faded, when
// empty) and the binding's button, which never takes the focus and submits the field. Made by the
// screen's first bind_submit; the screen tells it every frame which field to serve (none: hidden,
// and then it lets pointer input through).
#pragma once

#include <string>

#include "engine/scene/node_ref.h"
#include "engine/ui/control.h"

namespace vt {

class Button;
class Label;
class LineEdit;
class Screen;

class KeyboardBar : public Control {
public:
    static constexpr double BAR_H = 56.0;
    // Share of the canvas a keyboard is taken to cover when the platform cannot say.
    static constexpr double KEYBOARD_SHARE = 0.42;

    explicit KeyboardBar(Screen* screen);

    // Serves field with the button's label, or hides the bar when field is null.
    void serve(LineEdit* field, const std::string& label);
    // The bar's top in window (logical frame) coordinates for a canvas of that height.
    static double top_for(double canvas_h, double keyboard_h);
    LineEdit* field() const { return _edit.get(); }
    Label* preview() const { return _preview.get(); }
    Button* ok_button() const { return _ok.get(); }

    void _ready() override;

private:
    Screen* _screen;
    NodeRef<LineEdit> _edit;
    NodeRef<Label> _preview;
    NodeRef<Button> _ok;
};

}  // namespace vt
