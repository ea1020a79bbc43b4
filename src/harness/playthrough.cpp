/*
 * Plays the story unattended and prints how far a party gets and how long that takes. For each
 * attempt the box is managed, stamina is waited for and spent, a bot fights with planned shots,
 * and a win pays its rewards. Time passes on a virtual clock that moves only when a battle ends or
 * stamina is awaited, so the reported hours are simulated. The save singleton is the shared state:
 * the helpers change its box and deck in place, and each battle then reads its party from there.
 */
#include "harness/playthrough.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "battle/battle.h"
#include "battle/enemy.h"
#include "battle/unit.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"
#include "harness/bot_battle.h"
#include "services/gacha.h"
#include "services/game_data.h"
#include "services/missions.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/singleton.h"

namespace vt {

namespace {

DevMode::SetUp playthrough_setup() {
    DevMode::SetUp s;
    s.debug_setup = false;  // a fresh save, not onboarded: the run onboards itself
    s.coach_auto_dismiss = true;
    s.reduced_fx = true;
    s.draw = false;
    return s;
}

// The distance from p to the segment a-b.
double segment_distance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    double len2 = ab.length_squared();
    // t is the place of the nearest point along a-b, held to 0..1 so that it stays on the segment.
    // With a = (0,0), b = (10,0) and p = (14,3), t is cut from 1.4 to 1 and the distance is 5. A
    // segment of no length takes t = 0 instead of dividing by zero.
    double t = len2 > 0.0 ? std::clamp((p - a).dot(ab) / len2, 0.0, 1.0) : 0.0;
    return p.distance_to(a + ab * t);
}

// A quest record with no "kind" counts as story, so it takes its place in a track.
bool is_story(const Record& q) { return get_str(q, "kind", "story") == "story"; }

template <class T>
long long ll(T v) {
    return static_cast<long long>(v);
}

}  // namespace

Playthrough::Playthrough() : DevMode(MODE, playthrough_setup()) { read_options(options()); }

void Playthrough::read_options(const DevOptions& opts) {
    long long pick = opts.int_or("--starter=", starter);
    long long last = static_cast<long long>(GameData::STARTERS.size()) - 1;
    // run() indexes STARTERS with this number without a check of its own, so it has to be in range
    // before it is stored.
    if (pick < 0 || pick > last) {
        log_error("playthrough: there is no starter %lld; playing starter %lld", pick, std::clamp(pick, 0LL, last));
        pick = std::clamp(pick, 0LL, last);
    }
    starter = static_cast<int>(pick);
    std::vector<std::string> t = opts.list("--tracks=");
    if (!t.empty()) tracks = t;
}

// --- The virtual clock ---------------------------------------------------------------------------

void Playthrough::_advance(double seconds) {
    vclock += seconds;
    SaveGame* save = singleton<SaveGame>();
    if (!save) return;
    int64_t st = get_int(save->data, "stamina");
    int64_t cap = save->max_stamina();
    // Time spent at full stamina earns nothing. The carry is dropped too, so regeneration starts
    // from zero after the next spend.
    if (st >= cap) {
        _regen_carry = 0.0;
        return;
    }
    // The carry holds the part of a point not yet earned. After 2.5 intervals of STAMINA_SECONDS
    // the stamina gains 2 and half an interval waits for the next call, so a row of short battles
    // loses no time to rounding.
    _regen_carry += seconds;
    auto gain = static_cast<int64_t>(std::floor(_regen_carry / SaveGame::STAMINA_SECONDS));
    _regen_carry -= static_cast<double>(gain) * SaveGame::STAMINA_SECONDS;
    save->data["stamina"] = std::min(cap, st + gain);
}

bool Playthrough::_wait_for_stamina(int64_t cost) {
    SaveGame* save = singleton<SaveGame>();
    if (!save || cost > save->max_stamina()) return false;  // no wait would ever end
    // Each pass adds a whole interval and so at least one point, which is what ends the loop. The
    // 3.0 is that interval in minutes and has to change together with STAMINA_SECONDS.
    while (get_int(save->data, "stamina") < cost) {
        _advance(SaveGame::STAMINA_SECONDS);
        wait_minutes += 3.0;
    }
    return true;
}

// --- The shot planner ----------------------------------------------------------------------------

double Playthrough::_urgency(int countdown) {
    // Steep on purpose of the sum in _path_score: touching one enemy at countdown 1 is worth 1 +
    // 4.0 = 5.0, more than three unhurt ones at countdown 4 or above, which give 3 * 1.3 = 3.9.
    switch (countdown) {
        case 1: return 4.0;
        case 2: return 2.0;
        case 3: return 0.8;
        default: return 0.3;
    }
}

double Playthrough::_path_score(const Battle& battle, const BattleUnit& unit, const std::vector<Vec2>& path) {
    double score = 0.0;
    double r = unit.radius();
    // An enemy counts once however often the path crosses it. One at countdown 2 with half its HP,
    // hit on the weak point, adds 1 + 2.0 + 0.6 + 0.2 = 3.8. A path of fewer than two points has
    // no segment and scores 0.
    for (const BattleEnemy* e : battle.alive_enemies()) {
        Vec2 c = e->body ? e->body->pos : e->position();
        double er = e->body ? e->body->radius : e->radius;
        bool touched = false;
        bool weak = false;
        Vec2 wp = e->weak_point_world();
        for (size_t i = 1; i < path.size(); ++i) {
            // The unit has a width, so its centre line touches an enemy from as far away as both
            // radii together. The weak point is tested only on segments that reach the body, with
            // a slack of 6.
            if (segment_distance(c, path[i - 1], path[i]) > er + r) continue;
            touched = true;
            if (e->weak_index >= 0 && segment_distance(wp, path[i - 1], path[i]) <= r + 6.0) weak = true;
        }
        if (!touched) continue;
        score += 1.0 + _urgency(e->timer);
        if (weak) score += 0.6;
        score += 0.4 * (1.0 - static_cast<double>(e->hp) / static_cast<double>(std::max<int64_t>(e->bar_max, 1)));
    }
    return score;
}

Vec2 Playthrough::_best_shot(const Battle& battle, const BattleUnit& unit, const BattleEnemy& nearest) {
    Vec2 from = unit.body ? unit.body->pos : unit.position();
    double best = 0.0;
    Vec2 best_dir;
    bool found = false;
    for (int i = 0; i < PLANNER_DIRECTIONS; ++i) {
        // The 32 directions lie 11.25 degrees apart. The added 0.05 radians, about 2.9 degrees,
        // keeps them all off the exact horizontal and vertical.
        double a = i * 2.0 * std::numbers::pi / PLANNER_DIRECTIONS + 0.05;
        Vec2 dir(std::cos(a), std::sin(a));
        // The prediction gets a copy of the unit's body, or a default one when the unit has none
        // yet.
        SimBody mover = unit.body ? *unit.body : SimBody{};
        std::vector<Vec2> path = battle.sim.predict_path(from, dir, mover, PLANNER_LENGTH, 2);
        double s = _path_score(battle, unit, path);
        // The strict comparison keeps the first of equal directions and leaves out paths that
        // score 0, so the fallback below is reached when nothing was hit.
        if (s > best) {
            best = s;
            best_dir = dir;
            found = true;
        }
    }
    if (found) return best_dir;
    Vec2 to = nearest.body ? nearest.body->pos : nearest.position();
    return (to - from).normalized();
}

// --- The box -------------------------------------------------------------------------------------

double Playthrough::_power(const Record& m) {
    GameData* gd = singleton<GameData>();
    if (!gd) return 0.0;
    Record s = gd->stats_at(get_str(m, "form"), get_int(m, "level", 1), get_map(m, "plus"));
    return get_real(s, "atk") + get_real(s, "hp") / 2.0;
}

int64_t Playthrough::_party_power() {
    SaveGame* save = singleton<SaveGame>();
    if (!save) return 0;
    double sum = 0.0;
    // Deck entries that are not numbers hold no monster and are skipped here, as in the other
    // walks over the deck.
    for (const Record& uid : save->deck())
        if (is_number(uid)) sum += _power(save->monster(to_int(uid)));
    return static_cast<int64_t>(sum);
}

double Playthrough::_theme_factor(const std::string& element, const std::string& theme) {
    if (theme.empty()) return 1.0;
    // beats() names the element its argument beats, so the two tests ask the same question from
    // either side.
    if (GameData::beats(element) == theme) return 1.3;
    if (GameData::beats(theme) == element) return 0.8;
    return 1.0;
}

void Playthrough::_pick_party(const std::string& theme) {
    SaveGame* save = singleton<SaveGame>();
    GameData* gd = singleton<GameData>();
    if (!save || !gd) return;
    struct Scored {
        int64_t uid;
        double score;
        int tier;
    };
    std::vector<Scored> all;
    for (const Record& m : get_ref(save->data, "box")) {
        std::string form = get_str(m, "form");
        std::string el = get_str(gd->form(form), "element");
        all.push_back({get_int(m, "uid"), _power(m) * _theme_factor(el, theme), static_cast<int>(get_int(gd->leader_skill(form), "tier"))});
    }
    // The order of the two sorts matters. Strength under the theme decides who gets in, and only
    // then does the leader tier order the four. Sorting by tier before the cut would let weak
    // monsters with a good leader skill push out strong ones. Both sorts are stable, so equal
    // tiers stay in order of strength. A power of 1000 weakened to 800 by the theme ranks below a
    // neutral 900.
    std::stable_sort(all.begin(), all.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
    if (all.size() > 4) all.resize(4);
    std::stable_sort(all.begin(), all.end(), [](const Scored& a, const Scored& b) { return a.tier > b.tier; });
    Record& deck = save->deck();
    // deck refers to the save's own list, so this replaces the current party at once.
    deck = Record::array();
    for (const Scored& s : all) deck.push_back(s.uid);
}

std::vector<int64_t> Playthrough::_fodder() {
    std::vector<int64_t> out;
    SaveGame* save = singleton<SaveGame>();
    GameData* gd = singleton<GameData>();
    if (!save || !gd) return out;
    const Record& box = get_ref(save->data, "box");
    std::vector<std::pair<double, int64_t>> by_power;
    for (const Record& m : box) by_power.emplace_back(_power(m), get_int(m, "uid"));
    std::stable_sort(by_power.begin(), by_power.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::set<int64_t> kept;
    // The KEEP strongest monsters of the whole box, deck members included, are noted here. The
    // list only protects those with three stars.
    for (size_t i = 0; i < by_power.size() && i < static_cast<size_t>(KEEP); ++i) kept.insert(by_power[i].second);
    const Record& deck = save->deck();
    for (const Record& m : box) {
        int64_t uid = get_int(m, "uid");
        if (list_has(deck, Record(uid)) || get_bool(m, "locked")) continue;
        int stars = gd->natural_stars(get_str(m, "form"));
        // One or two stars are fodder even among the strongest, three stars only outside the kept
        // ones, and four or more never.
        if (stars <= 2 || (stars == 3 && !kept.count(uid))) out.push_back(uid);
    }
    return out;
}

void Playthrough::_power_up() {
    SaveGame* save = singleton<SaveGame>();
    GameData* gd = singleton<GameData>();
    Progress* progress = singleton<Progress>();
    if (!save || !gd || !progress) return;
    std::vector<int64_t> fodder = _fodder();
    std::vector<Record> members;
    for (const Record& uid : save->deck())
        if (is_number(uid)) members.push_back(save->monster(to_int(uid)));
    // The levels compared here were read before any feeding, so the order does not shift while the
    // loop below runs.
    std::stable_sort(members.begin(), members.end(),
                     [](const Record& a, const Record& b) { return get_int(a, "level", 1) < get_int(b, "level", 1); });
    size_t left = members.size();
    for (const Record& m : members) {
        // serving counts the members still to be fed, this one included. It goes down before the
        // level check, so a member at its maximum leaves its share to the others.
        size_t serving = left--;
        int64_t max_level = get_int(gd->form(get_str(m, "form")), "max_level", 1);
        if (get_int(m, "level", 1) >= max_level) continue;
        Record items = Record::object();
        for (const char* id : {"exp_l", "exp_m", "exp_s"}) {
            int64_t held = save->item_count(id);
            // Rounds up, so a single item goes to the lowest level instead of to nobody. Ten items
            // among four members are shared as 3, 3, 2 and 2 when every fusion uses up its share,
            // and the last one served takes all that is left.
            auto share = static_cast<int64_t>((held + static_cast<int64_t>(serving) - 1) / static_cast<int64_t>(serving));
            if (share > 0) items[id] = share;
        }
        Record mats = Record::array();
        for (size_t i = 0; i < fodder.size() && i < 5; ++i) mats.push_back(fodder[i]);
        // With neither items nor fodder left, the later members would find nothing either.
        if (items.empty() && mats.empty()) break;
        Record r = progress->fuse(get_int(m, "uid"), mats, items);
        // Fodder leaves the list only when the fusion went through. After a refusal the next
        // member is offered the same monsters.
        if (get_bool(r, "ok")) fodder.erase(fodder.begin(), fodder.begin() + static_cast<long>(mats.size()));
    }
    // Evolving works on the save, so the loop walks a copy of the deck. Each monster is fetched
    // again because its level may have risen above, and an empty answer from can_evolve means that
    // nothing stands in the way.
    for (const Record& uid : Record(save->deck())) {
        if (!is_number(uid)) continue;
        Record m = save->monster(to_int(uid));
        if (!m.empty() && progress->can_evolve(m).empty()) progress->evolve(to_int(uid));
    }
}

Record Playthrough::_grind_target(const Record& fallback, const Record& track) {
    SaveGame* save = singleton<SaveGame>();
    GameData* gd = singleton<GameData>();
    Progress* progress = singleton<Progress>();
    if (!save || !gd || !progress) return fallback;
    // Takes the deck in order and settles on the first member at its maximum level whose evolution
    // asks for something a quest here can supply. Members still short of that level are passed
    // over, since they need exp rather than materials.
    for (const Record& uid : save->deck()) {
        if (!is_number(uid)) continue;
        Record m = save->monster(to_int(uid));
        const Record& form = gd->form(get_str(m, "form"));
        if (get_int(m, "level", 1) < get_int(form, "max_level", 1)) continue;
        Record cost = progress->evolve_cost(m);
        if (cost.empty()) continue;
        std::string element = get_str(form, "element");
        Record items = get_map(cost, "items");
        for (const auto& [item, need] : items.items()) {
            bool prism = item == "prism";
            if (!prism && save->item_count(item) >= to_int(need)) continue;
            if (!prism && !starts_with(item, "shard_")) continue;
            if (progress->feature_open("daily") && gd->quests.contains("daily_shard_normal")) {
                // A copy of the daily quest is changed, so the game data keeps its own theme. The
                // theme is set to the member's element, and _manage later picks the party against
                // that same theme.
                Record daily = gd->quests["daily_shard_normal"];
                daily["element_of_day"] = false;
                daily["theme"] = element;
                return daily;
            }
            bool large = ends_with(item, "_l");
            // Goes backwards to find the latest quest of the element. An item ending in "_l" rules
            // out normal quests, so on the normal track no story quest qualifies for it and the
            // search moves on to the next item.
            for (auto it = track.rbegin(); it != track.rend(); ++it) {
                const Record& q = *it;
                if (get_str(q, "theme") != element || !progress->is_cleared(get_str(q, "id"))) continue;
                if (large && get_str(q, "difficulty") == "normal") continue;
                return q;
            }
        }
    }
    return fallback;
}

void Playthrough::_manage(const Record& quest) {
    SaveGame* save = singleton<SaveGame>();
    if (!save) return;
    // Claims come before summons so that what they pay can be spent at once, and summons come
    // before the party so that new monsters can join it. The power-up is last because it feeds the
    // deck just chosen and spares its members from being fodder.
    if (auto* missions = singleton<Missions>()) {
        missions->claim_all_mail();
        for (const char* group : {"beginner", "daily", "weekly", "achievement"})
            for (const Record& e : missions->list(group))
                if (!get_bool(e, "claimed") && get_int(e, "progress") >= get_int(e, "goal"))
                    missions->claim(get_str(e, "id"));
    }
    if (auto* gacha = singleton<Gacha>()) {
        // A refused pull has to end the loop. The balance would stay the same and the condition
        // would hold for ever.
        while (save->item_count("summon_ticket") > 0)
            if (!get_bool(gacha->pull("standard", 1, true), "ok")) break;
        while (get_int(save->data, "gems") >= Gacha::MULTI_COST)
            if (!get_bool(gacha->pull("standard", 10), "ok")) break;
        while (get_int(save->data, "friend_points") >= 10 * Gacha::FRIEND_COST)
            if (!get_bool(gacha->pull("friend", 10), "ok")) break;
    }
    _pick_party(get_str(quest, "theme"));
    _power_up();
    save->save();
}

Record Playthrough::track_quests(const std::string& difficulty) {
    Record out = Record::array();
    GameData* gd = singleton<GameData>();
    if (!gd) return out;
    std::vector<Record> list;
    for (const Record& q : gd->quest_list)
        if (is_story(q) && get_str(q, "difficulty") == difficulty) list.push_back(q);
    // Level comes first and index only breaks ties, so this is the order in which _play_track
    // meets the quests.
    std::stable_sort(list.begin(), list.end(), [](const Record& a, const Record& b) {
        if (get_int(a, "level") != get_int(b, "level")) return get_int(a, "level") < get_int(b, "level");
        return get_int(a, "index") < get_int(b, "index");
    });
    for (Record& q : list) out.push_back(std::move(q));
    return out;
}

// --- Battles -------------------------------------------------------------------------------------

Task<Record> Playthrough::_fight(Record quest, Record party) {
    BotBattle::Limits limits;
    limits.time_scale = SPEED;
    limits.max_frames = MAX_FRAMES;
    limits.over_frames = OVER_FRAMES;
    // The planned direction is turned by a random angle of up to 0.03 radians, about 1.7 degrees,
    // either way, so the bot does not aim perfectly.
    BotBattle::Aim aim = [](Battle& b, BattleUnit& u, BattleEnemy& e) {
        return _best_shot(b, u, e).rotated(global_rng().randf_range(-AIM_JITTER, AIM_JITTER));
    };
    BotBattle::Outcome out = co_await BotBattle::play(tree()->root(), quest, party, aim, limits);
    game_seconds += out.game_seconds;
    Record result = out.result;
    // These two go into the result for _attempt, which prints the HP share and charges the time to
    // the virtual clock.
    result["hp"] = out.hp_share;
    result["game_seconds"] = out.game_seconds;
    co_return result;
}

Task<Record> Playthrough::_attempt(Record quest, std::string tag) {
    SaveGame* save = singleton<SaveGame>();
    Progress* progress = singleton<Progress>();
    _manage(quest);
    int64_t cost = get_int(quest, "stamina", 0);
    // An unaffordable quest counts as a loss without a battle: no stamina is spent, no "PT" line
    // is printed and the battle count stays.
    if (!_wait_for_stamina(cost)) co_return Record{{"win", false}, {"turns", 0}};
    save->data["stamina_ts"] = clock().unix_time();  // the real clock adds nothing
    save->spend_stamina(cost);
    // Read after _manage, so the party is the one just picked and fed. The levels printed below
    // are those that fought, while power, gems and gold are read after the rewards.
    Record party = save->party_defs();
    Record r = co_await _fight(quest, party);
    ++battles;
    // Adds OVERHEAD for the time around a battle, so 80 seconds of fighting count as 120. The
    // clock advances after the stamina was spent, because time at full stamina would be lost.
    double spent = get_real(r, "game_seconds") + OVERHEAD;
    play_seconds += spent;
    _advance(spent);
    bool win = get_bool(r, "win");
    long long drops = 0;
    if (win && progress)
        drops = static_cast<long long>(get_list(progress->grant_quest_rewards(quest, r), "drops").size());
    std::vector<std::string> levels;
    for (const Record& m : party) levels.push_back(std::to_string(get_int(m, "level", 1)));
    result(format("PT %s %s win=%s turns=%lld hp=%.2f rank=%lld lv=%s power=%lld gems=%lld box=%lld drops=%lld "
                  "gold=%lld",
                  get_str(quest, "id"), tag, win ? "true" : "false", ll(get_int(r, "turns")), get_real(r, "hp"),
                  ll(save->rank()), join(levels, "/"), ll(_party_power()), ll(get_int(save->data, "gems")),
                  ll(get_ref(save->data, "box").size()), drops, ll(get_int(save->data, "gold"))));
    co_return r;
}

Task<bool> Playthrough::_tries(Record quest, std::string tag_format) {
    for (int i = 1; i <= TRIES; ++i) {
        Record r = co_await _attempt(quest, format(tag_format, i));
        if (get_bool(r, "win")) co_return true;
    }
    co_return false;
}

void Playthrough::_report_region(const Record& quest, const std::string& difficulty) {
    std::string id = get_str(quest, "id");
    // Only a won quest with index 4 prints the line, and only once for each quest id.
    if (get_int(quest, "index") != 4 || _region_done.count(id)) return;
    _region_done.insert(id);
    SaveGame* save = singleton<SaveGame>();
    result(format("PTREGION %s %s rank=%lld max_stamina=%d stamina=%lld elapsed_h=%.1f play_h=%.1f wait_h=%.1f "
                  "battles=%d",
                  difficulty, get_str(quest, "region"), ll(save->rank()), save->max_stamina(),
                  ll(get_int(save->data, "stamina")), vclock / 3600.0, play_seconds / 3600.0, wait_minutes / 60.0,
                  battles));
}

void Playthrough::_report_wall(const std::string& id) {
    // Expects the save to exist, which run() checks before it starts a track.
    walls.push_back(id);
    result(format("PTWALL %s rank=%lld power=%lld", id, ll(singleton<SaveGame>()->rank()), ll(_party_power())));
}

Task<> Playthrough::_play_track(std::string difficulty) {
    SaveGame* save = singleton<SaveGame>();
    Progress* progress = singleton<Progress>();
    Record track = track_quests(difficulty);
    // Holds the quests won on this track, oldest first. Grinding draws on it, so it never farms a
    // story quest that the run has not beaten.
    Record won = Record::array();
    for (const Record& quest : track) {
        std::string id = get_str(quest, "id");
        if (!progress->is_unlocked(quest)) {
            result(format("PTLOCK %s", id));
            walls.push_back("locked:" + id);
            co_return;
        }
        if (get_int(quest, "stamina") > save->max_stamina()) {
            // No player could ever start it: a wall, not a wait without end.
            _report_wall(id);
            co_return;
        }
        bool win = co_await _tries(quest, "try%d");
        size_t back = 1;
        // Each cycle is GRIND battles and then a new round of tries, so one quest takes at most 3
        // + 6 * (4 + 3) = 45 attempts. With nothing won yet there is nothing to farm, and the
        // first failed round is already the wall.
        for (int cycle = 1; !win && !won.empty() && cycle <= GRIND_CYCLES; ++cycle) {
            // back counts from the end: 1 is the latest win, and with five wins 2 gives index 3. A
            // count beyond the list stops at the oldest win.
            const Record& farm = won[won.size() - std::min(back, won.size())];
            int losses = 0;
            for (int g = 0; g < GRIND; ++g) {
                // Asked anew before every battle, since the last one may have changed the deck or
                // covered what was missing.
                Record target = _grind_target(farm, won);
                Record r = co_await _attempt(target, format("grind%d:%s", cycle, get_str(target, "id")));
                if (!get_bool(r, "win")) ++losses;
            }
            // Two losses in four mean the farming is too hard, so the next cycle falls back to one
            // quest earlier.
            if (losses >= 2) ++back;
            // Formatted in two steps: cycle 2 gives "retry2." here, the added "%d" is left for
            // _tries, and the first attempt is tagged "retry2.1".
            win = co_await _tries(quest, format("retry%d.", cycle) + "%d");
        }
        if (!win) {
            // A wall ends this track only. run() still goes on to the next one.
            _report_wall(id);
            co_return;
        }
        won.push_back(quest);
        _report_region(quest, difficulty);
    }
}

Task<int> Playthrough::run() {
    SaveGame* save = singleton<SaveGame>();
    GameData* gd = singleton<GameData>();
    if (!save || !gd || !singleton<Progress>()) {
        result("FAIL playthrough: the game's services are missing");
        co_return 1;
    }
    // The physics keeps pace at SPEED times.
    tree()->set_max_physics_steps(static_cast<int>(SPEED) + 4);
    auto started = std::chrono::steady_clock::now();
    std::string form = GameData::STARTERS[static_cast<size_t>(starter)].form;
    Record m = save->add_monster(form, 5);
    // The starter alone forms the first deck. _manage picks the party again before the first
    // battle.
    save->deck() = Record::array({get_int(m, "uid")});
    save->data["starter"] = form;
    save->data["onboarded"] = true;
    save->save();

    for (int n = 1; n <= 3; ++n) {
        Record q = gd->tutorial_quest(n);
        bool win = false;
        // A training gets the same number of tries as a quest but no grinding. Losing them all is
        // noted among the walls, and the run goes on.
        for (int i = 0; i < TRIES && !win; ++i) win = get_bool(co_await _attempt(q, format("t%d", n)), "win");
        if (!win) walls.push_back(get_str(q, "id"));
    }
    for (const std::string& d : tracks) co_await _play_track(d);

    double real_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    result(format("PTSUM starter=%d battles=%d rank=%lld box=%lld game_min=%.0f wait_hours=%.1f elapsed_hours=%.1f "
                  "stamina_cans=%lld walls=%s real_s=%.0f",
                  starter, battles, ll(save->rank()), ll(get_ref(save->data, "box").size()), game_seconds / 60.0,
                  wait_minutes / 60.0, vclock / 3600.0, ll(save->item_count("stamina_can")), join(walls, ","), real_s));
    // Walls are a finding of the report, not a failure, so the exit code is 0 with or without
    // them.
    co_return 0;
}

}  // namespace vt
