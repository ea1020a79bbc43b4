// The Runes and Sigils tabs of the more screen.
#include <map>

#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/ui/box_container.h"
#include "services/endgame.h"
#include "services/game_data.h"
#include "services/singleton.h"
#include "ui/more_screen.h"

namespace vt {

namespace {

// Builds two tabs whose buttons act on the Endgame service. Each builder takes an emptied column,
// reads the current state from the service and adds rows, so nothing about runes or sigils is
// cached between builds. A press looks the service up again, asks it for the change and then runs
// the whole builder once more, which is how counts, marks and disabled buttons catch up.
struct RuneGroup {
    std::string type;
    int64_t grade = 0;
    int free = 0;
};

// The owned runes by "type:grade" (text order: by type, then grade upward), counting the free ones.
std::map<std::string, RuneGroup> rune_groups(const Endgame& endgame) {
    std::map<std::string, RuneGroup> groups;
    for (const Record& r : endgame.runes()) {
        std::string type = get_str(r, "type");
        int64_t grade = get_int(r, "grade");
        // The first rune of a kind creates its group and later ones rewrite the same type and
        // grade. The order is that of the key text, so grades run upward as long as they have one
        // digit.
        RuneGroup& g = groups[format("%s:%d", type, static_cast<int>(grade))];
        g.type = type;
        g.grade = grade;
        // A held rune still creates its group but adds nothing to free: two runes of one kind with
        // one held give free = 1, and with both held the row reads "x0 free".
        if (endgame.holder_of(get_int(r, "uid")).empty()) ++g.free;
    }
    return groups;
}

}  // namespace

void MoreScreen::_runes() {
    auto* endgame = singleton<Endgame>();
    auto* gd = singleton<GameData>();
    VBoxContainer* v = _reset_body();
    if (!v || !endgame || !gd) return;
    _line(v, tr("Runes give 5-star+ monsters an extra bonus. Equip them from the monster's detail card. Fuse 3 "
                "identical runes into the next grade (C > B > A > S)."),
          16, UiTheme::MUTED);
    auto groups = rune_groups(*endgame);
    if (groups.empty()) {
        _line(v, tr("No runes yet: clear the Rune Temple in the Daily tab."), 16, UiTheme::MUTED)->set_name("NoRunes");
        return;
    }
    for (const auto& [key, g] : groups) {
        // Type and grade are enough here, because the name and text describe the group and not one
        // owned rune.
        Record rune{{"type", g.type}, {"grade", g.grade}};
        Button* b = _row(v, format(tr("%s x%d free"), tr(gd->rune_name(rune)), g.free), tr(gd->rune_text(rune)),
                         tr("Fuse 3"), FUSE_COLOR);
        b->set_name("Fuse_" + key);
        // Only free runes count towards the three, so four owned with two held leaves the button
        // disabled. The top grade has nothing to fuse into.
        b->set_disabled(g.grade >= Endgame::MAX_GRADE || g.free < 3);
        // The handler outlives the local groups map, so it needs its own copies of the type and
        // grade.
        std::string type = g.type;
        int64_t grade = g.grade;
        b->pressed.connect(this, [this, type, grade] {
            auto* e = singleton<Endgame>();
            if (e && e->fuse(type, grade)) sound("levelup");
            _runes();
        });
    }
}

void MoreScreen::_sigils() {
    auto* endgame = singleton<Endgame>();
    VBoxContainer* v = _reset_body();
    if (!v || !endgame) return;
    _line(v, tr("Sigils power up every unit of an element. Badge power = total luck of your 6-star monsters of that "
                "element. Equip up to 2 per element."),
          16, UiTheme::MUTED);
    Record defs = endgame->sigil_defs();
    for (std::string_view element : GameData::ELEMENTS) {
        std::string el(element);
        int64_t power = endgame->badge_power(el);
        Color color = GameData::element_color(el);
        _heading(v, format(tr("%s  badge power %d"), to_upper(tr(capitalize(el))), static_cast<int>(power)), color);
        Record on = endgame->equipped(el);
        auto* grid = v->make_child<Control>("Sigils_" + el);
        grid->set_mouse_filter(MouseFilter::Pass);
        const double w = (ROW_W - 6) / 2, h = 34;
        int i = 0;
        for (auto it = defs.begin(); it != defs.end(); ++it, ++i) {
            std::string id = it.key();
            int64_t need = get_int(it.value(), "power");
            bool equipped = list_has(on, id);
            std::string text = format("%s%s (%d)", equipped ? "* " : "", tr(get_str(it.value(), "name", id)),
                                      static_cast<int>(need));
            Button* b = plain_button(text, equipped ? color.darkened(0.3) : UiTheme::PANEL_HI, 8, grid);
            b->set_name("Sigil_" + el + "_" + id);
            if (auto* theme = singleton<UiTheme>()) b->add_theme_font_override("font", theme->font_small());
            b->set_autowrap(true);  // a long name takes two lines instead of losing its need
            b->add_theme_constant_override("line_spacing", SMALL_LINE_GAP);
            b->set_tooltip_text(tr(get_str(it.value(), "desc")));
            // An equipped sigil stays pressable after the power falls below its need, so it can
            // still be taken off. With power 30 and need 40 the button is disabled only when the
            // sigil is not equipped.
            b->set_disabled(power < need && !equipped);
            // Cells fill left to right in two columns of 169: i = 3 lands in column 1, row 1, at x
            // = 175, y = 38.
            b->set_rect(Rect2((i % 2) * (w + 6), (i / 2) * (h + 4), w, h));
            b->pressed.connect(this, [this, el, id] {
                auto* e = singleton<Endgame>();
                // An empty answer means there is nothing to report. The tab is rebuilt after a
                // refusal too.
                std::string refusal = e ? e->toggle_sigil(el, id) : "";
                if (!refusal.empty()) toast(tr(refusal), UiTheme::BAD);
                _sigils();
            });
        }
        // After the loop i is the number of sigils, and an odd count rounds up: 5 sigils take 3
        // rows, 114 high. The buttons are placed by hand, so the grid must state this height
        // itself.
        int rows = (i + 1) / 2;
        grid->set_custom_minimum_size(Vec2(ROW_W, rows * (h + 4)));
    }
    _line(v, tr("Might +10% dmg / Mender +20% heals / Ward: no hex or paralysis / Quick Charge: SS -2 / Weak Hunter "
                "+15% weak points / Last Stand: survive one lethal hit."),
          8, UiTheme::MUTED);
}

}  // namespace vt
