// CanvasLayer: a node whose canvas items draw in their own layer, above layers with lower numbers
// (the world is layer 0; the HUD, effects and coach sit at 5, 50 and 80). A layer has its own
// visibility and transform; items inside it ignore the transforms of nodes outside it.
#pragma once

#include "engine/render/transform2d.h"
#include "engine/scene/node.h"

namespace vt {

class CanvasLayer : public Node {
public:
    explicit CanvasLayer(int layer = 1, std::string name = "CanvasLayer") : Node(std::move(name)), _layer(layer) {}

    int layer() const { return _layer; }
    void set_layer(int l) { _layer = l; }
    bool is_visible() const { return _visible; }
    void set_visible(bool v) { _visible = v; }
    void show() { _visible = true; }
    void hide() { _visible = false; }

    Vec2 offset() const { return _offset; }
    void set_offset(Vec2 o) { _offset = o; }
    double rotation() const { return _rotation; }
    void set_rotation(double r) { _rotation = r; }
    Vec2 scale() const { return _scale; }
    void set_scale(Vec2 s) { _scale = s; }
    Transform2D get_transform() const { return Transform2D::make(_offset, _rotation, _scale); }

private:
    int _layer;
    bool _visible = true;
    Vec2 _offset;
    double _rotation = 0.0;
    Vec2 _scale{1.0, 1.0};
};

}  // namespace vt
