// Battle: the battle's side of ally combos. Which allies fired this shot (each once), how strong a
// combo is (luck, stacking "FRIEND" combos, bounce allies, inner strength), one combo hit on an enemy
// with its four draws, and the floating combo name. The kinds themselves are Combos'.
#include <algorithm>

#include "battle/battle.h"
#include "battle/battle_hud.h"
#include "battle/combos.h"
#include "battle/enemy.h"
#include "engine/core/strings.h"
#include "services/clear_shift.h"
#include "services/fx.h"
#include "services/game_data.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "services/ui_theme.h"

namespace vt {

void Battle::trigger_combo(BattleUnit* ally) {
    if (!ally || std::find(_triggered.begin(), _triggered.end(), ally) != _triggered.end()) return;
    _triggered.push_back(ally);
    if (_triggered.size() >= 2)
        if (Fx* fx = singleton<Fx>())
            fx->float_text(friend_text_point(ally->position(), arena),
                           format("FRIEND x%d", static_cast<int>(_triggered.size())), UiTheme::GOLD, true);
    Combos::fire(*this, ally, ally->combo);
    if (ally->sub_combo.is_object() && !ally->sub_combo.empty()) Combos::fire(*this, ally, ally->sub_combo, true);
}

Vec2 Battle::friend_text_point(Vec2 ally, const Rect2& arena) {
    // Below the ally, or above its combo names when below would run under the party's cards.
    Vec2 below = ally + Vec2(0, FRIEND_BELOW);
    if (below.y + FRIEND_HALF_HEIGHT <= arena.end().y) return below;
    return ally + Vec2(0, FRIEND_ABOVE);
}

double Battle::combo_power_mult(const BattleUnit* ally) const {
    if (!ally) return 1.0;
    double m = (_combo_crit ? 2.0 : 1.0) * ally->combo_mult * COMBO_BOOST;
    if (!ally->pierces()) m *= BattleUnit::BOUNCE_DMG;
    m *= std::max(1.0, 1.0 + FRIEND_STACK * (static_cast<double>(_triggered.size()) - 1.0));
    if (ally->has("inner_strength") && team_hp * 2 < team_max_hp) m *= 1.5;
    return m;
}

void Battle::combo_hit(BattleUnit* src, BattleEnemy* e, double power, const std::string& element, bool weak) {
    if (!e || e->dead) return;
    double mult = element == "none" ? 1.0 : GameData::element_mult(element, e->element);
    if (src) mult *= slayer_mult(*src, *e);
    if (weak) mult *= 1.5;
    if (e->shielded > 0) mult *= 0.2;  // a combo never strips the shield
    int64_t damage = static_cast<int64_t>(power * mult * rng.randf_range(0.9, 1.1, "combo damage"));
    if (damage <= 0) return;
    Vec2 at = e->position();
    double top = at.y - e->radius;
    int64_t dealt = e->take_damage(damage);
    total_damage += dealt;
    ++hits;
    max_hits = std::max(max_hits, hits);
    // Three more draws, made whether or not anything is drawn, so every peer draws alike.
    double ox = rng.randf_range(-e->radius, e->radius, "combo fx x");
    double oy = rng.randf_range(-e->radius, e->radius, "combo fx y");
    double nx = rng.randf_range(-16.0, 16.0, "combo number x");
    if (Fx* fx = singleton<Fx>()) {
        fx->element_hit(at + Vec2(ox, oy) * 0.5, element == "none" ? "light" : element, 0.6);
        fx->damage_number(Vec2(at.x + nx, top), dealt, false, Color::hex("#bfe4ff"), false, e->badge_rects());
    }
    if (Sfx* sfx = singleton<Sfx>()) sfx->hit(false);
    if (hud) {
        if (state == State::MOVING) hud->show_hits(hits);
        hud->refresh_boss();
    }
}

// Rows a name may step either way before it gives up and stays where it is.
static constexpr int NAME_ROWS = 6;

void Battle::show_combo_name(BattleUnit* ally, const std::string& text, bool sub) {
    Fx* fx = singleton<Fx>();
    if (!ally || !fx) return;
    // 14 px apart: the taller Chinese and Korean glyphs of the two names do not touch.
    Vec2 at = ally->position() + Vec2(0, sub ? -44 : -30);
    // Allies close together would write their names over each other: step clear of those shown.
    std::erase_if(_combo_names, [](const NodeRef<Label>& r) { return !r || r->is_queued_for_deletion(); });
    std::vector<Rect2> shown;
    for (const auto& r : _combo_names) shown.push_back(Fx::shown_text_rect(r.get()));
    Rect2 want = fx->float_text_rect(at, text);
    at.y += clear_shift(want, shown, ClearWay::UP_OR_DOWN, std::max(want.size.y, 8.0) + 2.0, NAME_ROWS).shift;
    if (Label* l = fx->float_text(at, text, GameData::element_color(ally->element).lightened(0.35)))
        _combo_names.emplace_back(l);
}

}  // namespace vt
