// Any server answer, any status: every call of the game's server client reads it (account, events,
// redeem, cloud restore, transfer, boards, stadium, rooms, purchases) and the rules then read what was
// stored (the weekly event and live slots). Nothing may crash, overflow or store a wrong shape that
// trips a later reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_world.h"
#include "services/missions.h"
#include "services/net.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/singleton.h"
#include "services/store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static vt::fuzz::World world;
    static const int STATUSES[] = {200, 201, 204, 400, 401, 403, 404, 409, 500, 0};
    if (size == 0) return 0;
    const int status = STATUSES[bytes[0] % 10];
    const std::string body(reinterpret_cast<const char*>(bytes) + 1, size - 1);

    vt::Net* net = vt::singleton<vt::Net>();
    vt::SaveGame* save = vt::singleton<vt::SaveGame>();
    net->base = "http://fuzz.invalid";
    net->http().set_responder([&](const vt::HttpRequest&) { return vt::HttpResult{status, body, ""}; });
    vt::remove_file(vt::SaveGame::path());
    save->load_game();

    world.run(net->ensure_account());
    // With an account stored too, so every authed call reads its answer.
    save->data["account"] = vt::Record{{"id", "p1"}, {"token", "t1"}};
    world.run(net->refresh_events(0.0));
    world.run(net->redeem("WELCOME"));
    world.run(vt::singleton<vt::Missions>()->redeem_code("WELCOME"));
    world.run(net->cloud_restore());
    world.run(net->transfer_code());
    world.run(net->claim_transfer("ABCD1234"));
    world.run(net->leaderboard("weekly"));
    world.run(net->stadium_info());
    world.run(net->stadium_result("p2", true));
    world.run(net->stadium_season("2026-01"));
    world.run(net->list_rooms());
    if (auto* store = vt::singleton<vt::Store>()) world.run(store->buy("gems_27"));

    vt::Progress* progress = vt::singleton<vt::Progress>();
    progress->weekly_event();
    progress->weekly_event(1);
    progress->current_event_slots();
    net->http().set_responder(nullptr);
    return 0;
}
