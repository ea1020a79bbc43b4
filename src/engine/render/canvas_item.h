// CanvasItem: a node that draws. It has visibility, a modulate colour that its children inherit, a
// self-modulate colour for itself alone, a z index (relative to its parent's by default) and a blend
// mode, and draws through _draw(Canvas&) every frame. Node2D and Control derive from it; CanvasLayer
// groups items into layers. Transforms, visibility and modulation chain through canvas-item parents
// only (a plain Node in between starts afresh), as in the node engines the game is written for.
#pragma once

#include <functional>

#include "engine/core/color.h"
#include "engine/render/canvas.h"
#include "engine/render/transform2d.h"
#include "engine/scene/node.h"
#include "engine/scene/signal.h"

namespace vt {

class CanvasLayer;

class CanvasItem : public Node {
public:
    static constexpr int Z_MIN = -4096;
    static constexpr int Z_MAX = 4096;

    explicit CanvasItem(std::string name = "CanvasItem") : Node(std::move(name)) {}

    bool is_visible() const { return _visible; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible itself and through every canvas-item ancestor and its layer.
    bool is_visible_in_tree() const;

    Color modulate() const { return _modulate; }
    void set_modulate(Color c) { _modulate = c; }
    Color self_modulate() const { return _self_modulate; }
    void set_self_modulate(Color c) { _self_modulate = c; }

    int z_index() const { return _z; }
    void set_z_index(int z) { _z = z < Z_MIN ? Z_MIN : (z > Z_MAX ? Z_MAX : z); }
    bool z_as_relative() const { return _z_relative; }
    void set_z_as_relative(bool r) { _z_relative = r; }
    BlendMode blend_mode() const { return _blend; }
    void set_blend_mode(BlendMode b) { _blend = b; }

    // The transform relative to the parent canvas item (or the layer).
    virtual Transform2D get_transform() const { return Transform2D(); }
    // The transform to the layer's coordinates (logical pixels for layers without a transform).
    Transform2D get_global_transform() const;
    // The canvas layer this item draws in (nullptr: the default layer 0).
    CanvasLayer* canvas_layer() const;
    // The parent as a canvas item, or nullptr at a plain node or a layer.
    CanvasItem* parent_item() const;

    // Whether children are clipped to clip_rect() (Control's clip contents).
    virtual bool clips_children() const { return false; }
    virtual Rect2 clip_rect() const { return Rect2(); }
    virtual bool is_control() const { return false; }

    // Drawn every frame; draw_hook lets an owner draw into a plain item without subclassing.
    virtual void _draw(Canvas& canvas);
    std::function<void(Canvas&)> draw_hook;

    Signal<> visibility_changed;

protected:
    // After set_visible changed the flag (containers lay out again, focus leaves hidden controls).
    virtual void _visibility_changed() {}

private:
    bool _visible = true;
    bool _z_relative = true;
    int _z = 0;
    BlendMode _blend = BlendMode::Mix;
    Color _modulate;
    Color _self_modulate;
};

}  // namespace vt
