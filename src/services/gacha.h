// Gacha: the summoning singleton ("Gacha"). It lists the two banners, rolls a star count with a
// banner's rates, raises the 5-star chance after a long run without one (soft pity) and guarantees it
// at the hundredth summon, guarantees a 4-star in every ten-summon of the standard banner, takes the
// price (a summon ticket, friend points or gems), refuses before payment when the box would overflow,
// and adds the summoned monsters to the box through SaveGame::obtain.
//
// Its state lives in the save document under "gacha": "pity" (standard summons since the last 5-star),
// "pulls" (every summon ever) and "monthly" ({"month", "points", "claimed"}, started afresh in each new
// local month; stamina spending and the daily login add points, and claim_monthly spends them).
//
// A pull takes the price and adds the monsters in one save (SaveTransaction): when the write fails the
// document is put back and the pull is refused. All draws use vt::global_rng() (seedable in tests).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/records.h"
#include "engine/scene/node.h"

namespace vt {

class Gacha : public Node {
public:
    static constexpr const char* NAME = "Gacha";

    static constexpr int SINGLE_COST = 5;     // gems a summon
    static constexpr int MULTI_COST = 50;     // gems for ten
    static constexpr int FRIEND_COST = 200;   // friend points a summon
    static constexpr int PITY = 100;          // the summon that always gives a 5-star
    static constexpr int SOFT_PITY = 50;      // the chance starts rising after this many
    static constexpr double SOFT_PITY_MAX = 0.2;

    // Chance of each star count on a banner; the four add up to 1.
    struct Rates {
        const char* banner;
        double five, four, three, two;
    };
    static constexpr std::array<Rates, 2> RATES = {{
        {"standard", 0.01, 0.1, 0.4, 0.49},
        {"friend", 0.0001, 0.01, 0.1, 0.8899},
    }};

    // A tier of the monthly summon points: what reaching it may claim.
    struct MonthlyTier {
        int points;
        const char* reward;
        bool five_star;  // else 3 summon tickets
    };
    static constexpr std::array<MonthlyTier, 3> MONTHLY_TIERS = {{
        {300, "Guaranteed 5-star", true},
        {1000, "3 summon tickets", false},
        {1500, "Guaranteed 5-star", true},
    }};
    static constexpr int MONTHLY_TICKETS = 3;

    Gacha() : Node(NAME) {}

    // The two BannerDef records ({"id", "name", "currency", "desc"}), standard first.
    Record banners() const;
    // The banner with that id, or an empty record.
    Record banner(std::string_view id) const;
    // The form ids summonable at a star count: the first form of every summonable family with that
    // rarity, sorted by id.
    Record pool(int stars) const;

    // The 5-star chance of the n-th standard summon since the last 5-star.
    static double five_star_chance(int64_t n);
    double next_five_star_chance() const;
    // Summons left until the guaranteed 5-star.
    int64_t pity_left() const;
    // A star count 2 to 5 from the banner's rates ("standard" for an unknown id); five >= 0 replaces the
    // 5-star chance and scales the others so all four still add up to 1. One draw.
    static int roll_stars(std::string_view banner_id, double five = -1.0);

    // n summons on a banner, paid with one ticket when use_ticket, else in the banner's currency. A
    // PullResponse: {"ok": true, "results": [SummonResult...]} or {"ok": false, "error": message}.
    // SummonResult: the ObtainResult ("new", "dupe", "uid", "const") plus "form" and "rarity".
    Record pull(std::string_view banner_id, int n, bool use_ticket = false);

    // Adds n to this month's summon points. No save.
    void add_monthly_points(int64_t n);
    // This month's record (a fresh one in a new month); nullptr without a SaveGame.
    Record* monthly();
    // Claims a tier of MONTHLY_TIERS by index: 3 summon tickets, or one 5-star from the standard pool.
    // A PullResponse ("results" holds the summoned monster, empty for tickets); refused with "Not ready"
    // (too few points, already claimed, no such tier) or "Box is full" for a 5-star tier. Saves.
    Record claim_monthly(int tier);

    // Refusals.
    static constexpr const char* BOX_FULL = "Box is full. Expand it in the Shop.";
    static constexpr const char* NO_TICKETS = "No summon tickets";
    static constexpr const char* NO_FRIEND_POINTS = "Not enough friend points";
    static constexpr const char* NO_GEMS = "Not enough gems";
    // A catalog without monsters for a drawn star count: nothing is taken.
    static constexpr const char* EMPTY_POOL = "No monsters to summon";
    static constexpr const char* UNKNOWN_BANNER = "Unknown banner";

private:
    static const Rates& _rates(std::string_view banner_id);
    Record& _state();
    // Standard summons since the last 5-star, 0 to PITY - 1 (a damaged count is brought in range).
    int64_t _pity() const;
};

}  // namespace vt
