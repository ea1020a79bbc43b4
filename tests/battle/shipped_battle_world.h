// A battle fixture on the shipped catalog and its pictures, with a headless 360 x 640 window to
// paint into: for the tests that write captures for a person to look at.
#pragma once

#include "battle/battle_world.h"
#include "engine/core/files.h"
#include "engine/render/window.h"

namespace vt::testing {

class ShippedBattleWorld : public BattleWorld {
protected:
    void SetUp() override {
        BattleWorld::SetUp();
        set_data_dir(VANTARO_BUILD_DIR);
        WindowConfig cfg;
        cfg.headless = true;
        cfg.width = 360;
        cfg.height = 640;
        ASSERT_TRUE(window.open(cfg));
        window.set_clear_color(Color::hex("#140c1c"));
    }
    void TearDown() override {
        window.close();
        BattleWorld::TearDown();
    }

    Window window;
};

}  // namespace vt::testing
