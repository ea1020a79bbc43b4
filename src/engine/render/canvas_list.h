// CanvasList: the frame's canvas items in draw order. build() walks the tree once, resolving each
// visible item's layer, z index, global transform, modulation and inherited clip; entries sort by
// layer, then z, then tree order. The window paints them front to back in that order, and input
// routing hit-tests the same list in reverse, so what is drawn on top is what gets touched.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/canvas_item.h"

namespace vt {

struct CanvasEntry {
    CanvasItem* item = nullptr;
    int layer = 0;
    int z = 0;
    uint32_t order = 0;
    Transform2D xform;  // item to logical frame
    Color modulate;     // inherited modulate times self-modulate
    bool clipped = false;
    Rect2 clip;  // in the logical frame, when clipped
};

class CanvasList {
public:
    // Collects every visible canvas item under root (the root included when it is one).
    void build(Node* root);
    const std::vector<CanvasEntry>& entries() const { return _entries; }
    // Draws the entries; screen maps the logical frame to window pixels (axis-aligned).
    void draw(Canvas& canvas, const Transform2D& screen) const;

private:
    struct State {
        int layer = 0;
        bool in_item = false;
        int z = 0;
        Transform2D xform;
        Transform2D layer_xform;
        Color modulate;
        bool clipped = false;
        Rect2 clip;
    };
    void _visit(Node* n, State s);

    std::vector<CanvasEntry> _entries;
    uint32_t _order = 0;
};

}  // namespace vt
