// MonsterHero: the drawn hero panel of the monster screen, 360 wide. Left, the animated monster over
// soft element-coloured circles and expanding arcs; right, the translated name wrapped into narrow
// lines, the stars (evolved ones pale blue), the element, race, type and movement chips, the level
// line with its experience bar (or the power-up preview's "LV a > b" and a ghost fill), and the HP,
// ATK and SPD columns with their plus bonuses and the luck line. It redraws from its record.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/records.h"
#include "engine/text/text_layout.h"
#include "engine/ui/control.h"

namespace vt {

class MonsterHero : public Control {
public:
    static constexpr double WIDTH = 360.0;
    static constexpr double HEIGHT = 200.0;
    static constexpr double NAME_X = 136.0;
    static constexpr double NAME_W = 114.0;
    static constexpr double NAME_LINE = 17.0;
    static constexpr double CHIP_ROW = 16.0;
    // Chips wrap before the lock button (its left edge at 296) less 6.
    static constexpr double CHIP_LIMIT = 290.0;

    MonsterHero() : Control("MonsterHero") { set_mouse_filter(MouseFilter::Ignore); }

    Record mon = Record::object();
    int64_t preview_level = -1;
    double clock = 0.0;

    // Lines of a name at most max_w wide by width(): split between words when by_words, else
    // between characters; a line always takes at least one piece, even one that is too wide.
    static std::vector<std::string> wrap_name(const std::string& name, bool by_words, double max_w,
                                              const std::function<double(const std::string&)>& width);
    // The name's lines as drawn: by words when it has a space or no translation.
    std::vector<std::string> name_lines();
    // A real number as shown: a whole amount ends in ".0" (50 -> "50.0", 2.5 -> "2.5").
    static std::string real_text(double v);
    // Where each chip starts, wrapping before limit: (x, row) per chip width.
    static std::vector<std::pair<double, int>> chip_places(const std::vector<double>& widths, double x0, double limit,
                                                           double gap = 4.0);

    void _process(double delta) override;
    void _draw(Canvas& canvas) override;

private:
    double _measure(const std::string& s, bool small, int size = 16);
    void _text(Canvas& canvas, const std::string& s, Vec2 at, Color color, bool small, int size = 8,
               bool right = false);
    TextLayout _layout;
};

}  // namespace vt
