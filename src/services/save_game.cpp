/*
 * Keeps the player's progress in one JSON document, held in memory as data, and applies the
 * economy rules to it. Loading starts from the defaults, merges the stored file over them, then
 * repairs shapes, merges duplicates and clamps levels; entering the tree applies the settings
 * after that. Spending and merging save at once, while adding monsters or items leaves the save to
 * the caller. The box holds monster records and the decks hold only uids, so a removal has to
 * touch both. Family, rarity and level caps come from the catalog and are looked up by form id.
 */
#include "services/save_game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "services/endgame.h"
#include "services/fx.h"
#include "services/gacha.h"
#include "services/game_data.h"
#include "services/missions.h"
#include "services/progress.h"
#include "services/sfx.h"
#include "services/singleton.h"

namespace vt {

namespace {

// Uids and deck entries may come back from JSON as reals: compare them as whole numbers. Anything
// that is not a number is no uid at all.
bool is_uid(const Record& v, int64_t uid) { return is_number(v) && to_int(v) == uid; }

// Whether a stored value may stand in for a default: the same JSON type, numbers of any kind alike.
bool same_kind(const Record& def, const Record& stored) {
    // Integers and reals can differ in JSON type, so a default volume of 0.6 must still accept a
    // stored 1.
    if (def.is_number() && stored.is_number()) return true;
    return def.type() == stored.type();
}

// The empty record is static because callers receive a reference that has to outlive this call.
const Record& catalog_form(std::string_view id) {
    static const Record kEmpty = Record::object();
    auto* gd = singleton<GameData>();
    return gd ? gd->form(id) : kEmpty;
}

// The whole part of a real, saturated at the int64 range (a damaged file may hold any number).
int64_t whole(double d) { return static_cast<int64_t>(std::clamp(std::trunc(d), -9.0e18, 9.0e18)); }

void erase_from_deck(Record& deck, int64_t uid) {
    if (!deck.is_array()) return;
    Record kept = Record::array();
    for (const Record& e : deck)
        if (!is_uid(e, uid)) kept.push_back(e);
    deck = std::move(kept);
}

}  // namespace

std::string SaveGame::path() { return user_path(FILE_NAME); }

// Loading comes first because _apply_settings() reads the settings out of data.
void SaveGame::_enter_tree() {
    load_game();
    _apply_settings();
}

// --- Document -----------------------------------------------------------------------------------

Record SaveGame::_default() {
    double now = clock().unix_time();
    Record d = Record::object();
    d["version"] = 1;
    d["created"] = now;
    d["player"] = Record{{"name", "Striker"}, {"rank", 1}, {"exp", 0}};
    d["stamina"] = 30;
    d["stamina_ts"] = now;
    d["gems"] = 60;
    d["gold"] = 5000;
    d["friend_points"] = 200;
    d["box"] = Record::array();
    d["next_uid"] = 1;
    d["box_limit"] = 25;
    // The merge replaces lists whole, so a stored file can bring back fewer decks than these
    // three; _repair_shapes() fills them up again.
    d["decks"] = Record::array({Record::array(), Record::array(), Record::array()});
    d["deck_index"] = 0;
    d["items"] = Record::object();
    d["cleared"] = Record::object();
    d["dex"] = Record::object();
    d["missions"] = Record::object();
    d["login"] = Record{{"last_day", ""}, {"streak", 0}, {"total", 0}};
    d["mail"] = Record::array();
    d["gacha"] = Record{{"pity", 0}, {"pulls", 0}};
    d["settings"] = Record{{"music", true}, {"sfx", true},    {"music_vol", 0.6}, {"sfx_vol", 0.8},
                           {"reduced", false}, {"speed", 1.0}, {"notify", true}};
    d["stats"] = Record{{"quests", 0}, {"max_hits", 0}, {"bosses", 0}};
    // onboarded and const_migrated are absent here and read as false, which is how load_game() and
    // _merge_duplicates() recognise a document they have not marked yet.
    return d;
}

// With a default of gems 60, a stored 75 replaces it, while a stored "many" or null leaves 60 in
// place.
void SaveGame::_merge(Record& dst, const Record& src) {
    if (!dst.is_object() || !src.is_object()) return;
    for (auto it = src.begin(); it != src.end(); ++it) {
        auto found = dst.find(it.key());
        if (found == dst.end()) {
            dst[it.key()] = it.value();
        } else if (found->is_object() && it.value().is_object()) {
            // Recursing keeps sibling defaults: a stored settings map holding only speed changes
            // speed and leaves the volumes as they were.
            _merge(*found, it.value());
        } else if (same_kind(*found, it.value())) {
            *found = it.value();
        } else {
            log_warn("save: \"%s\" holds %s where %s belongs; the default stands", it.key().c_str(),
                     it.value().type_name(), found->type_name());
        }
    }
}

// The order of steps matters: each repair relies on the shapes that the one before it has
// established. Level clamping alone triggers no save, so its result reaches the file with the next
// one.
void SaveGame::load_game() {
    data = _default();
    std::string file = path();
    if (file_exists(file)) {
        auto text = read_file(file);
        std::optional<Record> parsed = text ? parse_json(*text) : std::nullopt;
        if (parsed && parsed->is_object()) {
            _merge(data, *parsed);
        } else {
            // Keep the unreadable file aside so the next save cannot destroy it.
            std::string bad = user_path(BAD_FILE_NAME);
            // The result only chooses the log text; loading goes on with the defaults either way.
            bool kept = std::rename(file.c_str(), bad.c_str()) == 0;
            log_error("save file %s is %s; starting from the defaults (%s %s)", file.c_str(),
                      !text ? "unreadable" : (parsed ? "not a JSON object" : "not valid JSON"),
                      kept ? "kept as" : "could not be moved to", bad.c_str());
        }
    }
    // Must run before the two repairs below, which walk the box and the decks without checking
    // their types.
    _repair_shapes();
    // A box's mark goes into the file at once: merging again on a later start would eat the
    // player's own copies (an empty box has nothing to merge, and its file is left as it is).
    if (_merge_duplicates() && file_exists(file) && !get_list(data, "box").empty()) save();
    _clamp_levels();
    // An empty box means a new player, who is left unmarked.
    if (!get_list(data, "box").empty() && !get_bool(data, "onboarded")) {
        // A document from before the first-run flow keeps its progress and skips the tutorial.
        data["onboarded"] = true;
        data["legacy"] = true;
        save();
    }
}

// Shapes the merge cannot guard because the defaults hold them empty: box entries must be records,
// decks three lists of numbers, the deck index 0 to 2. Anything else would trip every reader.
void SaveGame::_repair_shapes() {
    // The box and the decks are arrays by now, because the merge refuses any other type in their
    // place.
    Record& box = data["box"];
    Record kept = Record::array();
    for (const Record& m : box) {
        if (m.is_object() && is_number(get_ref(m, "uid")))
            kept.push_back(m);
        else
            log_warn("save: dropped a box entry that is no monster record: %s", dump_json(m).c_str());
    }
    box = std::move(kept);
    Record& decks = data["decks"];
    for (Record& d : decks) {
        if (!d.is_array()) d = Record::array();
        // A deck of [3, "x", 5.0] becomes [3, 5.0]; the real may stay because is_uid() matches it
        // to uid 5.
        Record nums = Record::array();
        for (const Record& e : d)
            if (is_number(e)) nums.push_back(e);
        d = std::move(nums);
    }
    while (decks.size() < DECK_COUNT) decks.push_back(Record::array());
    // A stored index of 7 becomes 2, and -1 becomes 0.
    data["deck_index"] = std::clamp<int64_t>(get_int(data, "deck_index"), 0, DECK_COUNT - 1);
}

// A failed write leaves data as changed in memory; SaveTransaction is the way to have it put back.
bool SaveGame::save() {
    std::string file = path();
    bool ok = write_file_atomic(file, dump_json(data), 0600);
    if (!ok) log_error("save: could not write %s; the previous save is kept", file.c_str());
    changed.emit();
    return ok;
}

void SaveGame::reset() {
    std::string file = path();
    // The file has to go before load_game(), which would otherwise merge it straight back over the
    // defaults.
    if (file_exists(file)) remove_file(file);
    load_game();
}

void SaveGame::_apply_settings() {
    const Record& s = get_ref(data, "settings");
    // Only the stored speed is limited to 1 to 8; a positive override is taken as it is.
    double scale = speed_override > 0.0 ? speed_override : std::clamp(get_real(s, "speed", 1.0), 1.0, 8.0);
    if (SceneTree* t = tree() ? tree() : SceneTree::current()) t->set_time_scale(scale);
    if (auto* sfx = singleton<Sfx>()) {
        // Switching sound off sets the volume to 0 but keeps sfx_vol in the document, so switching
        // it on again restores the old level.
        sfx->sfx_volume = get_bool(s, "sfx", true) ? std::clamp(get_real(s, "sfx_vol", 0.8), 0.0, 1.0) : 0.0;
        sfx->set_music_volume(get_bool(s, "music", true) ? get_real(s, "music_vol", 0.6) : 0.0);
    }
    if (auto* fx = singleton<Fx>()) {
        fx->reduced = get_bool(s, "reduced", false);
        fx->big_numbers = true;
    }
}

void SaveGame::set_setting(std::string_view key, const Record& value) {
    Record& s = data["settings"];
    if (!s.is_object()) s = Record::object();
    s[std::string(key)] = value;
    // Applied before the save, so the new setting takes effect even when the write fails.
    _apply_settings();
    save();
}

const Record& SaveGame::setting(std::string_view key) const { return get_ref(get_ref(data, "settings"), key); }

void SaveGame::debug_setup() {
    data["onboarded"] = true;
    data["legacy"] = true;
    if (get_list(data, "box").empty()) {
        deck();  // makes sure the three decks exist
        // The starters go into the first deck, whichever deck is current. The reference stays
        // usable in the loop because add_monster() does not touch the decks.
        Record& first = data["decks"][0];
        for (const char* form : STARTER) {
            Record m = add_monster(form, 10);
            first.push_back(m["uid"]);
        }
    }
    save();
}

// --- Currencies ---------------------------------------------------------------------------------

bool SaveGame::spend_gems(int64_t n) {
    int64_t gems = get_int(data, "gems");
    // A balance of exactly n is enough, and a refusal neither changes nor saves anything.
    if (gems < n) return false;
    data["gems"] = gems - n;
    // Because this saves immediately, an action run under SaveTransaction has to take its price
    // from data itself.
    save();
    return true;
}

bool SaveGame::spend_gold(int64_t n) {
    int64_t gold = get_int(data, "gold");
    if (gold < n) return false;
    data["gold"] = gold - n;
    save();
    return true;
}

void SaveGame::add_currency(std::string_view kind, int64_t n) {
    std::string key(kind);
    const Record& cur = get_ref(data, key);
    // Refuses keys that hold something else, such as "box" or "settings", which the assignment
    // below would overwrite with a number.
    if (!cur.is_null() && !cur.is_number()) {
        log_error("add_currency: \"%s\" is not a count", key.c_str());
        return;
    }
    data[key] = saturating_add(to_int(cur), n);
    save();
}

// --- Stamina and rank ---------------------------------------------------------------------------

int64_t SaveGame::rank() const { return std::max<int64_t>(1, get_int(get_ref(data, "player"), "rank", 1)); }

int SaveGame::max_stamina() const {
    // 30 + whole part of ((rank - 1) x 0.6), in whole numbers so no rounding creeps in.
    int64_t r = std::min<int64_t>(rank(), 1000000000);
    // Rank 4 gives 9 / 5 = 1 and so a maximum of 31. The limit on r keeps the result near 600
    // million, which fits an int.
    return static_cast<int>(30 + (r - 1) * 3 / 5);
}

// No timer runs: the points due are worked out from the stored timestamp whenever stamina is asked
// for, so time spent away from the game counts too. The result stays in memory until something
// saves.
void SaveGame::_tick_stamina() {
    double now = clock().unix_time();
    int64_t cap = max_stamina();
    int64_t st = get_int(data, "stamina");
    if (st >= cap) {
        // A full or overfull bar banks no time.
        data["stamina_ts"] = now;
        return;
    }
    // A missing timestamp counts as now, which gives no points.
    double ts = get_real(data, "stamina_ts", now);
    int64_t gained = whole((now - ts) / STAMINA_SECONDS);
    // A clock that was set back gives a gain of zero or less, and then both values stay untouched.
    if (gained > 0) {
        data["stamina"] = st + std::min(gained, cap - st);  // st < cap here; no overflow for any gain
        // Moves on by whole steps only, so the started step is not lost: after 400 seconds 2
        // points are added, the timestamp moves 360 seconds and 40 seconds still count.
        data["stamina_ts"] = ts + static_cast<double>(gained) * STAMINA_SECONDS;
    }
}

int64_t SaveGame::stamina() {
    _tick_stamina();
    return get_int(data, "stamina");
}

int64_t SaveGame::seconds_to_next_stamina() {
    if (stamina() >= max_stamina()) return 0;
    double since = clock().unix_time() - get_real(data, "stamina_ts");
    // stamina() has already turned full steps into points, so only the started step is left: 40.7
    // seconds in, this returns 180 - 40 = 140.
    return STAMINA_SECONDS - whole(since);
}

bool SaveGame::spend_stamina(int64_t n) {
    int64_t st = stamina();
    if (st < n) return false;
    bool was_full = st >= max_stamina();
    data["stamina"] = st - n;
    // Both services are told before the save, so whatever they record in data is written together
    // with the price.
    if (auto* m = singleton<Missions>()) m->track("stamina", n);
    if (auto* g = singleton<Gacha>()) g->add_monthly_points(n);
    // Leaving a full bar starts the regeneration step now.
    if (was_full) data["stamina_ts"] = clock().unix_time();
    save();
    return true;
}

void SaveGame::refill_stamina() {
    // Regeneration already earned counts before the bar goes past the maximum and stops the clock.
    _tick_stamina();
    // With 10 points and a maximum of 30 the bar goes to 40.
    data["stamina"] = saturating_add(std::max<int64_t>(get_int(data, "stamina"), 0), max_stamina());
    save();
}

// Rank 1 needs 50 and rank 2 needs 127. Ranks below 1 count as 1, so the cost is at least 50 and
// the loop in add_exp() is sure to end.
int64_t SaveGame::exp_to_next(int64_t rank) {
    return whole(50.0 * std::pow(static_cast<double>(std::max<int64_t>(rank, 1)), 1.35));
}

// From rank 1 with no experience, 200 points pay 50 and then 127, which leaves rank 3 with 23
// towards the 220 it needs next.
int SaveGame::add_exp(int64_t n) {
    Record& player = data["player"];
    if (!player.is_object()) player = _default()["player"];
    int64_t exp = saturating_add(get_int(player, "exp"), n);
    int64_t r = rank();
    int ups = 0;
    while (exp >= exp_to_next(r)) {
        exp -= exp_to_next(r);
        ++r;
        ++ups;
    }
    player["exp"] = exp;
    player["rank"] = r;
    // Runs after the rank is stored because max_stamina() reads it from data. Taking the larger
    // value keeps a bar that was already past its maximum.
    if (ups > 0) data["stamina"] = std::max<int64_t>(get_int(data, "stamina"), max_stamina());
    save();
    return ups;
}

// --- Box, decks and items -----------------------------------------------------------------------

std::string SaveGame::_family_of(const Record& monster) const {
    // Callers must check for an empty family, or two monsters unknown to the catalog would pass
    // for copies of each other.
    return get_str(catalog_form(get_str(monster, "form")), "family");
}

Record SaveGame::add_monster(std::string_view form_id, int64_t level) {
    int64_t uid = get_int(data, "next_uid", 1);
    Record m = Record::object();
    m["uid"] = uid;
    m["form"] = std::string(form_id);
    m["level"] = level;
    m["exp"] = 0;
    m["luck"] = 1;
    m["plus"] = Record{{"hp", 0}, {"atk", 0}, {"spd", 0.0}};
    m["locked"] = false;
    m["obtained"] = clock().unix_time();
    // Removing a monster does not lower this counter, so add_monster() does not hand out its uid
    // again.
    data["next_uid"] = uid + 1;
    data["box"].push_back(m);
    Record& dex = data["dex"];
    if (!dex.is_object()) dex = Record::object();
    // The dex entry outlasts the monster: remove_monster() leaves it in place.
    dex[std::string(form_id)] = true;
    return m;
}

// The pointer leads into the box array, so adding or removing a monster can invalidate it; look it
// up again afterwards.
Record* SaveGame::find_monster(int64_t uid) {
    Record& box = data["box"];
    if (!box.is_array()) return nullptr;
    for (Record& m : box)
        if (is_uid(get_ref(m, "uid"), uid)) return &m;
    return nullptr;
}

// Being a copy, the result stays valid when the box changes, but edits to it do not reach the
// document.
Record SaveGame::monster(int64_t uid) const {
    const Record& box = get_ref(data, "box");
    if (box.is_array())
        for (const Record& m : box)
            if (is_uid(get_ref(m, "uid"), uid)) return m;
    return Record::object();
}

int64_t SaveGame::monster_exp_to_next(int64_t level) {
    return whole(24.0 * std::pow(static_cast<double>(std::max<int64_t>(level, 1)), 1.45));
}

// From level 1 with no experience, 100 points pay 24 and then 65, leaving level 3 with 11, if the
// cap allows it. A form without a cap in the catalog counts as capped at 1 and gains no level.
int SaveGame::add_monster_exp(int64_t uid, int64_t n) {
    Record* m = find_monster(uid);
    if (!m) return 0;
    int64_t cap = get_int(catalog_form(get_str(*m, "form")), "max_level", 1);
    int64_t level = get_int(*m, "level", 1);
    int64_t exp = saturating_add(get_int(*m, "exp"), n);
    int gained = 0;
    while (level < cap && exp >= monster_exp_to_next(level)) {
        exp -= monster_exp_to_next(level);
        ++level;
        ++gained;
    }
    if (level >= cap) exp = 0;  // experience past the cap is lost
    (*m)["level"] = level;
    (*m)["exp"] = exp;
    return gained;
}

Record SaveGame::family_monster(std::string_view family) const {
    // Monsters the catalog lacks have an empty family, and would all match without this test.
    if (family.empty()) return Record::object();
    for (const Record& m : get_ref(data, "box"))
        if (_family_of(m) == family) return m;
    return Record::object();
}

Record SaveGame::family_copies(std::string_view family) const {
    Record out = Record::array();
    if (family.empty()) return out;
    for (const Record& m : get_ref(data, "box"))
        if (_family_of(m) == family) out.push_back(m);
    return out;
}

// The count is stored per family and not per monster, so all copies share it and it survives the
// removal of any one of them.
int SaveGame::constellation(std::string_view family) const {
    return static_cast<int>(get_int(get_ref(data, "constellations"), family, 0));
}

Record SaveGame::obtain(std::string_view form_id, int64_t level) {
    std::string family = get_str(catalog_form(form_id), "family");
    // Must be asked before add_monster(), or the new monster would find itself and every known
    // family would look like a duplicate.
    bool dupe = !family_monster(family).empty();
    Record m = add_monster(form_id, level);
    return Record{{"new", !dupe}, {"dupe", dupe}, {"uid", m["uid"]}, {"const", constellation(family)}};
}

// The first failed test gives the reason. Only the copy's lock and party place matter, because
// only the copy is removed.
std::string SaveGame::merge_block(int64_t target_uid, int64_t copy_uid) const {
    Record target = monster(target_uid);
    Record copy = monster(copy_uid);
    if (target.empty() || copy.empty() || target_uid == copy_uid) return "Pick another copy";
    std::string family = _family_of(target);
    if (family.empty() || family != _family_of(copy)) return "Only copies of the same monster can merge";
    if (get_bool(copy, "locked")) return "That copy is locked: unlock it first";
    auto* progress = singleton<Progress>();
    if (progress && progress->in_any_deck(copy_uid)) return "That copy is in a party: take it out first";
    return "";
}

Record SaveGame::merge_copy(int64_t target_uid, int64_t copy_uid) {
    std::string reason = merge_block(target_uid, copy_uid);
    if (!reason.empty()) return Record{{"ok", false}, {"error", reason}};
    // Cannot be null here: merge_block() has already found a record under this uid.
    Record* target = find_monster(target_uid);
    std::string family = _family_of(*target);
    int c = constellation(family);
    int64_t gold = 0;
    if (c < GameData::MAX_CONSTELLATION) {
        ++c;
        Record& consts = data["constellations"];
        if (!consts.is_object()) consts = Record::object();
        consts[family] = c;
    } else {
        gold = GameData::MAX_CONST_GOLD;
        data["gold"] = saturating_add(get_int(data, "gold"), gold);
    }
    int64_t before = get_int(*target, "luck", 1);
    // Read while the copy is still in the box.
    int64_t copy_luck = get_int(monster(copy_uid), "luck", 1);
    int64_t cap = GameData::luck_cap(get_int(catalog_form(get_str(*target, "form")), "rarity"));
    // Every monster starts at luck 1, so the 1 is taken off: a fresh copy adds just DUPE_LUCK and
    // a copy with luck 4 adds DUPE_LUCK + 3, up to the cap for the target's rarity.
    int64_t after = std::min(before + GameData::DUPE_LUCK + copy_luck - 1, cap);
    (*target)["luck"] = after;
    remove_monster(copy_uid);  // invalidates target
    save();
    // luck reports the gain after the cap was applied, and gold is above 0 only when the
    // constellation was already at its maximum.
    return Record{{"ok", true}, {"const", c}, {"luck", after - before}, {"gold", gold}, {"maxed", gold > 0}};
}

// The box is rebuilt, so pointers from find_monster() are no longer valid after this call. An
// unknown uid leaves the contents as they were.
void SaveGame::remove_monster(int64_t uid) {
    Record& box = data["box"];
    if (box.is_array()) {
        Record kept = Record::array();
        for (const Record& m : box)
            if (!is_uid(get_ref(m, "uid"), uid)) kept.push_back(m);
        box = std::move(kept);
    }
    Record& decks = data["decks"];
    if (decks.is_array())
        for (Record& d : decks) erase_from_deck(d, uid);
}

int SaveGame::deck_index() const {
    // Clamped on each read as well as at load, because other code may write the key directly.
    return static_cast<int>(std::clamp<int64_t>(get_int(data, "deck_index"), 0, DECK_COUNT - 1));
}

// Restores missing or misshapen decks first, so the returned reference is always a list inside
// data.
Record& SaveGame::deck() {
    Record& decks = data["decks"];
    if (!decks.is_array()) decks = Record::array();
    while (decks.size() < DECK_COUNT) decks.push_back(Record::array());
    Record& d = decks[static_cast<size_t>(deck_index())];
    if (!d.is_array()) d = Record::array();
    return d;
}

Record SaveGame::party_defs(const Record& helper) const {
    Record party = Record::array();
    const Record& decks = get_ref(data, "decks");
    // This method is const and cannot repair decks as deck() does, so a missing deck reads as null
    // and gives no members. The reference keeps the resulting temporary alive.
    const Record& current =
        decks.is_array() && decks.size() > static_cast<size_t>(deck_index()) ? decks[deck_index()] : Record();
    auto* endgame = singleton<Endgame>();
    if (current.is_array()) {
        for (const Record& e : current) {
            if (!is_number(e)) continue;
            Record m = monster(to_int(e));
            // A uid that is no longer in the box is skipped, so the party can be shorter than the
            // deck.
            if (m.empty()) continue;
            Record member = Record::object();
            member["form"] = get_str(m, "form");
            member["level"] = get_int(m, "level", 1);
            member["plus"] = get_map(m, "plus");
            member["luck"] = get_int(m, "luck", 1);
            member["rune"] = endgame ? endgame->rune_of(m) : Record::object();
            member["const"] = constellation(_family_of(m));
            party.push_back(std::move(member));
        }
    }
    // Counts the members found, not the deck entries: four entries with one missing monster leave
    // the fourth place to the helper.
    if (helper.is_object() && !helper.empty() && party.size() < DECK_SIZE) party.push_back(helper);
    return party;
}

int64_t SaveGame::item_count(std::string_view id) const { return get_int(get_ref(data, "items"), id, 0); }

void SaveGame::add_item(std::string_view id, int64_t n) {
    Record& items = data["items"];
    if (!items.is_object()) items = Record::object();
    std::string key(id);
    int64_t count = saturating_add(item_count(id), n);
    // Holding 3 and adding -5 gives -2, so the key is dropped and no negative count is stored.
    if (count <= 0)
        items.erase(key);
    else
        items[key] = count;
}

// --- Load-time repairs --------------------------------------------------------------------------

void SaveGame::_clamp_levels() {
    for (Record& m : data["box"]) {
        const Record& f = catalog_form(get_str(m, "form"));
        // Without a known cap the level stays; reading the missing number as 0 would pull every
        // such monster down.
        if (f.empty() || !is_number(get_ref(f, "max_level"))) continue;
        int64_t cap = get_int(f, "max_level");
        if (get_int(m, "level", 1) > cap) {
            m["level"] = cap;
            // Matches add_monster_exp(), which keeps no experience at the cap.
            m["exp"] = 0;
        }
    }
}

bool SaveGame::_merge_duplicates() {
    if (get_bool(data, "const_migrated")) return false;
    // Set even when nothing needs merging, so copies obtained later stay separate until the player
    // merges them.
    data["const_migrated"] = true;
    Record& box = data["box"];
    // Groups by family in the order of their first monster, by place in the box (an old document
    // may hold one uid twice); monsters the catalog lacks stay as they are.
    std::vector<std::pair<std::string, std::vector<size_t>>> groups;
    for (size_t at = 0; at < box.size(); ++at) {
        std::string family = _family_of(box[at]);
        if (family.empty()) continue;
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == family; });
        if (it == groups.end())
            groups.push_back({family, {at}});
        else
            it->second.push_back(at);
    }
    std::vector<bool> merged(box.size(), false);
    for (auto& [family, members] : groups) {
        if (members.size() < 2) continue;
        // The highest tier survives, then the highest level: a tier 2 monster at level 5 is kept
        // over a tier 1 at level 20. Equal ones keep their box order.
        std::stable_sort(members.begin(), members.end(), [&](size_t a, size_t b) {
            int64_t ta = get_int(catalog_form(get_str(box[a], "form")), "tier", 1);
            int64_t tb = get_int(catalog_form(get_str(box[b], "form")), "tier", 1);
            if (ta != tb) return ta > tb;
            return get_int(box[a], "level", 1) > get_int(box[b], "level", 1);
        });
        Record& kept = box[members[0]];
        const int64_t kept_uid = get_int(kept, "uid");
        const int64_t cap = GameData::luck_cap(get_int(catalog_form(get_str(kept, "form")), "rarity"));
        for (size_t i = 1; i < members.size(); ++i) {
            const Record& extra = box[members[i]];
            const int64_t extra_uid = get_int(extra, "uid");
            Record& consts = data["constellations"];
            if (!consts.is_object()) consts = Record::object();
            // Each extra copy adds one level up to the maximum, so three copies raise the family
            // by two.
            consts[family] = std::min(constellation(family) + 1, GameData::MAX_CONSTELLATION);
            kept["luck"] = std::min(saturating_add(get_int(kept, "luck", 1), get_int(extra, "luck", 1)), cap);
            // Decks that held the copy now point to the kept monster. This can list it twice, [4,
            // 7] becoming [4, 4], which the last loop reduces to [4].
            for (Record& d : data["decks"])
                for (Record& e : d)
                    if (is_uid(e, extra_uid)) e = kept_uid;
            merged[members[i]] = true;
        }
    }
    // Merged entries are only dropped now, because the groups refer to monsters by their place in
    // the box.
    Record rest = Record::array();
    for (size_t at = 0; at < box.size(); ++at)
        if (!merged[at]) rest.push_back(std::move(box[at]));
    box = std::move(rest);
    // Two monsters of different families under one uid: the later one gets a fresh uid.
    std::vector<int64_t> uids;
    for (Record& m : box) {
        const int64_t uid = get_int(m, "uid");
        if (std::find(uids.begin(), uids.end(), uid) != uids.end()) {
            int64_t fresh = std::max<int64_t>(get_int(data, "next_uid", 1), 1);
            // Goes past the counter and every uid seen so far: for uids 3, 9, 3 and a counter of
            // 5, the last monster gets 10 and the counter becomes 11. Deck entries for 3 stay with
            // the first monster.
            for (const int64_t u : uids) fresh = std::max(fresh, saturating_add(u, 1));
            m["uid"] = fresh;
            data["next_uid"] = saturating_add(fresh, 1);
            log_warn("save: uid %lld was held twice; the later monster is now %lld", static_cast<long long>(uid),
                     static_cast<long long>(fresh));
            uids.push_back(fresh);
        } else {
            uids.push_back(uid);
        }
    }
    // A deck holds each monster once: keep each uid's first place.
    for (Record& d : data["decks"]) {
        Record unique = Record::array();
        std::vector<int64_t> seen;
        for (const Record& e : d) {
            if (std::find(seen.begin(), seen.end(), to_int(e)) != seen.end()) continue;
            seen.push_back(to_int(e));
            unique.push_back(e);
        }
        d = std::move(unique);
    }
    // Tells load_game() that the mark is new and may have to be written.
    return true;
}

}  // namespace vt
