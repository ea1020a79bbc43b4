// Polygon helpers for the canvas: convexity and ear-clipping triangulation of simple polygons in
// either winding. Canvas::draw_polygon uses them; effects that build shapes may call them directly.
#pragma once

#include <span>
#include <vector>

#include "engine/core/vec2.h"

namespace vt {

bool is_convex_polygon(std::span<const Vec2> points);
// Appends index triples covering the polygon (points in order, no self-crossing). Degenerate
// points are skipped; false when no triangle could be formed.
bool triangulate_polygon(std::span<const Vec2> points, std::vector<int>& out);

}  // namespace vt
