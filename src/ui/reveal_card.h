// RevealCard: the single summon's reveal. A card in the form's element colour with a top stripe,
// the animated sprite, the translated name, its stars and the tag ("NEW!" or the copy's merge hint).
#pragma once

#include <string>

#include "engine/text/text_layout.h"
#include "engine/ui/control.h"

namespace vt {

class RevealCard : public Control {
public:
    static constexpr double WIDTH = 220.0;
    static constexpr double HEIGHT = 250.0;
    static constexpr double SPRITE = 144.0;

    RevealCard() : Control("RevealCard") { set_mouse_filter(MouseFilter::Ignore); }

    std::string form_id;
    std::string tag;
    bool is_new = false;
    double _t = 0.0;

    // Where the monster's picture stands, in the card.
    static Vec2 picture_center() { return Vec2(WIDTH * 0.5, 18 + SPRITE * 0.5); }

    void _process(double delta) override { _t += delta; }
    void _draw(Canvas& canvas) override;

private:
    TextLayout _layout;
};

}  // namespace vt
