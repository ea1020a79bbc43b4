// Node2D: a canvas item placed by position, rotation (radians) and scale relative to its parent
// item. Sprites, particles, the battle's stage and the effects are Node2Ds.
#pragma once

#include "engine/render/canvas_item.h"

namespace vt {

class Node2D : public CanvasItem {
public:
    explicit Node2D(std::string name = "Node2D") : CanvasItem(std::move(name)) {}

    Vec2 position() const { return _position; }
    void set_position(Vec2 p) { _position = p; }
    double rotation() const { return _rotation; }
    void set_rotation(double r) { _rotation = r; }
    Vec2 scale() const { return _scale; }
    void set_scale(Vec2 s) { _scale = s; }
    void set_scale(double s) { _scale = Vec2(s, s); }

    Transform2D get_transform() const override { return Transform2D::make(_position, _rotation, _scale); }
    Vec2 global_position() const { return get_global_transform().origin; }
    void set_global_position(Vec2 p);
    // Points between this node's coordinates and its layer's.
    Vec2 to_global(Vec2 local) const { return get_global_transform().xform(local); }
    Vec2 to_local(Vec2 global) const { return get_global_transform().affine_inverse().xform(global); }

private:
    Vec2 _position;
    double _rotation = 0.0;
    Vec2 _scale{1.0, 1.0};
};

}  // namespace vt
