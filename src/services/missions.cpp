/*
 * Keeps the player's goals, rewards, mail and login bonuses in the document returned by
 * save_data(). Game events go through track into daily, weekly and lifetime counts; list and claim
 * compare those counts, or a value read live by stat, with the goals in the constant tables.
 * Claimed missions, redeemed codes and claimed mail all pay out through grant, while login bonuses
 * are sent as mail and paid when that mail is claimed. track, grant and send_mail change the
 * document without saving it, so their caller must call save_document afterwards, as the claim
 * methods, _redeem and check_login do.
 */
#include "services/missions.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/clock.h"
#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "services/gacha.h"
#include "services/game_data.h"
#include "services/net.h"
#include "services/save_game.h"
#include "services/service_links.h"
#include "services/singleton.h"
#include "services/store.h"
#include "services/time_bases.h"

namespace vt {

namespace {

Record gems(int64_t n) { return {{"gems", n}}; }
Record gold(int64_t n) { return {{"gold", n}}; }
Record item(const char* id, int64_t n) { return {{"item", id}, {"n", n}}; }

// An entry measured by counted events. Daily and weekly tables need this form, because _progress
// looks up "event" for those groups before it considers "stat"; a stat entry there would find no
// event name.
Record on_event(const char* id, const char* name, const char* event, int64_t goal, Record reward) {
    return {{"id", id}, {"name", name}, {"event", event}, {"goal", goal}, {"reward", std::move(reward)}};
}
// An entry measured by a value that stat computes from the save, so things done before the entry
// was added to the table count too.
Record on_stat(const char* id, const char* name, const char* stat, int64_t goal, Record reward) {
    return {{"id", id}, {"name", name}, {"stat", stat}, {"goal", goal}, {"reward", std::move(reward)}};
}

// A map value of the state, made a map when it is missing or of the wrong type.
Record& map_at(Record& state, const char* key) {
    Record& v = state[key];
    if (!v.is_object()) v = Record::object();
    return v;
}

bool positive_number(const Record& reward, std::string_view key) { return get_int(reward, key) > 0; }

}  // namespace

// Each id doubles as the key of the saved claimed mark. Renaming one makes its mission claimable
// again for players who already took the reward.
const Record Missions::DAILY = Record::array({
    on_event("d_quests", "Clear 3 quests", "quest_clear", 3, gems(5)),
    on_event("d_stamina", "Spend 30 stamina", "stamina", 30, item("exp_m", 2)),
    on_event("d_summon", "Summon once", "summon", 1, gold(1000)),
    on_event("d_fuse", "Power up a monster", "fuse", 1, item("egg_atk", 1)),
});

const Record Missions::WEEKLY = Record::array({
    on_event("w_quests", "Clear 20 quests", "quest_clear", 20, gems(20)),
    on_event("w_bosses", "Defeat 5 region bosses", "boss", 5, item("prism", 1)),
    on_event("w_stamina", "Spend 300 stamina", "stamina", 300, item("summon_ticket", 1)),
});

// The order is what the player is led through: next_beginner returns the first unclaimed entry,
// even when a later one is already complete. Ids must differ from those in ACHIEVEMENTS, since
// both groups store their marks in the same "claimed" map.
const Record Missions::BEGINNER = Record::array({
    on_stat("b_first", "Clear your first quest", "cleared", 1, gems(5)),
    on_event("b_summon", "Summon a monster", "summon", 1, item("summon_ticket", 1)),
    on_event("b_party", "Change your party", "party_edit", 1, gems(5)),
    on_event("b_fuse", "Power up a monster", "fuse", 1, item("exp_m", 3)),
    on_stat("b_clear5", "Clear 5 quests", "cleared", 5, gems(10)),
    on_stat("b_boss", "Beat the Verdant Plains boss", "verdant_boss", 1, gems(15)),
    on_event("b_evolve", "Evolve a monster", "evolve", 1, gems(10)),
    on_stat("b_rank5", "Reach rank 5", "rank", 5, item("summon_ticket", 2)),
});

// Goals are in the unit of their stat: for "dex_pct" and the "dex_" element stats, 100 means
// percent, while "dex" counts entries. Event entries here read the lifetime totals, which never
// reset with the day or week.
const Record Missions::ACHIEVEMENTS = Record::array({
    on_stat("a_rank5", "Reach rank 5", "rank", 5, gems(10)),
    on_stat("a_rank10", "Reach rank 10", "rank", 10, gems(20)),
    on_stat("a_rank25", "Reach rank 25", "rank", 25, gems(40)),
    on_stat("a_combo30", "Land a 30-hit combo", "max_hits", 30, gems(10)),
    on_event("a_evolve", "Evolve a monster", "evolve", 1, gems(10)),
    on_event("a_summon100", "Summon 100 times", "summon", 100, item("summon_ticket", 3)),
    on_stat("a_dex20", "Collect 20 monsters", "dex", 20, gems(10)),
    on_stat("a_dex50", "Collect 50 monsters", "dex", 50, gems(25)),
    on_stat("a_dex100", "Collect 100 monsters", "dex", 100, gems(50)),
    on_stat("a_dex284", "Complete the Dex (100%)", "dex_pct", 100, gems(150)),
    on_stat("a_dex_fire", "Collect every Fire monster", "dex_fire", 100, gems(40)),
    on_stat("a_dex_water", "Collect every Water monster", "dex_water", 100, gems(40)),
    on_stat("a_dex_wood", "Collect every Wood monster", "dex_wood", 100, gems(40)),
    on_stat("a_dex_light", "Collect every Light monster", "dex_light", 100, gems(40)),
    on_stat("a_dex_dark", "Collect every Dark monster", "dex_dark", 100, gems(40)),
    on_stat("a_pirates", "Pirate crew: recruit all 5 colours", "pirate_crews", 5, item("summon_ticket", 3)),
    on_stat("a_captain", "Raise (or recruit) a pirate Captain", "captains", 1, gems(30)),
    on_stat("a_hunter6", "Monster hunter: recruit all 6 boss beasts", "boss_kinds", 6,
            item("summon_ticket", 5)),
    on_stat("a_hunter30", "Recruit every boss beast in every element", "boss_families", 30, gems(100)),
    on_stat("a_guild", "Adventurer guild: recruit a Warrior, Wizard and Ranger", "adv_classes", 3, gems(20)),
    on_stat("a_boss10", "Defeat 10 region bosses", "bosses", 10, gems(15)),
    on_stat("a_boss40", "Defeat 40 region bosses", "bosses", 40, item("summon_ticket", 3)),
    on_stat("a_quests100", "Clear 100 quests", "quests", 100, gems(20)),
    on_stat("a_quests500", "Clear 500 quests", "quests", 500, gems(60)),
    on_stat("a_tower30", "Conquer the Tower (floor 30)", "tower", 30, gems(60)),
    on_stat("a_abyss20", "Reach the Abyss floor 20", "abyss", 20, gems(100)),
    on_stat("a_rich", "Hold 100,000 gold", "gold", 100000, gems(20)),
    on_stat("a_login30", "Log in on 30 days", "login_days", 30, item("summon_ticket", 2)),
    on_stat("a_const6", "Reach C6 on any monster", "max_const", 6, gems(50)),
    on_event("a_transcend", "Transcend a monster", "transcend", 1, gems(30)),
    on_stat("a_clear10", "Clear 10 different quests", "cleared", 10, gems(15)),
    on_stat("a_clear40", "Clear 40 different quests", "cleared", 40, gems(30)),
    on_stat("a_tower10", "Reach Tower floor 10", "tower", 10, gems(20)),
    on_stat("a_abyss5", "Reach Abyss floor 5", "abyss", 5, gems(30)),
});

// Must hold exactly seven rewards, because check_login indexes it with a remainder of 7.
const Record Missions::LOGIN_CYCLE = Record::array(
    {gems(5), gold(3000), item("exp_m", 3), gems(5), item("egg_atk", 2), item("stamina_can", 1), gems(10)});

// Pairs of a login total and its reward. They must stay in ascending order, because
// next_login_milestone returns the first one above the given total.
const Record Missions::LOGIN_MILESTONES = Record::array({
    Record::array({10, gems(20)}),
    Record::array({30, gems(30)}),
    Record::array({50, item("summon_ticket", 2)}),
    Record::array({100, gems(100)}),
});

// ---- Mission state ----

Record& Missions::_state() {
    // Every access to mission state comes through here, so a new day or week takes effect at the
    // next call with no timer. The result is a reference into the save document, not a copy.
    Record& d = save_data();
    Record& state = map_at(d, "missions");
    std::string today = clock().local_date();
    std::string week = week_key();
    // Counts and claimed marks are dropped together; keeping the marks would block the new day's
    // rewards, and keeping the counts would complete its missions at once. A new save has no
    // stored day, so it takes this branch as well.
    if (get_str(state, "day") != today) {
        state["day"] = today;
        state["daily"] = Record::object();
        state["daily_claimed"] = Record::object();
    }
    if (get_str(state, "week") != week) {
        state["week"] = week;
        state["weekly"] = Record::object();
        state["weekly_claimed"] = Record::object();
    }
    // Runs on every call, so callers can index these six maps directly even when the save was new
    // or damaged.
    for (const char* key : {"total", "claimed", "daily", "weekly", "daily_claimed", "weekly_claimed"})
        map_at(state, key);
    return state;
}

// Returns null when there is no SaveGame; otherwise the state has already been brought up to the
// current day and week.
Record* Missions::state() { return save_game() ? &_state() : nullptr; }

// Adds n to the same event in all three periods. With n = 10, "summon" completes the daily goal of
// 1 and moves the lifetime count, from which "b_summon" and "a_summon100" both read. A sum too
// large for the type stops at the limit instead of wrapping.
void Missions::track(std::string_view event, int64_t n) {
    Record& state = _state();
    std::string key(event);
    for (const char* counts : {"daily", "weekly", "total"})
        state[counts][key] = saturating_add(get_int(state[counts], key), n);
}

// Daily and weekly entries read their own period's counts. Beginner and achievement entries use a
// live stat when they name one, otherwise the lifetime count. A live stat can fall again: gold
// spent before claiming lowers the progress of "a_rich".
int64_t Missions::_progress(const Record& def, std::string_view group) {
    Record& state = _state();
    std::string event = get_str(def, "event");
    if (group == "daily") return get_int(state["daily"], event);
    if (group == "weekly") return get_int(state["weekly"], event);
    if (has_key(def, "stat")) return stat(get_str(def, "stat"));
    return get_int(state["total"], event);
}

// Beginner and achievement groups share the permanent map; the other two have maps that _state
// empties when their period changes.
bool Missions::_claimed(const Record& def, std::string_view group) {
    Record& state = _state();
    const char* map = group == "daily" ? "daily_claimed" : group == "weekly" ? "weekly_claimed" : "claimed";
    return get_bool(state[map], get_str(def, "id"));
}

namespace {
const Record& group_table(std::string_view group) {
    if (group == "daily") return Missions::DAILY;
    if (group == "weekly") return Missions::WEEKLY;
    if (group == "beginner") return Missions::BEGINNER;
    if (group == "achievement") return Missions::ACHIEVEMENTS;
    // Static, so that an unknown group can be answered with a reference that outlives the call;
    // loops over it simply do nothing.
    static const Record none = Record::array();
    return none;
}
}  // namespace

Record Missions::list(std::string_view group) {
    Record out = Record::array();
    for (const Record& def : group_table(group)) {
        // Works on a copy, which leaves the constant table untouched while the player's values are
        // added. Progress is not capped at the goal: five clears of a goal of 3 are reported as 5.
        Record entry = def;
        entry["progress"] = _progress(def, group);
        entry["claimed"] = _claimed(def, group);
        entry["group"] = group;
        out.push_back(std::move(entry));
    }
    return out;
}

Record Missions::next_beginner() {
    for (const Record& entry : list("beginner"))
        if (!get_bool(entry, "claimed")) return entry;
    // An empty record tells the caller that every beginner mission has been claimed.
    return Record::object();
}

int Missions::claimable_count() {
    int n = 0;
    for (const char* group : {"daily", "weekly", "beginner", "achievement"})
        for (const Record& entry : list(group))
            if (!get_bool(entry, "claimed") && get_int(entry, "progress") >= get_int(entry, "goal")) ++n;
    return n;
}

// Looks the id up in all four groups, so the caller need not name one. Returns false when the id
// is unknown, already claimed or short of its goal, and then changes nothing in the rewards or
// marks.
bool Missions::claim(std::string_view id) {
    for (const char* group : {"beginner", "daily", "weekly", "achievement"}) {
        for (const Record& def : group_table(group)) {
            if (get_str(def, "id") != id) continue;
            if (_claimed(def, group) || _progress(def, group) < get_int(def, "goal")) continue;
            grant(get_ref(def, "reward"));
            std::string_view g = group;
            const char* map = g == "daily" ? "daily_claimed" : g == "weekly" ? "weekly_claimed" : "claimed";
            // The mark is set after the reward is granted and before the save, so one save stores
            // both. Saving between the two steps could leave a paid mission that can be claimed
            // again.
            _state()[map][std::string(id)] = true;
            save_document();
            return true;
        }
    }
    return false;
}

// ---- Rewards ----

void Missions::grant(const Record& reward) {
    // Anything but a map pays nothing. A bundle may combine several kinds of reward, and each is
    // handled on its own below.
    if (!reward.is_object()) return;
    Record& d = save_data();
    // Rewards only ever give: a bundle with negative or malformed amounts adds nothing for them.
    if (positive_number(reward, "gems")) d["gems"] = saturating_add(get_int(d, "gems"), get_int(reward, "gems"));
    if (positive_number(reward, "gold")) d["gold"] = saturating_add(get_int(d, "gold"), get_int(reward, "gold"));
    if (positive_number(reward, "fp"))
        d["friend_points"] = saturating_add(get_int(d, "friend_points"), get_int(reward, "fp"));
    if (positive_number(reward, "stamina")) {
        // Regeneration already earned counts before the bar is topped up past the maximum.
        SaveGame* save = save_game();
        if (save) save->stamina();
        d["stamina"] = saturating_add(get_int(d, "stamina"), get_int(reward, "stamina"));
    }
    std::string item_id = get_str(reward, "item");
    // A missing amount means one item, while an amount of zero or less gives none.
    int64_t n = get_int(reward, "n", 1);
    if (!item_id.empty() && n > 0) {
        if (SaveGame* save = save_game()) {
            save->add_item(item_id, n);
        } else {
            // Without a SaveGame to do the work, the count is added straight into the document's
            // item map.
            Record& items = map_at(d, "items");
            items[item_id] = saturating_add(get_int(items, item_id), n);
        }
    }
}

// Lists the pieces in a fixed order, joined by commas: gems, gold, stamina, item, friend points.
// In English, a reward of 5 gems reads "5 gems"; a reward with none of these gives an empty text.
std::string Missions::reward_text(const Record& reward) const {
    std::vector<std::string> parts;
    // Each piece in the player's language; the tables hold "%d", the amounts may pass an int.
    auto piece = [&](const char* pattern, const char* key) {
        std::string f = replace_all(tr(pattern), "%d", "%lld");
        parts.push_back(format(f, static_cast<long long>(get_int(reward, key))));
    };
    if (has_key(reward, "gems")) piece("%d gems", "gems");
    if (has_key(reward, "gold")) piece("%d gold", "gold");
    if (has_key(reward, "stamina")) piece("%d stamina", "stamina");
    std::string item_id = get_str(reward, "item");
    // An item without a name in the catalogue shows its id, and a missing amount shows as 1, the
    // same default that grant uses.
    if (!item_id.empty())
        parts.push_back(format("%s x%lld", tr(get_str(catalog().item(item_id), "name", item_id)),
                               static_cast<long long>(get_int(reward, "n", 1))));
    if (has_key(reward, "fp")) piece("%d friend pts", "fp");
    return join(parts, ", ");
}

// ---- Redeem codes ----

Task<Record> Missions::redeem_code(std::string raw) {
    // The work runs in a spawned task of its own, which reports through this completion. _redeem
    // must therefore set it on every path, or the wait here would not end.
    Completion<Record> done;
    spawn(_redeem(std::move(raw), done));
    co_return co_await done;
}

Task<> Missions::_redeem(std::string raw, Completion<Record> done) {
    Net* net = singleton<Net>();
    if (!net) {
        done.set({{"ok", false}, {"error", "Can't reach the server: check your connection"}});
        co_return;
    }
    Record answer = co_await net->redeem(raw);
    if (get_bool(answer, "ok")) {
        // The reward is paid when the answer says ok. A refusal skips this block and is passed on
        // unchanged, so the caller can show its error.
        grant(get_map(answer, "reward"));
        std::string code = to_upper(trim(raw));
        Record& d = save_data();
        if (!d["redeemed"].is_array()) d["redeemed"] = Record::array();
        // The code is stored trimmed and in capitals, and once at most: " ab12 " is kept as
        // "AB12".
        if (!list_has(d["redeemed"], code)) d["redeemed"].push_back(code);
        save_document();
    }
    done.set(std::move(answer));
}

// ---- Stats ----

int64_t Missions::_drop_family_stat(std::string_view name) const {
    // One pass over the collected forms gathers all five figures, and the name then picks one.
    // Forms whose source is not "boss_drop" are left out, so monsters obtained in other ways do
    // not count here.
    const GameData& data = catalog();
    std::set<std::string> pirate_families, beast_arches, beast_families, adventurer_arches;
    int64_t captains = 0;
    const Record& dex = get_ref(save_data(), "dex");
    if (dex.is_object()) {
        for (const auto& [form_id, seen] : dex.items()) {
            const Record& f = data.form(form_id);
            if (get_str(f, "source") != "boss_drop") continue;
            std::string arch = get_str(f, "arch");
            std::string family = get_str(f, "family");
            bool adventurer = std::any_of(std::begin(ADVENTURERS), std::end(ADVENTURERS),
                                          [&](const char* a) { return arch == a; });
            // Each form falls into exactly one of three groups: pirates, adventurers, or beasts
            // for whatever remains. A new kind of boss drop would therefore count as a beast
            // unless it is given a branch or listed in ADVENTURERS.
            if (arch == "pirate") {
                pirate_families.insert(family);
                // Captains are counted per form, unlike the sets, which count a family once. Two
                // tier 3 forms of one family make 2 captains but 1 crew.
                if (get_int(f, "tier") == 3) ++captains;
            } else if (adventurer) {
                adventurer_arches.insert(arch);
            } else {
                beast_arches.insert(arch);
                beast_families.insert(family);
            }
        }
    }
    if (name == "pirate_crews") return static_cast<int64_t>(pirate_families.size());
    if (name == "captains") return captains;
    if (name == "boss_kinds") return static_cast<int64_t>(beast_arches.size());
    if (name == "boss_families") return static_cast<int64_t>(beast_families.size());
    if (name == "adv_classes") return static_cast<int64_t>(adventurer_arches.size());
    // An unknown stat name ends up here and reads as 0, so a misspelt name in a table gives a
    // mission that stays at zero rather than an error.
    return 0;
}

int64_t Missions::stat(std::string_view name) const {
    const Record& d = save_data();
    // Counts the entries of a map or a list; a missing or otherwise typed value counts as 0.
    auto size_of = [&](const char* key) {
        const Record& v = get_ref(d, key);
        return v.is_object() || v.is_array() ? static_cast<int64_t>(v.size()) : 0;
    };
    if (name == "rank") return get_int(get_ref(d, "player"), "rank", 1);
    if (name == "max_hits") return get_int(get_ref(d, "stats"), "max_hits");
    if (name == "bosses") return get_int(get_ref(d, "stats"), "bosses");
    if (name == "quests") return get_int(get_ref(d, "stats"), "quests");
    if (name == "dex") return size_of("dex");
    if (name == "cleared") return size_of("cleared");
    if (name == "tower") return get_int(get_ref(d, "tower"), "best");
    if (name == "abyss") return get_int(get_ref(d, "abyss"), "best");
    if (name == "gold") return get_int(d, "gold");
    if (name == "login_days") return get_int(get_ref(d, "login"), "total");
    // A yes-or-no condition expressed as 1 or 0, so that it fits the same comparison with a goal
    // of 1.
    if (name == "verdant_boss") return has_key(get_ref(d, "cleared"), "story_verdant_5_normal") ? 1 : 0;
    if (name == "max_const") {
        // The highest level over all families, not their sum: levels 2, 6 and 3 give 6, and no
        // levels give 0.
        int64_t best = 0;
        const Record& levels = get_ref(d, "constellations");
        if (levels.is_object())
            for (const auto& [family, level] : levels.items()) best = std::max(best, to_int(level));
        return best;
    }
    // Must be tested before the "dex_" prefix below, which would otherwise match it and ask for an
    // element called "pct".
    if (name == "dex_pct") return catalog().dex_percent(get_ref(d, "dex"));
    // The four characters of "dex_" are cut off, so "dex_fire" asks for the percentage of "fire".
    if (starts_with(name, "dex_")) return catalog().dex_percent(get_ref(d, "dex"), name.substr(4));
    return _drop_family_stat(name);
}

// ---- Mail ----

void Missions::send_mail(std::string_view title, const Record& reward) {
    // New mail goes to the end of the list, which claim_mail_titled relies on to find the newest
    // first. A reward that is not a map is stored as an empty one, so the mail still arrives but
    // pays nothing.
    Record& d = save_data();
    if (!d["mail"].is_array()) d["mail"] = Record::array();
    d["mail"].push_back({{"title", title},
                         {"reward", reward.is_object() ? reward : Record::object()},
                         {"ts", static_cast<int64_t>(std::floor(clock().unix_time()))}});
}

bool Missions::claim_mail(int64_t i) {
    Record& mail = save_data()["mail"];
    if (!mail.is_array() || i < 0 || i >= static_cast<int64_t>(mail.size())) return false;
    // Copied because the next line removes the original from the list, and a reference would no
    // longer be valid when the reward is granted. Removal moves later mails down by one, so
    // indices the caller still holds above i are out of date.
    Record entry = mail[static_cast<size_t>(i)];
    mail.erase(static_cast<size_t>(i));
    grant(get_ref(entry, "reward"));
    save_document();
    return true;
}

int Missions::claim_all_mail() {
    Record& d = save_data();
    Record mail = d["mail"].is_array() ? d["mail"] : Record::array();
    // The list is emptied before the copied mails are paid. The returned number counts mails,
    // including those whose reward is empty.
    d["mail"] = Record::array();
    for (const Record& entry : mail) grant(get_ref(entry, "reward"));
    save_document();
    return static_cast<int>(mail.size());
}

bool Missions::claim_mail_titled(std::string_view title) {
    const Record& mail = get_ref(save_data(), "mail");
    if (!mail.is_array()) return false;
    // Walks from the newest mail to the oldest and claims one match at most. The test comes before
    // the decrement, so with three mails i takes the values 2, 1 and 0, and an empty list is never
    // indexed.
    for (size_t i = mail.size(); i-- > 0;)
        if (get_str(mail[i], "title") == title) return claim_mail(static_cast<int64_t>(i));
    return false;
}

// ---- Login ----

Record Missions::next_login_milestone(int64_t total) {
    // Strictly above the total: at 10 logins the answer is the milestone for 30, and from 100 on
    // it is an empty array.
    for (const Record& m : LOGIN_MILESTONES)
        if (to_int(m[0]) > total) return m;
    return Record::array();
}

Record Missions::check_login() {
    Record& d = save_data();
    Record& login = map_at(d, "login");
    std::string today = clock().local_date();
    std::string last = get_str(login, "last_day");
    // Makes repeated calls on one day harmless: the empty record means there is nothing new to
    // show, and neither counts nor mail change.
    if (last == today) return Record::object();

    // The streak grows only if the last login was yesterday; a gap or a first login starts it at
    // 1. It has to be worked out before last_day is overwritten below.
    int64_t streak = !last.empty() && last == day_before(today) ? get_int(login, "streak") + 1 : 1;
    // A damaged count starts the cycle again rather than indexing before its first day.
    int64_t total = std::max<int64_t>(get_int(login, "total"), 0) + 1;
    login["streak"] = streak;
    login["total"] = total;
    login["last_day"] = today;

    // The cycle follows the total number of login days, not the streak, so a missed day does not
    // lose the place in it. Totals 1 and 8 both give index 0, and total 30 gives index 1, the 3000
    // gold.
    int64_t day = (total - 1) % 7;
    const Record& reward = LOGIN_CYCLE[static_cast<size_t>(day)];
    std::string title = format("Login bonus day %lld", static_cast<long long>(day + 1));
    send_mail(title, reward);

    Record milestone = Record::object();
    // Compared for equality, so a milestone is mailed on the very day its total is reached, in
    // addition to the cycle's mail. On other days the record stays empty and is returned that way.
    for (const Record& m : LOGIN_MILESTONES)
        if (to_int(m[0]) == total) milestone = m[1];
    if (!milestone.empty()) send_mail(format("%lld login days!", static_cast<long long>(total)), milestone);

    track("login");
    if (Gacha* gacha = singleton<Gacha>()) gacha->add_monthly_points(MONTHLY_POINTS_PER_LOGIN);

    // One pass mail per login day while the pass runs.
    if (const Store* store = singleton<Store>()) {
        int64_t days = store->pass_days_left();
        if (days > 0) {
            // The amount comes from the product's own data, with the constant used when the
            // product does not give one.
            int64_t gems_daily =
                get_int(store->product("monthly_pass"), "gems_daily", PASS_GEMS_DAILY_DEFAULT);
            send_mail(format("Monthly pass: %lld days left", static_cast<long long>(days)), gems(gems_daily));
        }
    }
    save_document();
    // "day" counts from 0 to match LOGIN_CYCLE, while the title shows it from 1. "reward" is what
    // was mailed, not something already added to the player's holdings.
    return {{"day", day},       {"reward", reward},       {"total", total},
            {"streak", streak}, {"milestone", milestone}, {"title", title}};
}

}  // namespace vt
