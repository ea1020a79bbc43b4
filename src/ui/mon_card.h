// MonCard: one owned monster as a card of the box grid, the party panel and the monster screen's
// copy and material lists. Filled in its element's colour with the sprite, the level, a star per
// rarity (evolved ones pale blue), the constellation badge, the lock, and a LEADER or PARTY band;
// an empty record draws an EMPTY slot. It takes all pointer input over it and emits `tapped` on a
// left release that follows its own press, lies inside it and did not end a list's scroll drag.
#pragma once

#include "engine/core/records.h"
#include "engine/scene/signal.h"
#include "engine/text/text_layout.h"
#include "engine/ui/control.h"

namespace vt {

class MonCard : public Control {
public:
    static constexpr double STAR = 7.0;

    MonCard() : Control("MonCard") { set_mouse_filter(MouseFilter::Stop); }

    // The monster shown (an empty record for an empty party slot). Set through set_mon so the
    // family figures are worked out once, not every frame.
    Record mon = Record::object();
    bool selected = false;
    bool in_party = false;
    bool leader = false;
    Signal<> tapped;

    void set_mon(const Record& m);
    bool empty() const { return !mon.is_object() || mon.empty(); }
    int64_t uid() const;
    // The "C%d" badge: shown, and gold (another monster of the family is owned).
    bool badge_shown() const { return _const > 0 || _family_owned > 1; }
    bool badge_gold() const { return _family_owned > 1; }

    void _ready() override;
    void _gui_input(InputEvent& event) override;
    void _draw(Canvas& canvas) override;

private:
    void _text(Canvas& canvas, const std::string& s, Vec2 at, Color color, bool center, bool outline);

    bool _pressed = false;
    std::string _form;
    int _rarity = 0;
    int _natural = 0;
    int _const = 0;
    int _family_owned = 0;
    TextLayout _layout;
};

}  // namespace vt
