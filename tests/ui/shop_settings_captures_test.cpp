// Captures of the shop and the settings screen, every part of their lists and every dialog, in
// English, Chinese and Korean, on the shipped catalog and art, written to "captures/" of the build
// folder for a look (the pictures are not compared).
#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/render/image.h"
#include "services/coach.h"
#include "services/lang.h"
#include "services/save_game.h"
#include "support/captures.h"
#include "support/screen_world.h"
#include "ui/settings_screen.h"
#include "ui/shop_screen.h"

namespace vt {
namespace {

// Runs on the shipped catalog so the pictures show real texts and art. Dialogs are opened by
// spawning the screen's own coroutines and closed by pressing their options, one after the other
// on the same screen.
class ShopSettingsCaptures : public testing::ScreenWorld {
protected:
    void SetUp() override {
        ScreenWorld::SetUp();
        start_shipped_world();
    }
    // Time runs before the picture is taken, so what was just opened has 0.4 seconds to appear.
    void shoot(const std::string& name) {
        run(0.4);
        testing::save_capture(window, *tree, name);
    }
    static void scroll_to_end(TouchScroll* list) { list->set_scroll_vertical(static_cast<int>(list->largest_offset())); }
    void press_option(int i) {
        // Does nothing when the option is missing. The short run afterwards lets the waiting
        // dialog act on the answer before the next one is opened.
        if (auto* b = dynamic_cast<Button*>(main->screen()->find_child(format("Option%d", i)))) b->pressed.emit();
        run(0.1);
    }
};

TEST_F(ShopSettingsCaptures, ShopAndSettingsInThreeLanguages) {
    if (!file_exists(std::string(VANTARO_BUILD_DIR) + "/assets/ui/gear.png")) GTEST_SKIP() << "no generated art";
    for (const char* code : {"en", "zh", "ko"}) {
        singleton<Lang>()->apply(code, false);
        // The record is filled before go_to, because the shop builds its rows from it. Every
        // language sets these values again, since the second half of the loop changes several of
        // them.
        data()["first_home_done"] = true;
        data()["items"] = {{"summon_ticket", 3}, {"exp_m", 2}, {"stamina_can", 1}, {"shard_fire_s", 12}, {"egg_hp", 1}};
        data()["settings"]["fake_store"] = true;
        data()["bought"] = Record::array({"gems_27"});
        data()["pass_until"] = 0;
        main->go_to("shop");
        shoot("shop_store");
        auto* shop = static_cast<ShopScreen*>(main->screen());
        scroll_to_end(shop->list());
        shoot("shop_inventory");
        shop->price_button("refill")->pressed.emit();
        shoot("shop_toast");

        // The opposite state: no gem store off Android, no items and the daily gift already
        // claimed today.
        data()["settings"]["fake_store"] = false;
        data()["items"] = Record::object();
        data()["shop_daily"] = clock().local_date();
        main->go_to("shop");
        scroll_to_end(static_cast<ShopScreen*>(main->screen())->list());
        shoot("shop_plain");

        data()["account"] = {{"id", "7f3a9c2e11d04b6e"}, {"token", "t"}};
        data()["cloud_backup"] = 1767225600.0 + 3723;
        main->go_to("settings");
        shoot("settings_top");
        auto* s = static_cast<SettingsScreen*>(main->screen());
        scroll_to_end(s->list());
        shoot("settings_account");
        s->spawn(s->restore());
        shoot("settings_restore");
        press_option(1);
        s->spawn(s->code_dialog("K7QP2M9X"));
        shoot("settings_code");
        press_option(0);
        s->_enter_code();
        shoot("settings_enter_code");
        // The toast is raised while the code entry is still open, so the picture shows both
        // together.
        s->toast(tr("That transfer code is not valid"), UiTheme::BAD);
        shoot("settings_enter_code_refused");
        static_cast<Button*>(s->code_layer()->find_child("Cancel"))->pressed.emit();
        s->spawn(s->_reset());
        shoot("settings_erase");
        press_option(1);
        s->toast(tr("Offline: backup failed"), UiTheme::BAD);
        shoot("settings_toast");
        // Without this the next language's shop pictures would be taken with an account, unlike
        // the first's.
        data().erase("account");
    }
}

}  // namespace
}  // namespace vt
