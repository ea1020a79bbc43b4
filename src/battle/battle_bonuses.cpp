// Battle: the party bonuses of the player's long-term progress (constellation, held rune, sigils,
// connect skill, leader skill), fixed once at party set-up, and the last stand that saves the party
// once from a lethal blow. Every change to max_hp and atk is truncated at once, so the order of the
// steps below is part of the rule.
#include <algorithm>
#include <cstdint>

#include "battle/battle.h"
#include "engine/core/log.h"
#include "services/endgame.h"
#include "services/fx.h"
#include "services/game_data.h"
#include "services/singleton.h"
#include "services/ui_theme.h"

namespace vt {

namespace {

int64_t scaled(int64_t v, double factor) { return static_cast<int64_t>(static_cast<double>(v) * factor); }

void lower_charge(BattleUnit* u, int64_t by) {
    u->ss_charge = static_cast<int>(std::max<int64_t>(0, static_cast<int64_t>(u->ss_charge) - by));
}

// Cumulative: a family at level c has every row up to c.
void apply_constellation(BattleUnit* u, int64_t c) {
    if (c >= 1) u->max_hp = scaled(u->max_hp, 1.08);
    if (c >= 2) u->atk = scaled(u->atk, 1.08);
    if (c >= 3) lower_charge(u, 2);
    if (c >= 4) u->combo_mult *= 1.15;
    if (c >= 5) u->spd *= 1.06;
    if (c >= 6) {
        u->max_hp = scaled(u->max_hp, 1.12);
        u->atk = scaled(u->atk, 1.12);
        u->ss_power = 1.2;
    }
}

void apply_rune(BattleUnit* u, const Record& rune, double v) {
    std::string type = get_str(rune, "type");
    double f = 1.0 + v / 100.0;
    if (type == "atk")
        u->atk = scaled(u->atk, f);
    else if (type == "hp")
        u->max_hp = scaled(u->max_hp, f);
    else if (type == "combo")
        u->combo_mult *= f;
    else if (type == "element")
        u->edge_mult *= f;
    else if (type == "ss_start")
        lower_charge(u, static_cast<int64_t>(v));
    else
        log_info("battle: rune type '%s' has no battle effect", type.c_str());
}

// One equipped sigil; "mender" and "last_stand" act on the whole battle.
void apply_sigil(Battle& b, BattleUnit* u, std::string_view id) {
    if (id == "might")
        u->dmg_mult *= 1.1;
    else if (id == "ward")
        u->ward = true;
    else if (id == "quick")
        lower_charge(u, 2);
    else if (id == "weak")
        u->weak_mult *= 1.15;
    else if (id == "mender")
        b.heal_mult = std::max(b.heal_mult, 1.2);
    else if (id == "last_stand")
        b.last_stand = true;
}

}  // namespace

void Battle::_apply_endgame(BattleUnit* u, const Record& d) {
    if (!u) return;
    apply_constellation(u, get_int(d, "const", 0));

    const Record& rune = get_ref(d, "rune");
    if (rune.is_object() && !rune.empty()) {
        GameData* gd = singleton<GameData>();
        apply_rune(u, rune, gd ? gd->rune_value(rune) : 0.0);
    }

    // Sigils come from this device's save. In co-op each device would build a different party from
    // its own player's sigils and the devices would drift apart, so co-op battles apply none.
    Endgame* eg = singleton<Endgame>();
    bool helper = u->is_helper || get_bool(d, "helper");
    if (eg && !helper && !is_coop())
        for (const Record& id : eg->equipped(u->element))
            if (id.is_string()) apply_sigil(*this, u, id.get<std::string>());

    if (eg && eg->connect_met(u->form_id(), party_defs)) {
        u->connected = true;
        for (const Record& a : get_list(get_ref(u->form, "connect"), "abilities")) {
            if (!a.is_string()) continue;
            std::string ab = a.get<std::string>();
            if (std::find(u->abilities.begin(), u->abilities.end(), ab) == u->abilities.end())
                u->abilities.push_back(ab);
        }
    }
}

void Battle::_apply_leader(BattleUnit* u, const Record& lead) {
    if (!u || !lead.is_object() || lead.empty()) return;
    double factor = 1.0 + get_real(lead, "atk_all");
    if (u->element == get_str(lead, "element")) {
        factor += get_real(lead, "atk_el");
        u->max_hp = scaled(u->max_hp, 1.0 + get_real(lead, "hp_el"));
        u->spd *= 1.0 + get_real(lead, "spd_el");
    }
    u->atk = scaled(u->atk, factor);
}

int64_t Battle::_absorb_lethal(int64_t hp) {
    if (hp > 0) return hp;
    if (!last_stand) return 0;
    last_stand = false;
    if (Fx* fx = singleton<Fx>()) {
        fx->float_text(arena.center(), "LAST STAND!", Color::hex("#ffd84a"), true);
        fx->flash(UiTheme::GOLD, 0.5);
    }
    return 1;
}

}  // namespace vt
