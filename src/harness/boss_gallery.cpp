/*
 * Captures two pictures per quest entry: the chosen battle, then the boss cut-in. _enter_tree()
 * turns the options into _entries and prepares the save before run() starts, and run() awaits
 * _show() for each entry in turn, since they share the root's one screen. A quest that cannot be
 * shown ends its own _show() with a result line and the next one follows. Battles are held through
 * NodeRef and tested again after waits, because a battle can end while the coroutine is suspended.
 */
#include "harness/boss_gallery.h"

#include <algorithm>

#include "battle/battle.h"
#include "battle/battle_hud.h"
#include "battle/enemy.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/scene/node_ref.h"
#include "services/game_data.h"
#include "services/save_game.h"
#include "services/singleton.h"
#include "ui/main.h"

namespace vt {

namespace {

DevMode::SetUp gallery_setup() {
    DevMode::SetUp s;
    s.run_while_paused = true;
    s.out_dir = BossGallery::FOLDER;
    return s;
}

}  // namespace

BossGallery::BossGallery() : DevMode(MODE, gallery_setup()) {}

// Splits at the first colon: "abyss_20:2" gives quest "abyss_20" and battle 2, counted from 0.
// Without a colon the whole text is the id, as substr() accepts npos as its length.
BossGallery::Entry BossGallery::parse_entry(std::string_view text) {
    size_t colon = text.find(':');
    Entry entry{std::string(text.substr(0, colon)), std::nullopt};
    if (colon == std::string_view::npos) return entry;
    int64_t n = 0;
    std::string_view index = text.substr(colon + 1);
    // The upper bound of 1000 also keeps the cast to int in range. Whether the quest has that
    // battle is decided later, in battle_to_show().
    if (parse_int(index, n) && n >= 0 && n <= 1000)
        entry.battle = static_cast<int>(n);
    else
        log_error("boss gallery: the battle index of %.*s is not a whole number from 0: showing the boss battle",
                  static_cast<int>(text.size()), text.data());
    return entry;
}

std::vector<BossGallery::Entry> BossGallery::entries(const DevOptions& options) {
    std::vector<Entry> out;
    // The option's presence decides, so QUESTS is not used even when the given list yields no
    // entry.
    if (options.value("--quests=")) {
        for (const std::string& piece : options.list("--quests=")) out.push_back(parse_entry(piece));
    } else {
        for (const char* id : QUESTS) out.push_back(Entry{id, std::nullopt});
    }
    return out;
}

int BossGallery::battle_to_show(const Record& quest, const Entry& entry) {
    const Record& battles = get_ref(quest, "battles");
    int count = battles.is_array() ? static_cast<int>(battles.size()) : 0;
    if (entry.battle) {
        if (*entry.battle < count) return *entry.battle;
        log_error("boss gallery: %s has no battle %d: showing the boss battle", entry.quest.c_str(), *entry.battle);
    }
    // Starts from the last battle and lets each flagged one overwrite it, so the last flag wins.
    // Three battles with only the second flagged give 1, with no flag 2; a quest without battles
    // gives 0 through the max() below, not -1.
    int shown = count - 1;
    for (int i = 0; i < count; ++i)
        if (get_bool(battles[static_cast<size_t>(i)], "boss")) shown = i;
    return std::max(shown, 0);
}

std::vector<std::string> BossGallery::apply_deck(SaveGame& save, const GameData& gd,
                                                 const std::vector<std::string>& forms) {
    std::vector<std::string> known, unknown;
    for (const std::string& f : forms) (gd.form(f).empty() ? unknown : known).push_back(f);
    // Must come before the deck is emptied, so a list of unknown names leaves the player's deck
    // alone.
    if (known.empty()) return unknown;
    Record& deck = save.deck();
    deck = Record::array();
    for (const std::string& f : known) {
        // Each listed name is obtained separately, repeats included, and the deck stores the "uid"
        // of what was obtained, not the form's name.
        Record got = save.obtain(f, DECK_LEVEL);
        deck.push_back(got["uid"]);
    }
    return unknown;
}

void BossGallery::_enter_tree() {
    // The base class comes first because it may reset the save; rank, stamina and deck written
    // before it would be lost.
    DevMode::_enter_tree();
    _entries = entries(options());
    SaveGame* save = singleton<SaveGame>();
    GameData* gd = singleton<GameData>();
    if (!save || !gd) return;
    Record& player = save->data["player"];
    if (!player.is_object()) player = Record::object();
    player["rank"] = RANK;
    save->data["stamina"] = STAMINA;
    if (options().value("--deck="))
        for (const std::string& f : apply_deck(*save, *gd, options().list("--deck=")))
            result(format("BOSS FAIL: the catalog has no form %s for the deck", f));
    save->save();
}

// The entry is taken by value so that the coroutine owns it across its waits.
Task<> BossGallery::_show(Entry entry) {
    Main* m = main();
    GameData* gd = singleton<GameData>();
    if (!gd->quests.contains(entry.quest)) {
        result(format("BOSS FAIL: the catalog has no quest %s", entry.quest));
        co_return;
    }
    Record quest = gd->quests[entry.quest];
    if (!m->start_quest(quest)) {
        result(format("BOSS FAIL: %s did not start", entry.quest));
        co_return;
    }
    co_await wait(1.0);
    NodeRef<Battle> b(dynamic_cast<Battle*>(m->screen()));
    if (!b) {
        result(format("BOSS FAIL: the battle of %s did not open", entry.quest));
        co_return;
    }
    int shown = battle_to_show(quest, entry);
    b->spawn(b->_start_wave(shown));
    co_await wait(3.2);
    // The battle may have been freed during the wait; the reference is then empty and must not be
    // followed.
    if (!b) {
        result(format("BOSS FAIL: the battle of %s ended before its capture", entry.quest));
        co_return;
    }
    // A wrong wave is reported, but the picture is still taken.
    if (b->wave != shown) result(format("BOSS FAIL: %s shows battle %d, not %d", entry.quest, b->wave, shown));
    co_await capture(format("%s/%s.png", out_dir(), entry.quest));

    NodeRef<BattleEnemy> boss;
    // Tested once more, since capture() also suspends. With no boss found, the cut-in and the
    // lunge are left out.
    if (b)
        for (const auto& e : b->enemies)
            if (e && e->is_boss) {
                boss = e;
                break;
            }
    if (boss && b && b->hud) {
        b->hud->spawn(b->hud->boss_cutin(boss.get(), CUTIN_ATTACK));
        boss->lunge(Vec2(180, 500));
    }
    // Gives the cut-in and the lunge time to be under way when the picture is taken.
    co_await wait(0.45);
    std::string cutin = entry.quest + "_cutin";
    co_await capture(format("%s/%s.png", out_dir(), cutin));
    result("BOSS " + cutin);
    co_await wait(2.5);
}

Task<int> BossGallery::run() {
    // _show() uses the root and the catalog without testing them, so this check has to pass first.
    if (!main() || !singleton<GameData>() || !singleton<SaveGame>()) {
        result("BOSS FAIL: the root or the game's services are missing");
        co_return 0;
    }
    for (const Entry& entry : _entries) co_await _show(entry);
    co_return 0;
}

}  // namespace vt
