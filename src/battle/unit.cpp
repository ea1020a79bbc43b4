/*
 * Builds a battle unit from its form record and level stats, runs its SS countdown and draws it.
 * setup() fetches the records from the catalog and passes them to setup_from(), which fills the
 * fields that the ability, SS and drawing code reads later. On each frame _process() advances the
 * clock behind the sprite frame and the active ring, then refreshes the marker label that _ready()
 * created. The physics body is a separate object, whose position reaches the node only through
 * sync_from_body().
 */
#include "battle/unit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "services/game_data.h"
#include "services/layout.h"
#include "services/singleton.h"
#include "services/ui_theme.h"

namespace vt {

namespace {

// Anything but an array gives an empty list, and entries that are not strings are skipped.
std::vector<std::string> string_list(const Record& list) {
    std::vector<std::string> out;
    if (!list.is_array()) return out;
    for (const Record& v : list)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

int whole(const Record& rec, std::string_view key, int def) {
    // Clamps while still 64 bits wide, so 3000000000 becomes 2147483647 instead of wrapping when
    // narrowed.
    return static_cast<int>(std::clamp<int64_t>(get_int(rec, key, def), std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

}  // namespace

void BattleUnit::setup(std::string_view id, int lvl, const Record& plus) {
    GameData* data = singleton<GameData>();
    if (!data) {
        log_error("battle unit %s: no catalog", std::string(id).c_str());
        // Still runs the full setup on empty records, so the unit ends up with its defaults and
        // remains usable.
        setup_from(empty_object(), lvl, empty_object(), plus);
        return;
    }
    const Record& form_def = data->form(id);
    // Only logs: setup goes on with the empty record.
    if (form_def.empty()) log_error("battle unit: unknown form %s", std::string(id).c_str());
    setup_from(form_def, lvl, data->stats_at(id, lvl, plus), plus);
}

void BattleUnit::setup_from(const Record& form_def, int lvl, const Record& stats, const Record& plus) {
    form = form_def.is_object() ? form_def : empty_object();
    element = get_str(form, "element", "fire");
    level = lvl;

    std::string form_move = get_str(form, "move", "bounce");
    if (form_move != "bounce" && form_move != "pierce") {
        log_warn("form %s: unknown move \"%s\", taken as bounce", get_str(form, "id").c_str(),
                 form_move.c_str());
        // Settled to one of the two known words before the attack is worked out, because the
        // multiplier below compares against "bounce".
        form_move = "bounce";
    }
    move = form_move;
    if (!stats.is_object() || stats.empty())
        log_warn("form %s: no stats, keeping the unit's defaults", get_str(form, "id").c_str());
    // Each current field value serves as the fallback, so a stat absent from the record leaves
    // that field's value in place.
    max_hp = get_int(stats, "hp", max_hp);
    spd = get_real(stats, "spd", spd);
    double stat_atk = get_real(stats, "atk", static_cast<double>(atk));
    // Bounce units get the BOUNCE_DMG factor built into atk here; the fraction is then dropped, so
    // 1234.9 is stored as 1234.
    atk = static_cast<int64_t>(std::trunc(stat_atk * (move == "bounce" ? BOUNCE_DMG : 1.0)));

    abilities = string_list(get_ref(form, "abilities"));
    combo = get_map(form, "combo");
    sub_combo = get_map(form, "sub_combo");
    ss = get_map(form, "ss");
    // ss_turns() reads ss, so the map has to be assigned first.
    ss_charge = ss_turns();
    ss_stage2 = whole(ss, "stage2", 0);
    gauge = string_list(get_ref(form, "gauge"));
    luck_skill = get_str(form, "luck_skill");
    luck = whole(plus, "luck", 1);
}

// Needs the full ability name, unlike ability_grade(), and also looks through extra_abilities.
bool BattleUnit::has(std::string_view ability) const {
    auto is = [ability](const std::string& a) { return a == ability; };
    return std::any_of(abilities.begin(), abilities.end(), is) ||
           std::any_of(extra_abilities.begin(), extra_abilities.end(), is);
}

// The first entry of abilities that starts with the prefix decides; extra_abilities are not
// consulted. For the prefix "guard", "guard_xl" gives 3.0, plain "guard" gives 1.5 and no match
// gives 1.0.
double BattleUnit::ability_grade(std::string_view prefix) const {
    for (const std::string& a : abilities) {
        if (!starts_with(a, prefix)) continue;
        size_t cut = a.find_last_of('_');
        std::string_view grade =
            cut == std::string::npos ? std::string_view(a) : std::string_view(a).substr(cut + 1);
        if (grade == "m") return 2.0;
        if (grade == "l") return 2.5;
        if (grade == "xl") return 3.0;
        return 1.5;
    }
    return 1.0;
}

// A unit with chick_turns left is not ready even at zero charge.
bool BattleUnit::ss_ready() const { return ss_charge <= 0 && chick_turns <= 0; }

bool BattleUnit::ss_is_stage2() const {
    // A form without a tier counts as tier 1 and so never reaches the second stage.
    return ss_ready() && get_int(form, "tier", 1) >= 3 && ss_stage2 <= 0;
}

void BattleUnit::tick_ss(int n) {
    if (n <= 0) return;
    // The second counter moves only once the first is at zero, and surplus turns are not carried
    // over: with 2 left, a tick of 5 ends at 0 and ss_stage2 stays as it was until the next call.
    if (ss_charge > 0)
        ss_charge = std::max(0, ss_charge - n);
    else if (ss_stage2 > 0)
        ss_stage2 = std::max(0, ss_stage2 - n);
}

void BattleUnit::reset_ss() {
    // Restores both counters to the values setup_from() gave them, so the two places must change
    // together.
    ss_charge = ss_turns();
    ss_stage2 = whole(ss, "stage2", 0);
}

// A form with no "turns" gives 0, which makes the SS ready from the start.
int BattleUnit::ss_turns() const { return whole(ss, "turns", 0); }

void BattleUnit::sync_from_body() {
    if (body) set_position(body->pos);
}

// Swings between 0 and 1, repeating about every 0.79 of the clock (2 pi / 8).
double BattleUnit::active_pulse() const { return 0.5 + 0.5 * std::sin(8.0 * _anim_clock); }

void BattleUnit::_ready() {
    const UiTheme* theme = singleton<UiTheme>();
    auto label = theme ? theme->label("", 8, UiTheme::TEXT, true) : std::make_unique<Label>();
    label->set_name("Markers");
    label->add_theme_color_override("font_outline_color", UiTheme::INK);
    label->add_theme_constant_override("outline_size", 3);
    label->set_horizontal_alignment(HAlign::Center);
    label->set_vertical_alignment(VAlign::Bottom);
    label->set_mouse_filter(MouseFilter::Ignore);
    label->set_size({80, 12});
    label->set_auto_translate(false);  // the words come translated
    _markers = add_child(std::move(label));
    // Run once now so that an empty label is hidden before the first _process().
    _refresh_markers();
}

void BattleUnit::_process(double delta) {
    advance_clock(delta);
    _refresh_markers();
}

void BattleUnit::_refresh_markers() {
    Label* label = _markers.get();
    if (!label) return;
    // Each word translated on its own: the pair "HEX STUN" is no text of the tables.
    std::vector<std::string> shown;
    for (const std::string& m : markers()) shown.push_back(tr(m));
    std::string words = join(shown, " ");
    if (words != label->text()) label->set_text(words);
    label->set_visible(!words.empty());
    // Centred above the rim, rising with a giant body; a unit against a side wall keeps its words on
    // the frame.
    double gx = global_position().x, w = label->size().x;
    // x is relative to the unit, so the frame's limits are shifted by gx. With w = 80 and gx = 20
    // the centred -40 would start off the frame, and x becomes MARKER_MARGIN - 20. The inner max
    // keeps the upper limit from falling below the lower one, which std::clamp requires.
    double x = std::clamp(-w / 2, MARKER_MARGIN - gx, std::max(MARKER_MARGIN - gx, Layout::WIDTH - MARKER_MARGIN - gx - w));
    label->set_position({x, -radius() - 2 - label->size().y});
}

// These words are keys for tr(), not display text; their order here is the order on screen.
std::vector<std::string> BattleUnit::markers() const {
    std::vector<std::string> out;
    if (chick_turns > 0) out.push_back("HEX");
    if (stun_turns > 0) out.push_back("STUN");
    return out;
}

// Later calls paint over earlier ones: shadow, disc, element fill and rim, then the sprite, with
// the ring and the sword mark on top.
void BattleUnit::_draw(Canvas& c) {
    const double r = radius();
    const Color el = GameData::element_color(element);
    c.draw_circle({0, 3}, r, Color(0, 0, 0, 0.35));  // shadow
    c.draw_circle({0, 0}, r, Color(0.07, 0.06, 0.1));
    c.draw_circle({0, 0}, r - 3, el.darkened(0.55));
    c.draw_arc({0, 0}, r - 1, 0, 2 * M_PI, Canvas::auto_segments(r), el, 2);
    if (pierces()) {
        for (int k = 0; k < 4; ++k) {
            // Four short ticks on the diagonals, at 45, 135, 225 and 315 degrees, just inside the
            // rim.
            Vec2 d = Vec2::from_angle(M_PI / 4 + k * M_PI / 2);
            c.draw_line(d * (r - 8), d * (r - 3.5), Color(0.95, 0.95, 0.95), 2);
        }
    }
    if (GameData* data = singleton<GameData>()) {
        std::string id = form_id();
        const TextureRegion& frame = data->sprite_anim(id, _anim_clock, sprite_phase());
        // Without a usable frame the discs drawn above still show the unit.
        if (frame && frame.size().y > 0) {
            // The sprite keeps its drawn height per body radius, so a giant body shows it twice as big.
            Vec2 size = frame.size() * (data->sprite_scale(id) * r / RADIUS);
            Color tint = chick_turns > 0 ? Color(1, 1, 0.35) : Color();
            c.draw_texture_rect(frame, Rect2(size * -0.5, size), tint);
        }
    }
    // The pulse moves the radius between r + 3 and r + 5; the segment count is taken from the
    // larger, so it does not change as the ring breathes.
    if (active)
        c.draw_arc({0, 0}, r + 3 + 2 * active_pulse(), 0, 2 * M_PI, Canvas::auto_segments(r + 5), Color(), 2);
    if (sword_ready) c.draw_rect(Rect2(r * 0.55, -r - 1, 6, 6), Color::hex("#ff9a3c"));
}

}  // namespace vt
