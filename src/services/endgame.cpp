/*
 * Manages runes, sigils and connect conditions straight from the save document and the catalog,
 * holding no state of its own. The helpers look up the singletons on each call and fall back to
 * empty records, so queries without them give empty or neutral results. Runes live in one list
 * while the monster record carries the link to its rune; whether a rune is free is found by
 * scanning the box, and equip() has to clear old links before it sets a new one. add_rune()
 * changes the document without saving, so its callers decide when to save.
 */
#include "services/endgame.h"

#include <algorithm>
#include <set>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/strings.h"
#include "services/game_data.h"
#include "services/save_game.h"
#include "services/save_transaction.h"
#include "services/singleton.h"

namespace vt {

namespace {

// The fallback is static because a reference is returned: it must still exist after the call. A
// table that is missing or not an object reads as empty, so one empty() test covers both cases.
const Record& catalog_texts(std::string_view table) {
    static const Record kEmpty = Record::object();
    auto* gd = singleton<GameData>();
    if (!gd) return kEmpty;
    const Record& t = get_ref(gd->texts, table);
    return t.is_object() ? t : kEmpty;
}

const Record& catalog_form(std::string_view id) {
    static const Record kEmpty = Record::object();
    auto* gd = singleton<GameData>();
    return gd ? gd->form(id) : kEmpty;
}

// Hands out the list inside the save document itself, not a copy, so a caller must not go on using
// the reference after it replaces or grows that list.
const Record& document_list(std::string_view key) {
    static const Record kEmpty = Record::array();
    auto* save = singleton<SaveGame>();
    if (!save) return kEmpty;
    const Record& v = get_ref(save->data, key);
    return v.is_array() ? v : kEmpty;
}

// A monster without a numeric "rune" key holds none; the type test comes first so that a missing
// key is not converted to a number and matched with a real uid.
bool holds(const Record& monster, int64_t rune_uid) {
    const Record& held = get_ref(monster, "rune");
    return is_number(held) && to_int(held) == rune_uid;
}

}  // namespace

// --- Runes --------------------------------------------------------------------------------------

Record Endgame::runes() const { return document_list("runes"); }

Record Endgame::add_rune(std::string_view type, int64_t grade) {
    auto* save = singleton<SaveGame>();
    if (!save) return Record::object();
    Record& data = save->data;
    // A document whose counter is missing or behind its newest rune (an older or damaged save) must
    // not reuse a uid: then, and only then, the counter is worked out again from every rune.
    int64_t uid = std::max<int64_t>(get_int(data, "next_rune", 1), 1);
    const Record& owned = document_list("runes");
    // Runes are appended with rising uids, so the last one tells whether the counter lags. With
    // next_rune 4 and a newest uid of 7, the scan raises uid to 8 and the counter is then stored
    // as 9.
    if (!owned.empty() && (!has_key(data, "next_rune") || get_int(owned.back(), "uid") >= uid))
        for (const Record& r : owned) uid = std::max(uid, get_int(r, "uid") + 1);
    Record r{{"uid", uid}, {"type", std::string(type)}, {"grade", std::clamp<int64_t>(grade, 0, MAX_GRADE)}};
    data["next_rune"] = uid + 1;
    Record& list = data["runes"];
    if (!list.is_array()) list = Record::array();
    list.push_back(r);
    return r;
}

Record Endgame::rune(int64_t uid) const {
    for (const Record& r : document_list("runes"))
        if (r.is_object() && is_number(get_ref(r, "uid")) && get_int(r, "uid") == uid) return r;
    return Record::object();
}

Record Endgame::rune_of(const Record& monster) const {
    const Record& held = get_ref(monster, "rune");
    if (!is_number(held)) return Record::object();
    return rune(to_int(held));
}

Record Endgame::holder_of(int64_t rune_uid) const {
    for (const Record& m : document_list("box"))
        if (holds(m, rune_uid)) return m;
    return Record::object();
}

bool Endgame::can_hold_rune(const Record& monster) const {
    return get_int(catalog_form(get_str(monster, "form")), "rarity", 3) >= 5;
}

bool Endgame::equip(int64_t monster_uid, int64_t rune_uid) {
    auto* save = singleton<SaveGame>();
    if (!save || !save->find_monster(monster_uid)) return false;
    if (rune_uid >= 0 && rune(rune_uid).empty()) return false;
    // Clears the rune from all holders, the target included, before it is set below; this order
    // keeps one rune from sitting on two monsters. The target's former rune becomes free simply
    // because its key is overwritten.
    if (rune_uid >= 0)
        for (Record& m : save->data["box"])
            if (holds(m, rune_uid)) m.erase("rune");
    Record* target = save->find_monster(monster_uid);
    if (rune_uid >= 0)
        (*target)["rune"] = rune_uid;
    else
        target->erase("rune");
    save->save();
    return true;
}

bool Endgame::fuse(std::string_view type, int64_t grade) {
    auto* save = singleton<SaveGame>();
    if (!save || grade < 0 || grade >= MAX_GRADE) return false;
    std::vector<int64_t> used;
    for (const Record& r : document_list("runes")) {
        if (get_str(r, "type") != type || get_int(r, "grade", -1) != grade) continue;
        int64_t uid = get_int(r, "uid");
        if (!holder_of(uid).empty()) continue;
        used.push_back(uid);
        if (used.size() == 3) break;
    }
    if (used.size() < 3) return false;
    // Nothing is changed until three free runes are found, so the refusals above leave the
    // document as it was. The removal, the new rune and the dust then go through one transaction,
    // and its commit() decides the result.
    SaveTransaction tx(*save);
    Record kept = Record::array();
    for (const Record& r : save->data["runes"])
        if (std::find(used.begin(), used.end(), get_int(r, "uid")) == used.end()) kept.push_back(r);
    save->data["runes"] = std::move(kept);
    add_rune(type, grade + 1);
    save->add_item("rune_dust", 1);
    return tx.commit();
}

Record Endgame::roll_runes(std::string_view difficulty, int count) {
    Record out = Record::array();
    const Record& table = catalog_texts("runes");
    if (table.empty() || !singleton<SaveGame>()) return out;
    const GradeWeights* row = &RUNE_GRADES[0];
    for (const GradeWeights& g : RUNE_GRADES)
        if (difficulty == g.difficulty) row = &g;
    for (int i = 0; i < count; ++i) {
        // Walks the weights with a draw from 0 to 99 until it falls below zero. On "hard", 80
        // becomes 50 after grade 0, 5 after grade 1 and -15 after grade 2, so the grade is 2. The
        // weights of each row add up to 100, which guarantees a stop within the loop.
        int r = static_cast<int>(global_rng().below(100));
        int grade = 0;
        for (int g = 0; g <= MAX_GRADE; ++g) {
            r -= row->weights[g];
            if (r < 0) {
                grade = g;
                break;
            }
        }
        auto at = static_cast<ptrdiff_t>(global_rng().below(static_cast<uint32_t>(table.size())));
        out.push_back(add_rune(std::next(table.items().begin(), at).key(), grade));
    }
    return out;
}

// --- Sigils -------------------------------------------------------------------------------------

int64_t Endgame::badge_power(std::string_view element) const {
    int64_t power = 0;
    for (const Record& m : document_list("box")) {
        const Record& f = catalog_form(get_str(m, "form"));
        if (get_str(f, "element") == element && get_int(f, "rarity", 3) >= 6) power += get_int(m, "luck", 1);
    }
    return power;
}

Record Endgame::sigil_defs() const { return catalog_texts("sigils"); }

Record Endgame::equipped(std::string_view element) const {
    auto* save = singleton<SaveGame>();
    if (!save) return Record::array();
    Record list = get_list(get_ref(save->data, "sigils"), element);
    Record ids = Record::array();
    for (const Record& id : list)
        if (id.is_string()) ids.push_back(id);
    return ids;
}

std::string Endgame::toggle_sigil(std::string_view element, std::string_view id) {
    auto* save = singleton<SaveGame>();
    Record def = get_map(sigil_defs(), id);
    if (!save || def.empty()) return "Unknown sigil";
    Record list = equipped(element);
    Record idv = std::string(id);
    // Taking a sigil off skips the power and slot tests, so a player whose badge power has dropped
    // can still remove it.
    if (list_has(list, idv)) {
        Record kept = Record::array();
        for (const Record& e : list)
            if (e != idv) kept.push_back(e);
        list = std::move(kept);
    } else {
        int64_t need = get_int(def, "power");
        if (badge_power(element) < need)
            return format("Needs %d %s badge power", static_cast<int>(need), capitalize(element));
        if (static_cast<int>(list.size()) >= SIGIL_SLOTS) return format("Only %d sigils per element", SIGIL_SLOTS);
        list.push_back(idv);
    }
    // Reached only once the change is allowed: the refusals above work on a copy of the list and
    // leave the save untouched.
    Record& sigils = save->data["sigils"];
    if (!sigils.is_object()) sigils = Record::object();
    sigils[std::string(element)] = std::move(list);
    save->save();
    return "";
}

// --- Connect skills -----------------------------------------------------------------------------

bool Endgame::connect_met(std::string_view form_id, const Record& party) const {
    const Record& form = catalog_form(form_id);
    std::string cond = get_str(get_ref(form, "connect"), "cond");
    if (!party.is_array()) return false;
    if (cond == "same_element_2") {
        std::string el = get_str(form, "element");
        auto n = std::count_if(party.begin(), party.end(), [&](const Record& m) {
            return get_str(catalog_form(get_str(m, "form")), "element") == el;
        });
        // Three matches mean the form's own monster, when it is in the party, plus two others. The
        // empty test stops an unknown form from matching members whose element is missing too.
        return !el.empty() && n >= 3;
    }
    if (cond == "races_3") {
        std::set<std::string> races;
        for (const Record& m : party) {
            std::string race = get_str(catalog_form(get_str(m, "form")), "race");
            if (!race.empty()) races.insert(race);
        }
        return races.size() >= 3;
    }
    if (cond == "luck_100") {
        int64_t luck = 0;
        for (const Record& m : party) luck += get_int(m, "luck", 1);
        return luck >= 100;
    }
    if (cond == "no_helper")
        return std::none_of(party.begin(), party.end(), [](const Record& m) { return get_bool(m, "helper"); });
    return false;
}

}  // namespace vt
