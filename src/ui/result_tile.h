// ResultTile: one monster of a ten summon's results: a small card in its element colour framed in
// its rarity's glow, the animated sprite (its clock offset by its place so the tiles do not move in
// step), small stars and the "NEW" or "COPY" tag.
#pragma once

#include <string>

#include "engine/text/text_layout.h"
#include "engine/ui/control.h"

namespace vt {

class ResultTile : public Control {
public:
    static constexpr double WIDTH = 64.0;
    static constexpr double HEIGHT = 84.0;
    static constexpr double PHASE_STEP = 0.21;

    ResultTile() : Control("ResultTile") { set_mouse_filter(MouseFilter::Ignore); }

    std::string form_id;
    int rarity = 2;
    std::string tag;
    int place = 0;
    double _t = 0.0;

    void _process(double delta) override { _t += delta; }
    void _draw(Canvas& canvas) override;

private:
    TextLayout _layout;
};

}  // namespace vt
