// HomeScreen: the hub the game opens on for an onboarded player. It shows the logo and version,
// the week's event banner, the party leader bobbing on its HomePedestal beside a stat card, the
// QUEST and ARENA buttons, a NEXT line pointing at the player's next goal, and the Dock with the
// five NavButtons. On entry it counts the day's login (and shows the login calendar), checks the
// production server for a newer version (not under "--autotest") and refreshes the events. The
// gear opens settings on a tap and the developer menu when held for 2 s.
#pragma once

#include <functional>
#include <string>

#include "engine/net/http_client.h"
#include "ui/monster_rect.h"
#include "ui/screen.h"

namespace vt {

class NavButton;

class HomeScreen : public Screen {
public:
    static constexpr double LEADER_Y = 196.0;
    static constexpr double HOLD_SECONDS = 2.0;
    static constexpr const char* DEFAULT_LEADER = "drake_fire_1";

    // The dock's entries: label, screen, icon after "nav_".
    struct Entry {
        const char* label;
        const char* screen;
        const char* icon;
    };
    static constexpr Entry DOCK[] = {{"QUEST", "quests", "quest"},
                                     {"MONSTERS", "box", "monsters"},
                                     {"SUMMON", "summon", "summon"},
                                     {"SHOP", "shop", "shop"},
                                     {"MORE", "more", "more"}};

    // Where the update check asks for "/api/version": the production address, a build setting
    // that the server overrides do not change. Tests point it at a closed loopback port.
    static inline std::string version_address = VANTARO_DEFAULT_API;
    // The app's version ("0" when unset).
    static std::string own_version();
    // Opens the developer menu for this screen (set by the developer harness).
    static inline std::function<void(HomeScreen&)> open_dev_menu;

    HomeScreen() : Screen("HomeScreen") {}

    // Whether version a is newer than b (first three dotted parts as whole numbers).
    static bool _newer(const std::string& a, const std::string& b);
    // The version to offer from a VersionInfo for a platform ("android", "ios", other).
    static std::string latest_version(const Record& info, const std::string& platform, const std::string& own);

    void build() override;
    void _ready() override;
    void _process(double delta) override;

    MonsterRect* leader() const { return _leader.get(); }
    Button* update_button() const { return _update_btn.get(); }
    Button* arena_button() const { return _arena_btn.get(); }
    Button* quest_button() const { return _quest_btn.get(); }
    Button* next_button() const { return _next_btn.get(); }
    Button* gear() const { return _gear.get(); }
    bool dev_menu_opened() const { return _dev_opened; }

private:
    void _build_leader();
    void _build_arena_row();
    void _build_next();
    void _build_dock();
    // Sets a small-font button's text to compose(part), part cut first so the text fits.
    void _fit_small(Button* b, const std::function<std::string(const std::string&)>& compose, const std::string& part);
    Task<> _update_check();
    Task<> _hold_gear(uint64_t press);
    Task<> _show_login(Record bonus);

    NodeRef<MonsterRect> _leader;
    NodeRef<Button> _update_btn, _arena_btn, _quest_btn, _next_btn, _gear;
    double _t = 0.0;
    uint64_t _press = 0;
    bool _dev_opened = false;  // the current press opened the developer menu
    HttpClient _http;
};

}  // namespace vt
