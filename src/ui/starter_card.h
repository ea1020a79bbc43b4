// StarterCard: one starter monster on the onboarding's partner step: its animated sprite, its name
// a word a line, element, role and movement style, framed in the element's colour. The selected
// card is lifted with a pulsing white outline and a bobbing sprite. A press emits `tapped`.
#pragma once

#include "engine/text/text_layout.h"
#include "engine/ui/control.h"
#include "services/game_data.h"

namespace vt {

class StarterCard : public Control {
public:
    static constexpr double LIFT = 6.0;  // how far the selected card stands up

    explicit StarterCard(const GameData::Starter& info) : Control("StarterCard"), info(info) {}
    GameData::Starter info;
    bool selected = false;
    Signal<> tapped;

    // The name as the card shows it, a word a line: the whole name translated, then split at its
    // spaces (a table knows "Ripple Cadet", not "Ripple" and "Cadet" alone).
    std::vector<std::string> name_lines() const;

    void _process(double delta) override { _t += delta; }
    void _gui_input(InputEvent& event) override;
    void _draw(Canvas& canvas) override;

private:
    Vec2 _measure(const std::string& s, int px, bool small);
    // Draws s centred across the card at y; the rectangle it covers, in the card's coordinates.
    Rect2 _text(Canvas& canvas, const std::string& s, double y, int px, Color color, bool small);
    double _t = 0.0;
    TextLayout _layout;
};

}  // namespace vt
