#include "engine/render/canvas_item.h"

#include "engine/render/canvas_layer.h"

namespace vt {

void CanvasItem::set_visible(bool v) {
    if (v == _visible) return;
    _visible = v;
    _visibility_changed();
    visibility_changed.emit();
}

CanvasItem* CanvasItem::parent_item() const { return dynamic_cast<CanvasItem*>(parent()); }

bool CanvasItem::is_visible_in_tree() const {
    if (!is_inside_tree()) return false;
    const CanvasItem* c = this;
    for (;;) {
        if (!c->_visible) return false;
        CanvasItem* p = c->parent_item();
        if (!p) break;
        c = p;
    }
    if (auto* layer = dynamic_cast<CanvasLayer*>(c->parent())) return layer->is_visible();
    return true;
}

Transform2D CanvasItem::get_global_transform() const {
    Transform2D t = get_transform();
    const CanvasItem* c = this;
    while (CanvasItem* p = c->parent_item()) {
        t = p->get_transform() * t;
        c = p;
    }
    if (auto* layer = dynamic_cast<CanvasLayer*>(c->parent())) t = layer->get_transform() * t;
    return t;
}

CanvasLayer* CanvasItem::canvas_layer() const {
    for (Node* n = parent(); n; n = n->parent())
        if (auto* l = dynamic_cast<CanvasLayer*>(n)) return l;
    return nullptr;
}

void CanvasItem::_draw(Canvas& canvas) {
    if (draw_hook) draw_hook(canvas);
}

}  // namespace vt
