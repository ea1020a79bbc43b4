/*
 * Drives one side of a co-op battle from lobby to result and prints state hashes that two
 * instances can compare. run() prepares the save, opens the lobby, waits for a battle screen,
 * connects the handlers and then polls once per frame. The handler of the battle's finished signal
 * stores _result and sets _has_result, which ends that loop; _seen_turns limits the per-turn work
 * to the first AIM frame of each turn. The battle is looked up again through _battle() in every
 * pass, so a closed screen ends the loop too.
 */
#include "harness/coop_test.h"

#include <cmath>

#include "battle/battle.h"
#include "battle/enemy.h"
#include "battle/unit.h"
#include "engine/core/random.h"
#include "engine/core/strings.h"
#include "engine/net/web_socket.h"
#include "services/fx.h"
#include "services/net.h"
#include "services/save_game.h"
#include "services/singleton.h"
#include "ui/coop_screen.h"
#include "ui/main.h"

namespace vt {

namespace {
DevMode::SetUp coop_setup() {
    DevMode::SetUp s;
    s.reduced_fx = true;
    // Lets this node go on while "--pause-at=" holds the tree paused, so that run() can lift the
    // pause itself.
    s.run_while_paused = true;
    return s;
}
}  // namespace

CoopTest::CoopTest() : DevMode(MODE, coop_setup()) {
    role = options().prefixed_value_or("--coop-test", "host");
    code = options().value_or("--code=", DEFAULT_CODE);
    drop_at = static_cast<int>(options().int_or("--drop-at=", -1));
    pause_at = static_cast<int>(options().int_or("--pause-at=", -1));
    quest = options().value_or("--quest=", "");
}

// Shared HP 1200, wave 1, an enemy with 300 HP, a dead one with 0 and a unit at (100.7, 250.2)
// give "1200|1|300/0|0/1|100,250". Order counts, and both sides must run the same format for their
// hashes to agree. Positions are cut toward zero, so differences within a whole number mostly stay
// out of the text.
std::string CoopTest::state_text(const Battle& b) {
    std::string s = format("%lld|%d", static_cast<long long>(b.team_hp), b.wave);
    for (const auto& ref : b.enemies) {
        const BattleEnemy* e = ref.get();
        if (!e) continue;
        s += format("|%lld/%d", static_cast<long long>(e->hp), e->dead ? 1 : 0);
    }
    for (const BattleUnit* u : b.units) {
        if (!u || !u->body) continue;
        s += format("|%lld,%lld", static_cast<long long>(std::trunc(u->body->pos.x)),
                    static_cast<long long>(std::trunc(u->body->pos.y)));
    }
    return s;
}

uint64_t CoopTest::state_hash(const Battle& b) { return stable_hash(state_text(b)); }

Battle* CoopTest::_battle() const {
    Main* m = main();
    return m ? dynamic_cast<Battle*>(m->screen()) : nullptr;
}

void CoopTest::_listen() {
    auto* net = singleton<Net>();
    if (!net) return;
    net->coop_reconnected.connect(this, [this] { result("COOP NET reconnected"); });
    net->coop_closed.connect(this, [this] { result("COOP NET closed"); });
    net->coop_message.connect(this, [this](const Record& m) {
        const std::string t = get_str(m, "t");
        if (t != "rejoin" && t != "away" && t != "back" && t != "left" && t != "error") return;
        const Record& sync = get_ref(m, "sync");
        std::string turn = "-";
        // The turn stays "-" when the message carries no sync object or its turn is not a number.
        if (sync.is_object() && is_number(get_ref(sync, "turn"))) turn = std::to_string(get_int(sync, "turn"));
        result("COOP MSG " + t + " sync_turn=" + turn);
    });
}

Task<int> CoopTest::run() {
    if (auto* save = singleton<SaveGame>()) {
        save->data["player"]["name"] = role == "host" ? "Host" : "Guest";
        save->data["stamina"] = 999;
        save->save();
    }
    if (role == "join") co_await plain_wait(2.0);  // the host's room first
    Main* m = main();
    if (!m) co_return 1;
    m->go_to("coop", make_nav_args(Record{{"mode", role == "host" ? "host" : "join"}, {"code", code}}));

    // The quest has to be in the lobby before _start() is called further down.
    if (role == "host" && !quest.empty())
        if (auto* lobby = dynamic_cast<CoopScreen*>(m->screen())) {
            lobby->_quest_id = quest;
            lobby->_refresh_quest_card();
        }
    if (role == "host") {
        // Up to 120 checks a quarter of a second apart, about 30 seconds for the second player to
        // arrive.
        for (int i = 0; i < 120; ++i) {
            auto* lobby = dynamic_cast<CoopScreen*>(m->screen());
            if (lobby && lobby->_players.size() >= 2) {
                co_await plain_wait(0.5);
                // The screen is fetched again because the lobby may have been replaced during the
                // wait.
                if (auto* again = dynamic_cast<CoopScreen*>(m->screen())) again->_start();
                break;
            }
            co_await plain_wait(0.25);
        }
    }
    Battle* battle = nullptr;
    // 400 checks 0.1 seconds apart: about 40 seconds until the run fails for want of a battle.
    for (int i = 0; i < BATTLE_CHECKS && !battle; ++i) {
        battle = _battle();
        if (!battle) co_await plain_wait(0.1);
    }
    if (!battle) {
        auto* lobby = dynamic_cast<CoopScreen*>(m->screen());
        std::string why = lobby && lobby->status() ? lobby->status()->text() : "";
        // Line breaks in the lobby's status become spaces so that the report stays on one line.
        result("COOP FAIL no battle" + (why.empty() ? std::string() : " (lobby: " + replace_all(why, "\n", " ") + ")"));
        co_return 1;
    }
    battle->finished.connect(this, [this](Record r) {
        _result = std::move(r);
        _has_result = true;
    });
    _listen();

    for (int frame_no = 0; frame_no < MAX_FRAMES && !_has_result; ++frame_no) {
        Battle* b = _battle();
        if (!b) break;
        // AIM can last many frames; the set makes the turn's line, drop and pause happen once.
        if (b->state == Battle::State::AIM && !_seen_turns.count(b->turn)) {
            _seen_turns.insert(b->turn);
            if (b->turn == drop_at) {
                result(format("COOP DROP at turn %d", b->turn));
                if (auto* net = singleton<Net>(); net && net->ws()) net->ws()->drop();
            }
            result(format("COOP TURN %d slot=%d mine=%s hash=%llu", b->turn, b->current,
                          b->is_my_turn() ? "true" : "false", static_cast<unsigned long long>(state_hash(*b))));
            if (b->turn == pause_at && tree()) {
                result(format("COOP PAUSE at turn %d", b->turn));
                tree()->set_paused(true);
                co_await wait(PAUSE_SECONDS);
                if (tree()) tree()->set_paused(false);
                // Starts a new pass so that the battle is looked up afresh after the wait. The
                // turn is already in _seen_turns, so it does not pause again.
                continue;
            }
        }
        // The slot index is checked against the units before it is used, and an empty slot takes
        // no shot.
        if (b->state == Battle::State::AIM && b->is_my_turn() && b->current >= 0 &&
            b->current < static_cast<int>(b->units.size()) && b->units[static_cast<size_t>(b->current)]) {
            BattleUnit* u = b->units[static_cast<size_t>(b->current)];
            if (BattleEnemy* e = b->nearest_enemy(u->position())) {
                Vec2 d = e->position() - u->position();
                // The turn is fixed, not random, so equal states give equal shots. An enemy
                // straight to the right has angle 0, which gives the direction (0.989, 0.149).
                double a = std::atan2(d.y, d.x) + AIM_TURN;
                b->launch(Vec2(std::cos(a), std::sin(a)));
            }
        }
        co_await frame();
    }
    Battle* b = _battle();
    // The battle screen may be gone by now; the hash is then "-".
    std::string hash = b ? std::to_string(state_hash(*b)) : "-";
    auto text = [this](const char* key) {
        const Record& v = get_ref(_result, key);
        return v.is_null() ? std::string("null") : dump_json(v);
    };
    result(format("COOP RESULT role=%s win=%s turns=%s hash=%s", role, text("win"), text("turns"), hash));
    co_return 0;
}

}  // namespace vt
