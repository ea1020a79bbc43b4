/*
 * Draws monsters at random for the summoning banners and hands out the monthly point rewards,
 * keeping its counters in the save document's "gacha" record. A pull runs in two halves: it first
 * checks room and price and draws every form against a local pity count, then opens a transaction
 * that pays, fills the box, updates the counters and commits. Refusals in the first half therefore
 * leave the save as it was. Pools are rebuilt from the game data on each request, and the same
 * pools serve the monthly five-star reward. Outcomes go back to the caller as records with "ok"
 * and either "results" or "error".
 */
#include "services/gacha.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/core/strings.h"
#include "services/game_data.h"
#include "services/missions.h"
#include "services/save_game.h"
#include "services/save_transaction.h"
#include "services/singleton.h"

namespace vt {

namespace {

Record refusal(std::string_view error) { return Record{{"ok", false}, {"error", std::string(error)}}; }

// A uniform member of a pool; the pool must not be empty.
std::string draw_from(const Record& pool) {
    return pool[global_rng().below(static_cast<uint32_t>(pool.size()))].get<std::string>();
}

// Adds a summoned form to the box: its SummonResult.
Record obtain_summon(SaveGame& save, const GameData& gd, const std::string& form) {
    // Changes the save, so pull() and claim_monthly() call this after opening their transaction.
    Record r = save.obtain(form, 1);
    r["form"] = form;
    r["rarity"] = get_int(gd.form(form), "rarity", 1);
    return r;
}

}  // namespace

// --- Banners and pools --------------------------------------------------------------------------

Record Gacha::banners() const {
    // pull() reads "currency" back to choose the payment, and "id" is matched against the RATES
    // rows. A banner added here without its own row would roll with the first row's rates.
    Record list = Record::array();
    // pull() compares this id literally to switch on pity and the ten-summon guarantee.
    list.push_back(Record{{"id", "standard"},
                          {"name", "Standard Summon"},
                          {"currency", "gems"},
                          {"desc", format("Every summonable monster. 10x: at least one 4-star. A 5-star within %d "
                                          "summons, guaranteed.",
                                          PITY)}});
    list.push_back(Record{{"id", "friend"},
                          {"name", "Friend Machine"},
                          {"currency", "friend_points"},
                          {"desc", "Paid with friend points. Mostly 2-star commons."}});
    return list;
}

Record Gacha::banner(std::string_view id) const {
    // The loop keeps the temporary list alive while it runs, and the match is returned as a copy.
    for (const Record& b : banners())
        if (get_str(b, "id") == id) return b;
    return Record::object();
}

// Ids of the summonable families whose first form has exactly this rarity; later forms are never
// drawn. Without game data the list is empty, which callers must check before draw_from().
Record Gacha::pool(int stars) const {
    std::vector<std::string> ids;
    if (auto* gd = singleton<GameData>()) {
        for (const auto& [fid, fam] : gd->families.items()) {
            if (!GameData::summonable(fam)) continue;
            const Record& forms = get_ref(fam, "forms");
            if (!forms.is_array() || forms.empty()) continue;
            const Record& first = forms[0];
            std::string id = get_str(first, "id");
            if (!id.empty() && get_int(first, "rarity", 1) == stars) ids.push_back(id);
        }
    }
    // Sorting makes an index mean the same form whatever order the families are iterated in.
    std::sort(ids.begin(), ids.end());
    Record out = Record::array();
    for (auto& id : ids) out.push_back(std::move(id));
    return out;
}

// --- Rates and pity -----------------------------------------------------------------------------

const Gacha::Rates& Gacha::_rates(std::string_view banner_id) {
    for (const Rates& r : RATES)
        if (banner_id == r.banner) return r;
    return RATES[0];
}

// n is the number of the coming summon, counted from 1 after the last 5-star, not the number
// already made.
double Gacha::five_star_chance(int64_t n) {
    // pull() asks for this chance on the standard banner, so the first row has to remain that
    // banner's.
    const double base = RATES[0].five;
    if (n >= PITY) return 1.0;
    if (n <= SOFT_PITY) return base;
    // A straight rise from the base at SOFT_PITY to exactly SOFT_PITY_MAX at PITY - 1.
    return base + (SOFT_PITY_MAX - base) * static_cast<double>(n - SOFT_PITY) / (PITY - 1 - SOFT_PITY);
}

// The "gacha" record of the document (callers hold a SaveGame).
Record& Gacha::_state() {
    Record& g = singleton<SaveGame>()->data["gacha"];
    if (!g.is_object()) g = Record::object();
    return g;
}

// The clamp keeps a damaged count usable: a negative one becomes 0, and one that is too large
// becomes PITY - 1, which makes the next summon the guaranteed one.
int64_t Gacha::_pity() const {
    auto* save = singleton<SaveGame>();
    return save ? std::clamp<int64_t>(get_int(get_ref(save->data, "gacha"), "pity"), 0, PITY - 1) : 0;
}

double Gacha::next_five_star_chance() const { return five_star_chance(_pity() + 1); }

// Counts the guaranteed summon itself, so it runs from PITY just after a 5-star down to 1.
int64_t Gacha::pity_left() const { return PITY - _pity(); }

// A negative five keeps the banner's own rates; otherwise it replaces the 5-star rate and the
// others make room for it.
int Gacha::roll_stars(std::string_view banner_id, double five) {
    const Rates& row = _rates(banner_id);
    double p5 = row.five, p4 = row.four, p3 = row.three;
    if (five >= 0.0) {
        // Scales the remaining rates so their proportions hold. If a row were 0.05, 0.15, 0.30 and
        // five 0.24, k would be 0.76 / 0.95 = 0.8, giving 0.12 and 0.24 and leaving 0.40 for 2
        // stars, down from 0.50. The row's own 5-star rate must be below 1.
        double k = (1.0 - five) / (1.0 - row.five);
        p4 *= k;
        p3 *= k;
        p5 = five;
    }
    // One random number is walked through the rates by subtraction. With rates 0.05, 0.15, 0.30, a
    // roll of 0.30 leaves 0.25, then 0.10, then -0.20, so it gives 3 stars. Whatever remains,
    // rounding included, falls to 2 stars.
    double r = global_rng().randf();
    if ((r -= p5) < 0.0) return 5;
    if ((r -= p4) < 0.0) return 4;
    if ((r -= p3) < 0.0) return 3;
    return 2;
}

// --- Pulls --------------------------------------------------------------------------------------

Record Gacha::pull(std::string_view banner_id, int n, bool use_ticket) {
    auto* save = singleton<SaveGame>();
    auto* gd = singleton<GameData>();
    if (!save || !gd) return refusal(EMPTY_POOL);
    Record def = banner(banner_id);
    if (def.empty()) return refusal(UNKNOWN_BANNER);
    if (n < 1) return refusal(EMPTY_POOL);
    Record& data = save->data;

    // 1. Room in the box, checked before anything is paid.
    if (static_cast<int64_t>(get_list(data, "box").size()) + n > get_int(data, "box_limit", 25))
        return refusal(BOX_FULL);

    // 2. The price, checked now and taken only once the summons are known to deliver.
    const bool standard = banner_id == "standard";
    const bool friend_paid = get_str(def, "currency") == "friend_points";
    // The ten-summon has its own price; other counts pay per summon. The cast comes before the
    // multiplication so that a large n cannot overflow int.
    const int64_t gem_cost = n == 10 ? MULTI_COST : static_cast<int64_t>(SINGLE_COST) * n;
    const int64_t fp_cost = static_cast<int64_t>(FRIEND_COST) * n;
    if (use_ticket) {
        if (save->item_count("summon_ticket") < 1) return refusal(NO_TICKETS);
    } else if (friend_paid) {
        if (get_int(data, "friend_points") < fp_cost) return refusal(NO_FRIEND_POINTS);
    } else if (get_int(data, "gems") < gem_cost) {
        return refusal(NO_GEMS);
    }

    // 3. The summons, on a local pity count until they are paid for.
    int64_t pity = _pity();
    std::vector<std::string> forms;
    for (int i = 0; i < n; ++i) {
        int stars;
        if (standard) {
            ++pity;
            double five = five_star_chance(pity);
            // The guaranteed summon skips the roll.
            stars = five >= 1.0 ? 5 : roll_stars(banner_id, five);
        } else {
            stars = roll_stars(banner_id);
        }
        Record members = pool(stars);
        // Nothing has been paid yet, so an empty pool at any summon can drop the whole batch.
        if (members.empty()) return refusal(EMPTY_POOL);
        forms.push_back(draw_from(members));
        // The reset happens inside the loop, so the summons after a 5-star in the same batch start
        // again from the base chance.
        if (standard && gd->natural_stars(forms.back()) >= 5) pity = 0;
    }
    // 4. Every ten-summon of the standard banner holds a 4-star or better.
    if (standard && n == 10) {
        bool has_four = std::any_of(forms.begin(), forms.end(),
                                    [&](const std::string& f) { return gd->natural_stars(f) >= 4; });
        if (!has_four) {
            Record fours = pool(4);
            if (fours.empty()) return refusal(EMPTY_POOL);
            // Replacing the last summon cannot upset pity: this branch means the batch held no
            // 5-star, and the replacement comes from the 4-star pool.
            forms.back() = draw_from(fours);
        }
    }

    SaveTransaction tx(*save);
    if (use_ticket)
        save->add_item("summon_ticket", -1);
    else if (friend_paid)
        data["friend_points"] = get_int(data, "friend_points") - fp_cost;
    else
        data["gems"] = get_int(data, "gems") - gem_cost;

    // 5. Into the box, in order.
    Record results = Record::array();
    for (const std::string& form : forms) results.push_back(obtain_summon(*save, *gd, form));
    // 6. Counts, missions, one save.
    Record& state = _state();
    // Other banners leave the standard banner's pity untouched, while "pulls" counts every banner.
    if (standard) state["pity"] = pity;
    state["pulls"] = saturating_add(get_int(state, "pulls"), n);
    if (auto* missions = singleton<Missions>()) missions->track("summon", n);
    if (!tx.commit()) return refusal(SaveTransaction::SAVE_FAILED);
    return Record{{"ok", true}, {"results", std::move(results)}};
}

// --- Monthly summon points ----------------------------------------------------------------------

Record* Gacha::monthly() {
    // _state() dereferences the save without checking, so this test must come first.
    if (!singleton<SaveGame>()) return nullptr;
    Record& m = _state()["monthly"];
    std::string month = clock().local_month();
    // The month rolls over lazily: the first access in a new month discards the old points and
    // claims.
    if (!m.is_object() || get_str(m, "month") != month)
        m = Record{{"month", month}, {"points", 0}, {"claimed", Record::array()}};
    if (!m["claimed"].is_array()) m["claimed"] = Record::array();
    return &m;
}

// Changes the document in memory without saving it.
void Gacha::add_monthly_points(int64_t n) {
    Record* m = monthly();
    if (m) (*m)["points"] = saturating_add(get_int(*m, "points"), n);
}

Record Gacha::claim_monthly(int tier) {
    auto* save = singleton<SaveGame>();
    auto* gd = singleton<GameData>();
    Record* m = monthly();
    if (!save || !gd || !m || tier < 0 || tier >= static_cast<int>(MONTHLY_TIERS.size())) return refusal("Not ready");
    const MonthlyTier& t = MONTHLY_TIERS[static_cast<size_t>(tier)];
    // A claim is recorded by the tier's point threshold, not its index, so reordering tiers keeps
    // past claims valid but changing a threshold does not.
    if (get_int(*m, "points") < t.points || list_has((*m)["claimed"], t.points)) return refusal("Not ready");
    Record results = Record::array();
    if (t.five_star) {
        Record& data = save->data;
        // One monster needs one free place: 24 in a box of 25 passes, 25 is refused.
        if (static_cast<int64_t>(get_list(data, "box").size()) >= get_int(data, "box_limit", 25))
            return refusal("Box is full");
        Record fives = pool(5);
        if (fives.empty()) return refusal(EMPTY_POOL);
        SaveTransaction tx(*save);
        // The claim below fetches the monthly record again, so it does not rely on a pointer taken
        // before the box changed.
        results.push_back(obtain_summon(*save, *gd, draw_from(fives)));
        (*monthly())["claimed"].push_back(t.points);
        if (!tx.commit()) return refusal(SaveTransaction::SAVE_FAILED);
    } else {
        // Tickets take no room in the box, so this branch skips that check and returns an empty
        // "results".
        SaveTransaction tx(*save);
        save->add_item("summon_ticket", MONTHLY_TICKETS);
        (*monthly())["claimed"].push_back(t.points);
        if (!tx.commit()) return refusal(SaveTransaction::SAVE_FAILED);
    }
    return Record{{"ok", true}, {"results", std::move(results)}};
}

}  // namespace vt
