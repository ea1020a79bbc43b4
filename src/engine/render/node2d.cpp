/*
 * Places a node globally by converting the point to its parent's space.
 */
#include "engine/render/node2d.h"

namespace vt {

void Node2D::set_global_position(Vec2 p) {
    Transform2D parent = get_global_transform() * get_transform().affine_inverse();
    _position = parent.affine_inverse().xform(p);
}

}  // namespace vt
