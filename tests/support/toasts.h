// Reads the toasts a screen shows: each "Toast" child's text and colour, oldest first.
#pragma once

#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/scene/node.h"
#include "engine/ui/label.h"

namespace vt::testing {

struct ShownToast {
    std::string text;
    Color color;
};

inline std::vector<ShownToast> toasts_of(const Node* screen) {
    std::vector<ShownToast> out;
    if (!screen) return out;
    for (const auto& child : screen->children()) {
        if (child->name() != "Toast" || child->is_queued_for_deletion()) continue;
        for (const auto& inner : child->children())
            if (auto* l = dynamic_cast<const Label*>(inner.get()))
                out.push_back({l->text(), l->get_theme_color("font_color")});
    }
    return out;
}

}  // namespace vt::testing
