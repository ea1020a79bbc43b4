/*
 * Answers progression questions by reading the save document, the catalog and the clock afresh on
 * each call. Feature and story checks rest on is_cleared, while tower quests look at the monthly
 * record from _tower_state. Events and slots prefer the cached server schedule and fall back to a
 * rotation by week number; availability and quest_stamina build on those answers.
 * mark_feature_seen saves what it changes, whereas use_library and _tower_state only alter the
 * document in memory.
 */
#include "services/progress.h"

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "services/game_data.h"
#include "services/service_links.h"
#include "services/time_bases.h"

namespace vt {

namespace {

// The gate quest's id with its boss number replaced by the region's first quest.
std::string first_quest_of_region(std::string_view gate) {
    // "story_ember_5_normal" becomes "story_ember_1_normal"; an id without that ending comes back
    // unchanged.
    return replace_all(gate, "_5_normal", "_1_normal");
}

bool is_live(const Record& window, int64_t t) {
    // The start belongs to the window and the end does not, so of two back-to-back windows only
    // one is live at the moment they meet.
    return get_int(window, "starts") <= t && t < get_int(window, "ends");
}

bool slot_live(const std::vector<int64_t>& slots, const Record& quest) {
    const Record& slot = get_ref(quest, "event_slot");
    // A quest without a numeric slot is never live.
    if (!is_number(slot)) return false;
    for (int64_t s : slots)
        if (s == to_int(slot)) return true;
    return false;
}

}  // namespace

Progress::Progress() : Node(NAME) {
    std::string path = data_path(WEEKLY_EVENTS_PATH);
    std::optional<std::string> text = read_file(path);
    Record events = Record::array();
    if (!text) {
        log_warn("weekly events file %s is missing: using the built-in event", path.c_str());
    } else if (auto parsed = parse_json(*text); !parsed || !parsed->is_array()) {
        log_error("weekly events file %s is not a JSON list: using the built-in event", path.c_str());
    } else {
        // Entries that are not objects or have no id are dropped, since events are looked up and
        // compared by id.
        for (const Record& def : *parsed)
            if (def.is_object() && !get_str(def, "id").empty()) events.push_back(def);
        if (events.empty())
            log_warn("weekly events file %s lists no event: using the built-in event", path.c_str());
    }
    // Every failure above leaves events empty, so this one fallback keeps the list from ever being
    // empty.
    WEEKLY_EVENTS = events.empty() ? builtin_weekly_events() : std::move(events);
}

Record Progress::builtin_weekly_events() {
    return Record::array(
        {{{"id", "gold"}, {"name", "Golden Week"}, {"desc", "Quests pay double gold."}, {"icon", "coin"}}});
}

// ---- Features ----

const Progress::Feature* Progress::_feature(std::string_view key) {
    for (const Feature& f : FEATURE_STORY)
        if (key == f.key) return &f;
    return nullptr;
}

bool Progress::feature_open(std::string_view key) const {
    if (key == "story") return catalog().tutorial_done();
    const Feature* f = _feature(key);
    // A key outside FEATURE_STORY has no gate and counts as open.
    if (!f) return true;
    const Record& d = save_data();
    if (get_bool(d, "debug_story_open")) return true;
    // A feature once marked as seen stays open even if its gate quest is not among the cleared
    // ones.
    return is_cleared(f->gate) || get_bool(get_ref(d, "seen_features"), key);
}

bool Progress::feature_visible(std::string_view key) const {
    if (key == "story" || !_feature(key) || feature_open(key)) return true;
    // Shown while still locked once the player has begun the region: co-op appears after
    // "story_ember_1_normal" and opens after "story_ember_5_normal".
    return is_cleared(first_quest_of_region(_feature(key)->gate));
}

bool Progress::feature_new(std::string_view key) const {
    return _feature(key) && feature_open(key) && !get_bool(get_ref(save_data(), "seen_features"), key);
}

void Progress::mark_feature_seen(std::string_view key) {
    if (!_feature(key) || !feature_open(key)) return;
    Record& d = save_data();
    // Anything but an object here is replaced, because the key below can only be set in an object.
    if (!d["seen_features"].is_object()) d["seen_features"] = Record::object();
    d["seen_features"][std::string(key)] = true;
    save_document();
}

std::string Progress::feature_region(std::string_view key) const {
    const Feature* f = _feature(key);
    if (!f) return "the story";
    std::string name = get_str(get_ref(catalog().quests, f->gate), "region_name");
    // Covers a gate quest that the catalog lacks or that has no region name.
    return name.empty() ? "the story" : name;
}

std::string Progress::feature_lock_text(std::string_view key) const {
    const Feature* f = _feature(key);
    std::string name = f ? f->name : capitalize(key);
    // These keys have plural display names and need the other verb form: "Runes unlock", but
    // "Arena unlocks". A new feature with a plural name belongs in this list.
    bool plural = key == "daily" || key == "event" || key == "runes" || key == "sigils";
    return format("%s %s after the %s boss", name, std::string(plural ? "unlock" : "unlocks"),
                  feature_region(key));
}

std::vector<std::string> Progress::unlocked_by(std::string_view quest_id) const {
    std::vector<std::string> out;
    for (const Feature& f : FEATURE_STORY)
        if (quest_id == f.gate) out.emplace_back(f.name);
    return out;
}

// ---- Quests ----

bool Progress::is_cleared(std::string_view quest_id) const {
    return has_key(get_ref(save_data(), "cleared"), quest_id);
}

bool Progress::is_unlocked(const Record& quest) {
    std::string kind = get_str(quest, "kind", "story");
    std::string id = get_str(quest, "id");
    std::string requires_id = get_str(quest, "requires");
    if (kind == "story" && get_bool(save_data(), "debug_story_open")) return true;
    // The very first story quest waits for the tutorial instead of another quest.
    if (id == "story_verdant_1_normal") return catalog().tutorial_done();
    // The required floor is the number after the first underscore, so "tower_12" means floor 12.
    // It is checked against this month's floors and not the permanent "cleared" record, so the
    // tower locks again each month. An id without a readable number keeps the quest locked.
    if (kind == "tower" && !requires_id.empty()) {
        size_t us = requires_id.find('_');
        size_t end = us == std::string::npos ? us : requires_id.find_first_not_of("0123456789", us + 1);
        int64_t floor = 0;
        if (us == std::string::npos ||
            !parse_int(
                requires_id.substr(us + 1, end == std::string::npos ? std::string::npos : end - us - 1),
                floor))
            return false;
        return tower_floor_cleared(floor);
    }
    return requires_id.empty() || is_cleared(requires_id);
}

std::string Progress::availability(const Record& quest) {
    std::string kind = get_str(quest, "kind", "story");
    if (kind == "temple") {
        std::string today = today_element();
        std::string el = get_str(quest, "weekday_element");
        // On "all" days every temple passes this check.
        if (today != "all" && today != el) return format("Opens on %s days", capitalize(el));
    } else if (kind == "event") {
        // Outside its live slots an event quest is a library replay, which needs one left for
        // today.
        if (!slot_live(current_event_slots(), quest) && library_left() <= 0)
            return "Library replays used up today";
    } else if (kind == "raid") {
        if (!event_active("pirates")) return "Pirate Raid weeks only";
    }
    // Checked last, so a schedule reason is shown in preference to "Locked".
    return is_unlocked(quest) ? "" : "Locked";
}

int64_t Progress::quest_stamina(const Record& quest) const {
    int64_t cost = get_int(quest, "stamina");
    if (get_str(quest, "kind", "story") == "story" && event_active("stamina"))
        cost = static_cast<int64_t>(std::ceil(static_cast<double>(cost) / 2.0));
    return cost;
}

// ---- Schedule ----

std::string Progress::today_element() {
    static constexpr const char* BY_WEEKDAY[7] = {"all", "fire", "water", "wood", "light", "dark", "all"};
    int wd = clock().weekday();
    // The table starts with Sunday; a weekday out of range falls back to its "all".
    return BY_WEEKDAY[wd >= 0 && wd < 7 ? wd : 0];
}

int64_t Progress::server_now() const {
    int64_t now = static_cast<int64_t>(std::floor(clock().unix_time()));
    const Record& cache = get_ref(save_data(), "events_cache");
    if (cache.is_object() && !cache.empty()) now += get_int(cache, "clock_offset");
    return now;
}

Record Progress::event_definition(const Record& events, std::string_view id) {
    for (const Record& def : events)
        if (get_str(def, "id") == id) return def;
    // An id the list lacks still yields a full definition, so callers can read the same fields
    // either way.
    return {{"id", id}, {"name", capitalize(id)}, {"desc", ""}, {"icon", "star"}};
}

Record Progress::weekly_event_at(const Record& events, const Record& cache, std::string_view forced,
                                 int64_t t, double local_t, int offset) {
    Record cur = get_map(cache, "bonus");
    Record nxt = get_map(cache, "next");
    // When the cached current event is over, the cached next one moves up, so the schedule
    // outlasts one event without a new fetch. Nothing is then known about the event after it.
    if (!cur.empty() && t >= get_int(cur, "ends") && !nxt.empty()) {
        cur = nxt;
        nxt = Record::object();
    }
    // The forced id replaces only the current event, never the next.
    bool forcing = offset == 0 && !forced.empty();
    bool live = !cur.empty() && is_live(cur, t);
    // The next event comes from the server only while the current one is live and a next one is
    // cached; otherwise the rotation below decides.
    if (live && (offset == 0 || !nxt.empty())) {
        const Record& src = offset == 0 ? cur : nxt;
        Record out = event_definition(events, forcing ? forced : std::string_view(get_str(src, "id")));
        std::string title = get_str(src, "title");
        // The server's title wins over the listed name, but a forced event keeps its own name and
        // borrows only the window's end.
        if (!title.empty() && !forcing) out["name"] = title;
        out["ends_in"] = get_int(src, "ends") - t;
        return out;
    }
    int64_t n = events.empty() ? 1 : static_cast<int64_t>(events.size());
    int64_t week = week_number(local_t) + offset;
    // w picks the event while week keeps the real week for the end time, so forcing an event does
    // not move its end.
    int64_t w = week;
    if (forcing) {
        for (int64_t i = 0; i < n && !events.empty(); ++i) {
            if (get_str(events[static_cast<size_t>(i)], "id") != forced) continue;
            // Steps forward to the nearest week whose turn is entry i: with 4 events, w = 10
            // (entry 2) and i = 1, it adds 3 and week 13 gives entry 1. An id not in the list
            // leaves the normal rotation.
            w += ((i - w % n) % n + n) % n;
            break;
        }
    }
    // The remainder takes the sign of w in C++, so adding n keeps the index from going negative.
    Record out = events.empty() ? Record() : events[static_cast<size_t>((w % n + n) % n)];
    if (!out.is_object()) out = builtin_weekly_events()[0];
    // Measured on the local clock, unlike the server branch above, which uses server time t.
    out["ends_in"] = static_cast<int64_t>(static_cast<double>(week_end_unix(week)) - local_t);
    return out;
}

Record Progress::weekly_event(int offset) const {
    return weekly_event_at(WEEKLY_EVENTS, get_map(save_data(), "events_cache"),
                           get_str(save_data(), "debug_event"), server_now(), clock().unix_time(), offset);
}

// Goes through weekly_event, so an event forced by "debug_event" also switches on its rules, such
// as the halved story stamina.
bool Progress::event_active(std::string_view id) const { return get_str(weekly_event(), "id") == id; }

std::vector<int64_t> Progress::current_event_slots() const {
    std::vector<int64_t> slots;
    int64_t t = server_now();
    const Record& descents = get_ref(get_ref(save_data(), "events_cache"), "descents");
    if (descents.is_array())
        for (const Record& d : descents)
            if (is_number(get_ref(d, "slot")) && is_live(d, t)) slots.push_back(get_int(d, "slot"));
    if (slots.empty()) {
        int64_t w = current_week();
        // Two neighbouring slots out of eight, wrapping round: week 15 gives 7 and 0. The second
        // slot stays on as the first one of the following week.
        slots = {(w % 8 + 8) % 8, ((w + 1) % 8 + 8) % 8};
    }
    return slots;
}

std::string Progress::duration_text(int64_t seconds) {
    long long s = seconds;
    // Smaller units are cut off, not rounded: 90000 s reads "1d 1h" and 86399 s "23h 59m".
    if (s >= 86400) return format("%lldd %lldh", s / 86400, (s % 86400) / 3600);
    return format("%lldh %lldm", s / 3600, (s % 3600) / 60);
}

// ---- Library ----

int Progress::library_left() const {
    const Record& lib = get_ref(save_data(), "library");
    // A count from another day is ignored here; use_library is what resets it.
    if (get_str(lib, "day") != clock().local_date()) return LIBRARY_PER_DAY;
    int64_t left = LIBRARY_PER_DAY - get_int(lib, "used");
    return static_cast<int>(left < 0 ? 0 : left);
}

bool Progress::is_library_run(const Record& quest) const {
    return get_str(quest, "kind", "story") == "event" && !slot_live(current_event_slots(), quest);
}

void Progress::use_library() {
    Record& d = save_data();
    std::string today = clock().local_date();
    Record lib = get_map(d, "library");
    // The first replay of a day starts a new record, which the next line raises to 1.
    if (get_str(lib, "day") != today) lib = {{"day", today}, {"used", 0}};
    lib["used"] = get_int(lib, "used") + 1;
    d["library"] = std::move(lib);
}

// ---- Tower ----

Record& Progress::_tower_state() {
    Record& d = save_data();
    std::string month = clock().local_month();
    Record& tower = d["tower"];
    if (!tower.is_object() || get_str(tower, "month") != month) {
        // Read before the record is replaced, since the best result carries over while the month's
        // cleared floors are dropped.
        int64_t best = get_int(tower, "best");
        tower = {{"month", month}, {"cleared", Record::array()}, {"best", best}};
    }
    // Repairs a damaged record of the current month, so callers can rely on a list.
    if (!tower["cleared"].is_array()) tower["cleared"] = Record::array();
    return tower;
}

// Even this question can start a new month in the document, which is why it is not const.
bool Progress::tower_floor_cleared(int64_t floor) { return list_has(_tower_state()["cleared"], floor); }

// ---- Box ----

bool Progress::in_any_deck(int64_t uid) const {
    const Record& decks = get_ref(save_data(), "decks");
    if (!decks.is_array()) return false;
    for (const Record& d : decks) {
        // A deck that is not a list is skipped, as are entries in a deck that are not numbers.
        if (!d.is_array()) continue;
        for (const Record& e : d)
            if (is_number(e) && to_int(e) == uid) return true;
    }
    return false;
}

}  // namespace vt
