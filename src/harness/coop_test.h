// CoopTest: the developer mode of "--coop-test" (the value is the role: "host", the default, or
// "join"). One side of a co-op battle without a person: it opens the lobby in its role with the room
// code of "--code=" (default "KUPVN"), the host starts once a second player is in, then every turn the
// mode prints a hash of the battle state, and on its own turns it shoots by rule (toward the nearest
// enemy, turned by 0.15 radians), so two instances of the same quest and seed print the same lines.
// "--drop-at=N" cuts this instance's websocket at turn N, as a lost connection would, so the
// transport's reconnect and the battle's rejoin run; "--pause-at=N" pauses this instance's game
// through turn N.
//
// Lines: "COOP TURN <turn> slot=<slot> mine=<bool> hash=<n>" once per turn number, "COOP DROP at turn
// <n>", "COOP NET reconnected|closed", "COOP MSG <kind> sync_turn=<n|->" for rejoin, away, back,
// left and error, then "COOP RESULT role=<role> win=<win> turns=<turns> hash=<n|->"; "COOP FAIL no
// battle" (status 1) when no battle opens.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "engine/core/records.h"
#include "harness/dev_mode.h"

namespace vt {

class Battle;

class CoopTest : public DevMode {
public:
    static constexpr const char* MODE = "coop_test";
    static constexpr const char* DEFAULT_CODE = "KUPVN";
    static constexpr double AIM_TURN = 0.15;
    static constexpr int MAX_FRAMES = 20000;
    static constexpr int BATTLE_CHECKS = 400;

    CoopTest();

    std::string role = "host";
    std::string code = DEFAULT_CODE;
    int drop_at = -1;
    // "--pause-at=N": the game is paused for PAUSE_SECONDS of real time from turn N on (when that
    // turn is the partner's, its shot and sync come in while this side stands still).
    int pause_at = -1;
    static constexpr double PAUSE_SECONDS = 3.0;
    // "--quest=ID": the host's room plays this quest instead of the lobby's default.
    std::string quest;

    // The text that is hashed: shared HP, wave, each enemy "hp/dead", each unit "x,y" (whole numbers).
    static std::string state_text(const Battle& b);
    static uint64_t state_hash(const Battle& b);

protected:
    Task<int> run() override;

private:
    Battle* _battle() const;
    void _listen();

    std::set<int> _seen_turns;
    Record _result;
    bool _has_result = false;
};

}  // namespace vt
