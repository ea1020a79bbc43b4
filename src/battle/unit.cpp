#include "battle/unit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace vt {

namespace {

std::vector<std::string> string_list(const Record& list) {
    std::vector<std::string> out;
    if (!list.is_array()) return out;
    for (const Record& v : list)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

int whole(const Record& rec, std::string_view key, int def) {
    return static_cast<int>(std::clamp<int64_t>(get_int(rec, key, def), std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

}  // namespace

void BattleUnit::setup_from(const Record& form_def, int lvl, const Record& stats, const Record& plus) {
    form = form_def.is_object() ? form_def : empty_object();
    element = get_str(form, "element", "fire");
    level = lvl;

    std::string form_move = get_str(form, "move", "bounce");
    if (form_move != "bounce" && form_move != "pierce") {
        log_warn("form %s: unknown move \"%s\", taken as bounce", get_str(form, "id").c_str(),
                 form_move.c_str());
        form_move = "bounce";
    }
    move = form_move;
    if (!stats.is_object() || stats.empty())
        log_warn("form %s: no stats, keeping the unit's defaults", get_str(form, "id").c_str());
    max_hp = get_int(stats, "hp", max_hp);
    spd = get_real(stats, "spd", spd);
    double stat_atk = get_real(stats, "atk", static_cast<double>(atk));
    atk = static_cast<int64_t>(std::trunc(stat_atk * (move == "bounce" ? BOUNCE_DMG : 1.0)));

    abilities = string_list(get_ref(form, "abilities"));
    combo = get_map(form, "combo");
    sub_combo = get_map(form, "sub_combo");
    ss = get_map(form, "ss");
    ss_charge = ss_turns();
    ss_stage2 = whole(ss, "stage2", 0);
    gauge = string_list(get_ref(form, "gauge"));
    luck_skill = get_str(form, "luck_skill");
    luck = whole(plus, "luck", 1);
}

bool BattleUnit::has(std::string_view ability) const {
    auto is = [ability](const std::string& a) { return a == ability; };
    return std::any_of(abilities.begin(), abilities.end(), is) ||
           std::any_of(extra_abilities.begin(), extra_abilities.end(), is);
}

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

bool BattleUnit::ss_ready() const { return ss_charge <= 0 && chick_turns <= 0; }

bool BattleUnit::ss_is_stage2() const {
    return ss_ready() && get_int(form, "tier", 1) >= 3 && ss_stage2 <= 0;
}

void BattleUnit::tick_ss(int n) {
    if (n <= 0) return;
    if (ss_charge > 0)
        ss_charge = std::max(0, ss_charge - n);
    else if (ss_stage2 > 0)
        ss_stage2 = std::max(0, ss_stage2 - n);
}

void BattleUnit::reset_ss() {
    ss_charge = ss_turns();
    ss_stage2 = whole(ss, "stage2", 0);
}

int BattleUnit::ss_turns() const { return whole(ss, "turns", 0); }

void BattleUnit::sync_from_body() {
    if (body) set_position(body->pos);
}

double BattleUnit::active_pulse() const { return 0.5 + 0.5 * std::sin(8.0 * _anim_clock); }

std::vector<std::string> BattleUnit::markers() const {
    std::vector<std::string> out;
    if (chick_turns > 0) out.push_back("HEX");
    if (stun_turns > 0) out.push_back("STUN");
    return out;
}

}  // namespace vt
