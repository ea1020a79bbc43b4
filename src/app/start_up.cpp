#include "app/start_up.h"

#include <memory>

#include "battle/battle.h"
#include "harness/dev_modes.h"
#include "services/coach.h"
#include "services/endgame.h"
#include "services/fx.h"
#include "services/friends.h"
#include "services/gacha.h"
#include "services/game_data.h"
#include "services/lang.h"
#include "services/layout.h"
#include "services/missions.h"
#include "services/net.h"
#include "services/notify.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "services/store.h"
#include "services/ui_theme.h"
#include "ui/arena_screen.h"
#include "ui/box_screen.h"
#include "ui/coming_soon_screen.h"
#include "ui/coop_screen.h"
#include "ui/home_screen.h"
#include "ui/main.h"
#include "ui/monster_screen.h"
#include "ui/more_screen.h"
#include "ui/onboard_screen.h"
#include "ui/quest_screen.h"
#include "ui/results_screen.h"
#include "ui/screen.h"
#include "ui/settings_screen.h"
#include "ui/shop_screen.h"
#include "ui/summon_screen.h"

namespace vt {

// Each singleton starts (enters the tree, loads its state) the moment it is added, so the order of
// these lines is the start-up order. What it must respect:
// - GameData first: every other service may read the catalog while starting (SaveGame's migrations).
// - Sfx, and UiTheme before Fx, then Fx, before SaveGame: loading the save applies the settings to
//   Sfx and Fx.
// - SaveGame before Lang (the chosen language is a setting) and before anything that reads the
//   document while starting (Net's account, Store's products, Notify's permission, ...).
// - UiTheme before Lang (fonts).
// Services that only answer calls later (Missions, Gacha, Progress, Endgame, ...) may come anywhere;
// keep them after SaveGame. To add a service: one make_child line at its place below.
void add_singletons(Node* root) {
    root->make_child<GameData>();
    root->make_child<Layout>();
    root->make_child<Sfx>();
    root->make_child<UiTheme>();
    root->make_child<Fx>();
    root->make_child<SaveGame>();
    root->make_child<Lang>();
    root->make_child<Coach>();
    root->make_child<Progress>();
    root->make_child<Missions>();
    root->make_child<Gacha>();
    root->make_child<Endgame>();
    root->make_child<Friends>();
    root->make_child<Net>();
    root->make_child<Store>();
    root->make_child<Notify>();
}

// Each screen's and developer mode's issue adds its line here:
//     main.register_screen("home", ...);        // see ui/main.h for the factory's form
//     main.set_coming_soon(...);                // the coming-soon screen, for unknown names
// Developer modes register in harness/dev_modes.cpp (the mode names are Main::DEV_SWITCHES').
void register_screens(Main& main) {
    // The store's later toasts (a delivered or failed purchase) show on whatever screen is current.
    if (Store* store = singleton<Store>()) {
        Main* m = &main;
        store->announced.connect(m, [m](const std::string& text, const Color& color) {
            if (auto* screen = dynamic_cast<Screen*>(m->screen())) screen->toast(text, color);
        });
    }
    DevModes::register_all(main);
    main.set_coming_soon(screen_factory<ComingSoonScreen>());
    main.register_screen("shop", screen_factory<ShopScreen>());
    main.register_screen("settings", screen_factory<SettingsScreen>());
    main.register_screen("home", screen_factory<HomeScreen>());
    main.register_screen("results", screen_factory<ResultsScreen>());
    main.register_screen("onboard", screen_factory<OnboardScreen>());
    main.register_screen("quests", screen_factory<QuestScreen>());
    main.register_screen("box", screen_factory<BoxScreen>());
    main.register_screen("monster", screen_factory<MonsterScreen>());
    main.register_screen("summon", screen_factory<SummonScreen>());
    main.register_screen("coop", screen_factory<CoopScreen>());
    main.register_screen("arena", screen_factory<ArenaScreen>());
    main.register_screen("more", screen_factory<MoreScreen>());
    main.set_battle_factory([](const BattleSetup& setup, Main::Finished finished) -> std::unique_ptr<Node> {
        auto battle = std::make_unique<Battle>();
        int64_t seed = setup.seed ? static_cast<int64_t>(*setup.seed & 0x7fffffffffffffffULL) : -1;
        battle->configure(setup.quest, setup.party, setup.coop_info, seed);
        battle->finished.connect(battle.get(), [finished](Record result) { finished(std::move(result)); });
        return battle;
    });
}

Main* add_main(Node* root) {
    auto main = std::make_unique<Main>();
    register_screens(*main);
    return root->add_child(std::move(main));
}

}  // namespace vt
