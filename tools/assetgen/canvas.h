// Canvas: pixel-art shape drawing on an Image. Every shape is filled in three tones (base, a shade
// toward the lower right, a light toward the upper left, as if lit from the top left) and ringed in
// the palette's ink, so overlapping parts keep a dark line between them the way hand-drawn sprites
// do. A transform (scale about a pivot, then a shift) lets one body plan draw every tier and every
// animation frame from the same design coordinates.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "image.h"

namespace assetgen {

struct Tone {
    Rgba base, shade, light;
    bool flat = false;  // one colour, no shading
};
Tone tone_of(Rgba base, double shade = 0.32, double light = 0.3);
Tone flat_tone(Rgba c);

struct Pt {
    float x, y;
};

class Canvas {
public:
    Canvas(Image& img, Rgba ink);

    // Design point p maps to pivot + (p - pivot) * scale + shift.
    void set_transform(float scale, float pivot_x, float pivot_y, float shift_x, float shift_y);
    void mirror(bool on) { _mirror = on; }

    void ellipse(float cx, float cy, float rx, float ry, const Tone& t, bool ink = true);
    void rect(float x, float y, float w, float h, const Tone& t, bool ink = true);
    void poly(const std::vector<Pt>& pts, const Tone& t, bool ink = true);
    // A thick stroke from a to b (a capsule), shaded like a rod.
    void rod(Pt a, Pt b, float width, const Tone& t, bool ink = true);
    // Single design-space pixel, no ink.
    void dot(float x, float y, Rgba c);
    // A ring of ink around everything drawn so far (the outer silhouette).
    void outline_silhouette();

    Image& image() { return _img; }

private:
    using Inside = std::function<bool(float, float)>;
    // Fills the pixels whose design-space centre passes `inside`, within a design bounding box.
    void shape(float x0, float y0, float x1, float y1, const Inside& inside, const Tone& t, bool ink);
    Pt to_design(float X, float Y) const;
    Pt to_image(float x, float y) const;

    Image& _img;
    Rgba _ink;
    float _scale = 1, _px = 0, _py = 0, _sx = 0, _sy = 0;
    bool _mirror = false;
};

}  // namespace assetgen
