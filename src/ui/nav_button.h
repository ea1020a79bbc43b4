// NavButton: the big icon button that stands on a Dock. It fires `pressed` only when a press that
// began on it is released inside it; sliding off drops the press (and draws it raised at once).
// An optional badge is a red dot on a pulsing dark ring; only then is it redrawn every frame.
#pragma once

#include <string>

#include "engine/render/texture.h"
#include "engine/text/text_layout.h"
#include "engine/ui/control.h"

namespace vt {

class NavButton : public Control {
public:
    static constexpr double ICON = 48.0;

    NavButton() : Control("NavButton") {}
    std::string label;
    TextureRegion tex;
    bool badge = false;
    Signal<> pressed;

    bool is_down() const { return _down; }
    // How often the button asked to be redrawn (input, or each frame with a badge).
    int redraws() const { return _redraws; }
    double badge_radius() const;

    void _ready() override;
    void _process(double delta) override;
    void _gui_input(InputEvent& event) override;
    void _draw(Canvas& canvas) override;

private:
    void _queue_redraw() { ++_redraws; }
    bool _down = false;
    double _t = 0.0;
    int _redraws = 0;
    TextLayout _caption;
};

}  // namespace vt
