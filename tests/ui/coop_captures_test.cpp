// Captures of the co-op lobby, a co-op battle and the arena's sections on the shipped catalog and art,
// in English, Chinese and Korean, written to "captures/" of the build folder for a look.
#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "services/lang.h"
#include "support/coop_world.h"
#include "ui/arena_screen.h"

namespace vt {
namespace {

class CoopCaptures : public testing::CoopLobby {
protected:
    bool shipped() const override { return true; }
    void shoot(const std::string& name) {
        run(0.4);
        EXPECT_TRUE(save_capture(name)) << name;
    }
    void leave_room() {
        main->go_to("home");
        run(0.2);
        partners.clear();
        pump_node->sockets.clear();
    }
};

TEST_F(CoopCaptures, LobbyBattleAndArenaInThreeLanguages) {
    if (!file_exists(std::string(VANTARO_BUILD_DIR) + "/assets/ui/gear.png")) GTEST_SKIP() << "no generated art";
    Record cleared = Record::object();
    for (const char* id : {"tut_1", "tut_2", "tut_3", "story_verdant_1_normal", "story_verdant_2_normal",
                           "story_verdant_3_normal", "story_verdant_5_normal", "story_ember_5_normal",
                           "story_shadow_5_normal", "story_thorn_5_normal"})
        cleared[id] = 1;
    save().data["cleared"] = cleared;
    save().data["first_home_done"] = true;
    Record deck = Record::array({get_int(save().add_monster("drake_fire_1", 12), "uid"),
                                 get_int(save().add_monster("knight_water_1", 9), "uid")});
    save().data["decks"] = Record::array({deck});
    int room = 0;
    for (const char* lang : {"en", "zh", "ko"}) {
        singleton<Lang>()->apply(lang, false);
        // Room codes of the room alphabet, one pair per language.
        const std::string a = std::string("CAPA") + "XYZ"[room], b = std::string("CAPB") + "XYZ"[room];
        ++room;

        CoopScreen* host = lobby(Record{{"mode", "host"}, {"code", a}});
        // Seated before the partner joins: the first player in a room is its host, and only the
        // host can start.
        ASSERT_TRUE(until([&] { return host->_players.size() == 1; }));
        partner(a, "Ben", "bird_wood_1");
        ASSERT_TRUE(until([&] { return host->_players.size() == 2; }));
        ASSERT_TRUE(host->is_host());
        shoot("coop_lobby_host");
        host->_open_picker();
        shoot("coop_lobby_picker");
        host->_start();
        ASSERT_TRUE(until([&] { return main->screen() && main->screen()->name() == "Battle"; }));
        run(2.0);
        shoot("coop_battle_host");
        leave_room();

        WebSocket* ann = partner(b, "Ann", "slime_fire_1");
        next(ann, "lobby");
        ann->send_text(R"({"t":"quest","quest":"story_verdant_3_normal","name":"x"})");
        ann->send_text(R"({"t":"public","on":true,"quest":"Verdant"})");
        until([&] { return false; }, 0.3);  // the server takes the frames in
        CoopScreen* list = lobby(Record{{"mode", "join"}});
        run(0.3);
        if (auto* refresh = dynamic_cast<Button*>(list->public_list()->find_child("Refresh"))) refresh->pressed.emit();
        until([&] { return list->public_list() && list->public_list()->find_child("Room_" + b) != nullptr; }, 2.0);
        shoot("coop_lobby_public");
        CoopScreen* guest = lobby(Record{{"mode", "join"}, {"code", b}});
        ASSERT_TRUE(until([&] { return guest->_players.size() == 2; }));
        shoot("coop_lobby_guest");
        ann->send_text(R"({"t":"start","quest":"story_verdant_3_normal","seed":77})");
        ASSERT_TRUE(until([&] { return main->screen() && main->screen()->name() == "Battle"; }));
        run(2.0);
        shoot("coop_battle_guest");
        leave_room();

        for (const char* tab : {"rush", "stadium", "ranks", "coop"}) {
            main->go_to("arena", make_nav_args(Record{{"tab", tab}}));
            until([&] { return false; }, 0.6);
            shoot(std::string("arena_") + tab);
        }
    }
}

}  // namespace
}  // namespace vt
