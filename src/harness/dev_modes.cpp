/*
 * Registers with Main a factory for each developer mode under the mode's name, and gives the home
 * screen its hook for the developer menu.
 */
#include "harness/dev_modes.h"

#include "harness/anim_capture.h"
#include "harness/attack_fx.h"
#include "harness/autoplay.h"
#include "harness/balance.h"
#include "harness/boss_gallery.h"
#include "harness/coop_test.h"
#include "harness/dev_mode.h"
#include "harness/ftue_test.h"
#include "harness/playthrough.h"
#include "harness/run_in_game.h"
#include "harness/scroll_test.h"
#include "harness/test_menu.h"
#include "harness/ui_audit.h"
#include "harness/weak_test.h"
#include "ui/home_screen.h"
#include "ui/main.h"

namespace vt {

// Registering builds no mode: a factory makes its node with make_unique only when it is called, so
// a mode's constructor, which may already read options, does not run here.
void DevModes::register_all(Main& main) {
    // The name is written out here, where the other lines take it from their class's MODE
    // constant.
    main.register_mode("run_in_game", dev_mode_factory<RunInGame>());
    main.register_mode(Autoplay::MODE, dev_mode_factory<Autoplay>());
    main.register_mode(Balance::MODE, dev_mode_factory<Balance>());
    main.register_mode(Playthrough::MODE, dev_mode_factory<Playthrough>());
    main.register_mode(FtueTest::MODE, dev_mode_factory<FtueTest>());
    main.register_mode(WeakTest::MODE, dev_mode_factory<WeakTest>());
    main.register_mode(CoopTest::MODE, dev_mode_factory<CoopTest>());
    main.register_mode(UiAudit::MODE, dev_mode_factory<UiAudit>());
    main.register_mode(AnimCapture::MODE, dev_mode_factory<AnimCapture>());
    main.register_mode(AttackFx::MODE, dev_mode_factory<AttackFx>());
    main.register_mode(BossGallery::MODE, dev_mode_factory<BossGallery>());
    main.register_mode(ScrollTest::MODE, dev_mode_factory<ScrollTest>());
    // The gear hold's developer menu: only developer builds get one.
    HomeScreen::open_dev_menu = TestMenu::gear_hook();
}

}  // namespace vt
