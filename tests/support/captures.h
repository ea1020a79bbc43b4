// Writes what the window shows to "captures/<name>_<language>.png" in the build folder, for a look
// (captures are not compared).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/files.h"
#include "engine/render/image.h"
#include "engine/render/window.h"
#include "engine/scene/scene_tree.h"
#include "services/lang.h"
#include "services/singleton.h"

namespace vt::testing {

inline void save_capture(Window& window, SceneTree& tree, const std::string& name) {
    window.draw(tree.root());
    Image img = window.read_frame();
    std::string dir = std::string(VANTARO_BUILD_DIR) + "/captures";
    make_dirs(dir);
    std::string code = singleton<Lang>() ? singleton<Lang>()->code : "en";
    EXPECT_TRUE(img.save_png(dir + "/" + name + "_" + code + ".png")) << name;
}

}  // namespace vt::testing
