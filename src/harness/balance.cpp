/*
 * Runs batches of bot battles and prints one CSV row per quest. The constructor reads the options
 * over the field defaults, and run() then takes each record from chosen_quests(), builds one party
 * for it with party_for() and plays the battles one after another through BotBattle::play. A Tally
 * collects the outcomes, and row() turns it into the line under HEADER. The static helpers hold no
 * state, so they can be called without a running mode.
 */
#include "harness/balance.h"

#include <algorithm>
#include <array>

#include "battle/enemy.h"
#include "battle/unit.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/strings.h"
#include "harness/bot_battle.h"
#include "services/game_data.h"
#include "services/singleton.h"

namespace vt {

namespace {

DevMode::SetUp balance_setup() {
    DevMode::SetUp s;
    s.reset_save = false;  // measures only: the device's save stays as it was
    s.debug_setup = false;
    s.reduced_fx = true;
    s.draw = false;
    return s;
}

constexpr std::array<const char*, 4> ARCHETYPES = {"drake", "knight", "golem", "fairy"};

}  // namespace

Balance::Balance() : DevMode(MODE, balance_setup()) { read_options(options()); }

// Each fallback is the field's present value, so an absent "--runs=" or "--filter=" leaves the
// default from the class.
void Balance::read_options(const DevOptions& opts) {
    runs = static_cast<int>(opts.int_or("--runs=", runs));
    filter = opts.value_or("--filter=", filter);
    ids = opts.list("--ids=");
}

Record Balance::party_for(const Record& quest) {
    const GameData* gd = singleton<GameData>();
    int64_t level = get_int(quest, "level", 1);
    int tier = level < 12 ? 1 : level < 30 ? 2 : 3;
    std::string theme = get_str(quest, "theme");
    std::string good;
    for (const auto& [winner, loser] : GameData::BEATS)
        if (loser == theme) good = std::string(winner);
    size_t good_at = 0;
    for (size_t i = 0; i < GameData::ELEMENTS.size(); ++i)
        if (GameData::ELEMENTS[i] == good) good_at = i;
    Record party = Record::array();
    for (size_t slot = 0; slot < ARCHETYPES.size(); ++slot) {
        // Slots 0 and 1 take the element that beats the theme. Slots 2 and 3 step on from its
        // index and wrap: with good_at 1 they look at 3 and 4, modulo the number of elements.
        std::string_view element =
            slot < 2 ? std::string_view(good) : GameData::ELEMENTS[(good_at + slot) % GameData::ELEMENTS.size()];
        std::string form = format("%s_%s_%d", std::string(ARCHETYPES[slot]), std::string(element), tier);
        // The product is truncated before 8 is added: quest level 12 gives 19.2, then 19, then 27.
        // The form's "max_level" may lower that; a form without one, or a missing catalog, leaves
        // it as it is.
        int64_t want = static_cast<int64_t>(static_cast<double>(level) * 1.6) + 8;
        int64_t cap = gd ? get_int(gd->form(form), "max_level", want) : want;
        Record m = Record::object();
        m["form"] = form;
        m["level"] = std::min(cap, want);
        m["plus"] = Record{{"hp", level * 20}, {"atk", level * 10}, {"spd", 0}};
        m["luck"] = 10;
        party.push_back(std::move(m));
    }
    return party;
}

Record Balance::chosen_quests() const {
    Record out = Record::array();
    const GameData* gd = singleton<GameData>();
    if (!gd) return out;
    // Listed ids are taken in order and a repeated id is played again.
    if (!ids.empty()) {
        for (const std::string& id : ids) {
            if (gd->quests.contains(id)) out.push_back(gd->quests[id]);
            else log_error("balance: the catalog has no quest %s; left out", id.c_str());
        }
        return out;
    }
    for (const Record& q : gd->quest_list) {
        if (!starts_with(get_str(q, "id"), filter)) continue;
        int64_t index = get_int(q, "index");
        // A quest without a "kind" counts as a story quest, so it too needs index 2 or 4 to be
        // kept.
        if (get_str(q, "kind", "story") == "story" && index != 2 && index != 4) continue;
        out.push_back(q);
    }
    return out;
}

void Balance::Tally::add(bool win, int turns, double hp_share) {
    ++runs;
    // A loss counts as a run but adds nothing to the sums, which row() divides by the wins.
    if (!win) return;
    ++wins;
    turn_sum += turns;
    hp_sum += hp_share;
}

std::string Balance::row(const std::string& id, int64_t level, const Tally& t) {
    // At least 1, so a quest without a win prints 0.0 and 0.00 instead of dividing by zero. One
    // win in two runs, at 7 turns and half the HP, ends in "1,2,7.0,0.50".
    double n = std::max(t.wins, 1);
    return format("BALANCE %s,%lld,%d,%d,%.1f,%.2f", id, static_cast<long long>(level), t.wins, t.runs,
                  t.turn_sum / n, t.hp_sum / n);
}

Task<int> Balance::run() {
    result(HEADER);
    BotBattle::Limits limits;
    limits.time_scale = SPEED;
    limits.max_frames = MAX_FRAMES;
    limits.over_frames = OVER_FRAMES;
    BotBattle::Aim aim = [](Battle&, BattleUnit& u, BattleEnemy& e) {
        // The target is the weak point if the enemy has one showing an index of 0 or more, else
        // its body, else its node. The shot then turns by a random angle of up to 0.25 radians,
        // about 14 degrees, to either side.
        Vec2 to = e.weak_index >= 0 ? e.weak_point_world() : (e.body ? e.body->pos : e.position());
        Vec2 from = u.body ? u.body->pos : u.position();
        return (to - from).normalized().rotated(global_rng().randf_range(-AIM_JITTER, AIM_JITTER));
    };
    for (const Record& quest : chosen_quests()) {
        Tally tally;
        Record party = party_for(quest);
        for (int i = 0; i < runs; ++i) {
            // Awaited one at a time because play() sets the time scale of the whole tree and puts
            // it back at its end.
            BotBattle::Outcome out = co_await BotBattle::play(tree()->root(), quest, party, aim, limits);
            tally.add(get_bool(out.result, "win"), static_cast<int>(get_int(out.result, "turns")), out.hp_share);
        }
        result(row(get_str(quest, "id"), get_int(quest, "level"), tally));
    }
    result("BALANCE DONE");
    co_return 0;
}

}  // namespace vt
