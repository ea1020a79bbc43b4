#include "engine/render/canvas_list.h"

#include <algorithm>

#include "engine/render/canvas_layer.h"

namespace vt {

void CanvasList::build(Node* root) {
    _entries.clear();
    _order = 0;
    if (root) _visit(root, State{});
    std::sort(_entries.begin(), _entries.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.z != b.z) return a.z < b.z;
        return a.order < b.order;
    });
}

void CanvasList::_visit(Node* n, State s) {
    if (auto* layer = dynamic_cast<CanvasLayer*>(n)) {
        if (!layer->is_visible()) return;
        s = State{};
        s.layer = layer->layer();
        s.xform = s.layer_xform = layer->get_transform();
    } else if (auto* ci = dynamic_cast<CanvasItem*>(n)) {
        if (!ci->is_visible()) return;
        if (!s.in_item) {
            s.modulate = Color();
            s.z = 0;
        }
        s.in_item = true;
        s.xform = s.xform * ci->get_transform();
        s.z = ci->z_as_relative() ? s.z + ci->z_index() : ci->z_index();
        s.modulate = s.modulate * ci->modulate();
        CanvasEntry e;
        e.item = ci;
        e.layer = s.layer;
        e.z = s.z;
        e.order = _order++;
        e.xform = s.xform;
        e.modulate = s.modulate * ci->self_modulate();
        e.clipped = s.clipped;
        e.clip = s.clip;
        _entries.push_back(e);
        if (ci->clips_children()) {
            Rect2 r = s.xform.xform_rect(ci->clip_rect());
            s.clip = s.clipped ? s.clip.intersection(r) : r;
            s.clipped = true;
        }
    } else if (s.in_item) {
        // A plain node between items: its children start from the layer's origin again.
        State fresh;
        fresh.layer = s.layer;
        fresh.xform = fresh.layer_xform = s.layer_xform;
        s = fresh;
    }
    for (const auto& c : n->children()) _visit(c.get(), s);
}

void CanvasList::draw(Canvas& canvas, const Transform2D& screen) const {
    for (const CanvasEntry& e : _entries) {
        if (e.modulate.a <= 0.0) continue;
        Rect2 px;
        if (e.clipped) px = screen.xform_rect(e.clip);
        canvas.begin_item(e.xform, e.modulate, e.clipped ? &px : nullptr, e.item->blend_mode());
        e.item->_draw(canvas);
    }
}

}  // namespace vt
