// A headless window and a scene tree for tests that draw and read pixels back.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/canvas_item.h"
#include "engine/render/window.h"
#include "engine/scene/scene_tree.h"

namespace vt::test {

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowConfig cfg;
        cfg.headless = true;
        cfg.width = 360;
        cfg.height = 640;
        ASSERT_TRUE(window.open(cfg));
        window.set_clear_color(Color(0, 0, 0, 1));
    }
    void TearDown() override { window.close(); }

    Image frame() {
        window.draw(tree.root());
        return window.read_frame();
    }
    // A plain item under the root that draws with fn.
    CanvasItem* drawer(std::function<void(Canvas&)> fn, Node* parent = nullptr) {
        auto* item = (parent ? parent : tree.root())->make_child<CanvasItem>();
        item->draw_hook = std::move(fn);
        return item;
    }

    Window window;
    SceneTree tree;
};

// Channels within a byte or two of each other (renderers round differently).
inline ::testing::AssertionResult near_color(Color got, Color want, double tol = 3.0 / 255.0) {
    if (std::fabs(got.r - want.r) <= tol && std::fabs(got.g - want.g) <= tol && std::fabs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got.to_hex() << ", want " << want.to_hex();
}

}  // namespace vt::test
