/*
 * Sizes the panel to its children and stacks them all in the same content rectangle. Both methods
 * skip the same children: those that are not controls, are hidden or are about to be deleted, so a
 * leaving child no longer holds the frame open.
 */
#include "engine/ui/panel_container.h"

#include <algorithm>

namespace vt {

Vec2 PanelContainer::_get_minimum_size() const {
    Vec2 most;
    for (const auto& c : children()) {
        auto* ctl = dynamic_cast<Control*>(c.get());
        if (!ctl || !ctl->is_visible() || ctl->is_queued_for_deletion()) continue;
        Vec2 m = ctl->get_combined_minimum_size();
        // Each axis is taken separately: children of 80x20 and 50x60 need 80x60.
        most = Vec2(std::max(most.x, m.x), std::max(most.y, m.y));
    }
    return most + get_theme_stylebox("panel")->minimum_size();
}

void PanelContainer::_sort_children() {
    Rect2 content = get_theme_stylebox("panel")->content_rect(Rect2(Vec2(), size()));
    for (const auto& c : children()) {
        auto* ctl = dynamic_cast<Control*>(c.get());
        if (!ctl || !ctl->is_visible() || ctl->is_queued_for_deletion()) continue;
        fit_child_in_rect(ctl, content);
    }
}

}  // namespace vt
