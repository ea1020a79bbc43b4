// Progress: the rules that spend monsters, items and gold on one monster (power-up, evolution,
// selling). The progression and schedule rules of the class live in progress.cpp.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/strings.h"
#include "services/game_data.h"
#include "services/missions.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/save_transaction.h"
#include "services/singleton.h"

namespace vt {

namespace {

Record refusal(std::string_view error) { return Record{{"ok", false}, {"error", std::string(error)}}; }

// The static empty record gives the returned reference something lasting to point at when GameData
// isn't there.
const Record& form_of(const Record& monster) {
    static const Record kEmpty = Record::object();
    auto* gd = singleton<GameData>();
    return gd ? gd->form(get_str(monster, "form")) : kEmpty;
}

// A form without a "rarity" counts as rarity 3, so the experience, luck cap and price sums below
// still have a factor.
int64_t rarity_of(const Record& monster) { return get_int(form_of(monster), "rarity", 3); }

// What a power-up with these lists would use: each material once, when it is in the box and is not
// the target; each item with a count above 0 that is held that many times and gives experience or a
// bonus. Locked and party materials are kept too: fuse refuses them before anything is charged.
struct FuseChoice {
    std::vector<int64_t> materials;
    std::vector<std::pair<std::string, int64_t>> items;
    // Counts single units, not kinds: 2 monsters and a stack of 3 of one item make 5. The gold fee
    // is multiplied by this number.
    int64_t count() const {
        int64_t n = static_cast<int64_t>(materials.size());
        for (const auto& [id, c] : items) n += c;
        return n;
    }
};

// Both fusion_cost and fuse go through this function, so the price shown and the things used up
// follow the same rules. It only reads the save. Entries it can't use are dropped silently, not
// reported.
FuseChoice choose(const SaveGame& save, const GameData& gd, const Record& material_uids, const Record& item_counts,
                  int64_t target_uid) {
    FuseChoice out;
    if (material_uids.is_array()) {
        for (const Record& v : material_uids) {
            if (!is_number(v)) continue;
            int64_t uid = to_int(v);
            if (uid == target_uid || save.monster(uid).empty()) continue;
            if (std::find(out.materials.begin(), out.materials.end(), uid) != out.materials.end()) continue;
            out.materials.push_back(uid);
        }
    }
    if (item_counts.is_object()) {
        for (const auto& [id, v] : item_counts.items()) {
            int64_t n = to_int(v);
            // A stack is taken whole or not at all: asking for 5 while holding 3 uses none of
            // them, not 3.
            if (n <= 0 || n > save.item_count(id)) continue;
            const Record& item = get_ref(gd.items, id);
            if (!has_key(item, "exp") && !has_key(item, "plus")) continue;
            out.items.emplace_back(id, n);
        }
    }
    return out;
}

// The evolution price by the tier of the current form.
struct EvolveTier {
    int shards;
    const char* shard_size;
    int prisms;
    int star_cores;
    int64_t gold;
};
// Indexed by tier minus 1, so evolve_cost has to keep the tier within 1 to 3.
constexpr EvolveTier EVOLVE_TIERS[3] = {
    {5, "s", 0, 0, 5000},
    {5, "l", 1, 0, 20000},
    {10, "l", 3, 1, 50000},
};

}  // namespace

// Starts at 1 because the result is a multiplier: with no save, a monster still keeps its plain
// experience and price.
int64_t Progress::copies(const Record& monster) const {
    auto* save = singleton<SaveGame>();
    if (!save) return 1;
    return 1 + save->constellation(get_str(form_of(monster), "family"));
}

// Grows with the square of rarity and by a tenth per level. Rarity 3 at level 10 gives 60 * 9 *
// 2.0 = 1080, and 2160 with 2 copies. The fraction is cut off before the copies are multiplied in.
int64_t Progress::material_exp(const Record& monster) const {
    double rarity = static_cast<double>(rarity_of(monster));
    double level = static_cast<double>(get_int(monster, "level", 1));
    return static_cast<int64_t>(60.0 * rarity * rarity * (1.0 + level / 10.0)) * copies(monster);
}

int64_t Progress::fusion_cost(const Record& material_uids, const Record& item_counts, int64_t target_uid) const {
    auto* save = singleton<SaveGame>();
    auto* gd = singleton<GameData>();
    if (!save || !gd) return 0;
    int64_t cost = FUSE_GOLD * choose(*save, *gd, material_uids, item_counts, target_uid).count();
    // Integer division, so the event price of an odd cost is rounded down.
    return event_active("fusion") ? cost / 2 : cost;
}

// Checks first, then changes: the materials and the fee are settled before the transaction opens.
// After that the materials and items are turned into experience, luck and stat gains, and the
// target receives them at the end, in one place.
Record Progress::fuse(int64_t target_uid, const Record& material_uids, const Record& item_counts) {
    auto* save = singleton<SaveGame>();
    auto* gd = singleton<GameData>();
    if (!save || !gd || !save->find_monster(target_uid)) return refusal(NO_MONSTER);
    FuseChoice use = choose(*save, *gd, material_uids, item_counts, target_uid);
    // One locked or party monster refuses the whole request; it isn't just left out of the list.
    for (int64_t uid : use.materials) {
        if (get_bool(save->monster(uid), "locked")) return refusal("Locked monsters can't be fused");
        if (in_any_deck(uid)) return refusal("Monsters in a party can't be fused");
    }
    if (use.count() == 0) return refusal("Pick materials first");
    // Has to be worked out while the materials are still in the box, since fusion_cost runs choose
    // again and would no longer count removed ones.
    int64_t cost = fusion_cost(material_uids, item_counts, target_uid);
    if (get_int(save->data, "gold") < cost) return refusal("Not enough gold");

    SaveTransaction tx(*save);
    save->data["gold"] = get_int(save->data, "gold") - cost;
    const std::string family = get_str(form_of(save->monster(target_uid)), "family");
    int64_t exp = 0, luck = 0;
    double gain[3] = {0.0, 0.0, 0.0};  // hp, atk, spd
    static constexpr const char* STATS[3] = {"hp", "atk", "spd"};
    for (int64_t uid : use.materials) {
        // A copy, because the box entry is removed at the end of this pass while its values are
        // still being read.
        Record m = save->monster(uid);
        exp += material_exp(m);
        // Luck passes on only within a family. The empty check keeps two forms that both lack a
        // family from counting as relatives.
        if (!family.empty() && get_str(form_of(m), "family") == family) luck += get_int(m, "luck", 1);
        const Record& plus = get_ref(m, "plus");
        // Half of a material's own bonuses pass on: a material with 10 hp adds 5.
        for (int s = 0; s < 3; ++s) gain[s] += get_real(plus, STATS[s]) / 2.0;
        save->remove_monster(uid);
    }
    bool mega = false;
    for (const auto& [id, n] : use.items) {
        save->add_item(id, -n);
        const Record& item = get_ref(gd->items, id);
        // Saturating, so a huge stack stops at the integer limit and doesn't wrap to a negative
        // amount.
        exp = saturating_add(exp, saturating_mul(get_int(item, "exp"), n));
        std::string stat = get_str(item, "plus");
        // The position in STATS doubles as the index into gain. A missing or unknown stat gives 3
        // and is skipped, after its experience has already been counted.
        auto s = std::find(std::begin(STATS), std::end(STATS), stat) - std::begin(STATS);
        if (s >= 3) continue;
        // Each unit makes its own draw, so a stack of 3 can have one doubled and two plain. The
        // mega flag is set if at least one was doubled.
        for (int64_t i = 0; i < n; ++i) {
            double amount = get_real(item, "amount");
            if (global_rng().randf() < MEGA_CHANCE) {
                amount *= 2.0;
                mega = true;
            }
            gain[s] += amount;
        }
    }
    // Read before the experience is added, so that the reply can show the level change.
    int64_t from = get_int(save->monster(target_uid), "level", 1);
    int levels = save->add_monster_exp(target_uid, exp);
    if (auto* missions = singleton<Missions>()) missions->track("fuse");
    // Looked up only after the removals and the experience, so the pointer isn't held across those
    // changes to the box. The target is still there because choose never lists it as a material.
    Record* target = save->find_monster(target_uid);
    int64_t old_luck = get_int(*target, "luck", 1);
    (*target)["luck"] = std::min<int64_t>(old_luck + luck, GameData::luck_cap(rarity_of(*target)));
    Record& plus = (*target)["plus"];
    if (!plus.is_object()) plus = Record::object();
    const double caps[3] = {static_cast<double>(PLUS_CAP.hp), static_cast<double>(PLUS_CAP.atk), PLUS_CAP.spd};
    // The cap applies to the stored sum, while the reply carries the uncapped gain. Health and
    // attack are stored as whole numbers, so 10 + 2.5 becomes 12; speed (index 2) keeps its
    // fraction.
    for (int s = 0; s < 3; ++s) {
        double v = std::min(get_real(plus, STATS[s]) + gain[s], caps[s]);
        if (s == 2)
            plus[STATS[s]] = v;
        else
            plus[STATS[s]] = static_cast<int64_t>(v);
    }
    int64_t to = get_int(*target, "level", 1);
    if (!tx.commit()) return refusal(SaveTransaction::SAVE_FAILED);
    return Record{{"ok", true},
                  {"exp", exp},
                  {"levels", levels},
                  {"from", from},
                  {"to", to},
                  {"luck", luck},
                  {"mega", mega},
                  {"plus", Record{{"hp", gain[0]}, {"atk", gain[1]}, {"spd", gain[2]}}},
                  {"gold", cost}};
}

// An empty record means there is no next form, which can_evolve reports as "Final form". For a
// tier 2 fire form the result is 5 shard_fire_l, 1 prism and 20000 gold.
Record Progress::evolve_cost(const Record& monster) const {
    auto* gd = singleton<GameData>();
    if (!gd) return Record::object();
    const Record& next = gd->next_form(get_str(monster, "form"));
    if (next.empty()) return Record::object();
    const Record& f = form_of(monster);
    int64_t tier = std::clamp<int64_t>(get_int(f, "tier", 1), 1, 3);
    const EvolveTier& t = EVOLVE_TIERS[tier - 1];
    std::string el = get_str(f, "element");
    Record items = Record::object();
    items[format("shard_%s_%s", el, std::string(t.shard_size))] = t.shards;
    if (t.prisms > 0) items["prism"] = t.prisms;
    if (t.star_cores > 0) items["star_core"] = t.star_cores;
    return Record{{"items", std::move(items)}, {"gold", t.gold}, {"to", get_str(next, "id")}};
}

// An empty string means yes; otherwise it is the first reason found, in the order final form,
// level, items, gold. evolve relies on this check before it takes anything.
std::string Progress::can_evolve(const Record& monster) const {
    auto* save = singleton<SaveGame>();
    auto* gd = singleton<GameData>();
    Record cost = evolve_cost(monster);
    if (!save || !gd || cost.empty()) return "Final form";
    if (get_int(monster, "level", 1) < get_int(form_of(monster), "max_level", 1)) return "Reach max level first";
    for (const auto& [id, n] : cost["items"].items())
        if (save->item_count(id) < to_int(n))
            return format("Need %d x %s", static_cast<int>(to_int(n)), get_str(gd->item(id), "name", id));
    int64_t gold = get_int(cost, "gold");
    if (get_int(save->data, "gold") < gold) return format("Need %d gold", static_cast<int>(gold));
    return "";
}

bool Progress::evolve(int64_t uid) {
    auto* save = singleton<SaveGame>();
    auto* gd = singleton<GameData>();
    if (!save || !gd) return false;
    Record m = save->monster(uid);
    if (m.empty() || !can_evolve(m).empty()) return false;
    // Taken from the current form, so it must be read before the form is changed below.
    Record cost = evolve_cost(m);
    SaveTransaction tx(*save);
    for (const auto& [id, n] : cost["items"].items()) save->add_item(id, -to_int(n));
    save->data["gold"] = get_int(save->data, "gold") - get_int(cost, "gold");
    std::string to = get_str(cost, "to");
    Record* target = save->find_monster(uid);
    (*target)["form"] = to;
    (*target)["level"] = 1;
    (*target)["exp"] = 0;
    // The new form is recorded by its id; setting the same key again on a later evolution changes
    // nothing.
    Record& dex = save->data["dex"];
    if (!dex.is_object()) dex = Record::object();
    dex[to] = true;
    if (auto* missions = singleton<Missions>()) {
        missions->track("evolve");
        // Looks at the form just reached, so arriving at tier 4 counts for both "evolve" and
        // "transcend".
        if (get_int(gd->form(to), "tier", 1) == 4) missions->track("transcend");
    }
    return tx.commit();
}

int64_t Progress::sell_value(const Record& monster) const {
    // Rarity 4 at level 20 with 2 copies sells for 100 * 4 * 20 * 2 = 16000. A level below 1
    // counts as 1, so the price can't drop to zero that way.
    return 100 * rarity_of(monster) * std::max<int64_t>(get_int(monster, "level", 1), 1) * copies(monster);
}

// An empty string means sold; otherwise the text is the reason.
std::string Progress::sell(int64_t uid) {
    auto* save = singleton<SaveGame>();
    if (!save) return NO_MONSTER;
    Record m = save->monster(uid);
    if (m.empty()) return NO_MONSTER;
    if (get_bool(m, "locked") || in_any_deck(uid)) return SELL_BLOCKED;
    SaveTransaction tx(*save);
    // Priced from the copy taken above, before the monster leaves the box.
    save->data["gold"] = saturating_add(get_int(save->data, "gold"), sell_value(m));
    save->remove_monster(uid);
    return tx.commit() ? "" : SaveTransaction::SAVE_FAILED;
}

}  // namespace vt
