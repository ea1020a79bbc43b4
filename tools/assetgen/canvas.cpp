/*
 * Rasterises simple shapes with hard pixel edges, three-tone shading and an ink contour. Each
 * shape method passes a bounding box and an inside test in design coordinates to shape(), which
 * maps the box to the image and tests every pixel through the inverse transform. The transform and
 * mirror setting are shared state that applies to whatever is drawn afterwards.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

// The shade leans toward violet before it is darkened and the light toward cream before it is
// lightened, so shadows look cool and highlights warm.
Tone tone_of(Rgba base, double shade, double light) {
    return {base, darken(mix(base, hex("#2a1e5c"), 0.18), shade), lighten(mix(base, hex("#fff4c8"), 0.15), light)};
}
Tone flat_tone(Rgba c) { return {c, c, c, true}; }

// The image is borrowed and drawn on directly, so it must outlive the canvas.
Canvas::Canvas(Image& img, Rgba ink) : _img(img), _ink(ink) {}

// A point moves to pivot + (point - pivot) * scale + shift. scale must not be zero, because
// to_design() divides by it.
void Canvas::set_transform(float scale, float pivot_x, float pivot_y, float shift_x, float shift_y) {
    _scale = scale;
    _px = pivot_x;
    _py = pivot_y;
    _sx = shift_x;
    _sy = shift_y;
}

// Exact inverse of to_image(), with the steps undone in reverse order; change both together. At
// scale 20/24 and pivot 0, image x 10.5 gives design x 12.6.
Pt Canvas::to_design(float X, float Y) const {
    float x = (X - _sx - _px) / _scale + _px;
    float y = (Y - _sy - _py) / _scale + _py;
    if (_mirror) x = float(_img.width()) - x;
    return {x, y};
}

Pt Canvas::to_image(float x, float y) const {
    if (_mirror) x = float(_img.width()) - x;
    return {_px + (x - _px) * _scale + _sx, _py + (y - _py) * _scale + _sy};
}

void Canvas::shape(float x0, float y0, float x1, float y1, const Inside& inside, const Tone& t, bool ink) {
    Pt a = to_image(x0, y0), b = to_image(x1, y1);
    // Mirroring swaps left and right, hence the min and max. The 2 px margin leaves room for the
    // contour.
    int X0 = int(std::floor(std::min(a.x, b.x))) - 2, X1 = int(std::ceil(std::max(a.x, b.x))) + 2;
    int Y0 = int(std::floor(std::min(a.y, b.y))) - 2, Y1 = int(std::ceil(std::max(a.y, b.y))) + 2;
    int W = X1 - X0 + 1, H = Y1 - Y0 + 1;
    std::vector<uint8_t> mask(size_t(W) * H, 0);
    for (int Y = Y0; Y <= Y1; ++Y)
        for (int X = X0; X <= X1; ++X) {
            // Sampled at the pixel's centre, so a shape thinner than a pixel can fall between
            // samples.
            Pt d = to_design(float(X) + 0.5f, float(Y) + 0.5f);
            if (inside(d.x, d.y)) mask[size_t(Y - Y0) * W + (X - X0)] = 1;
        }
    auto in = [&](int X, int Y) {
        if (X < X0 || Y < Y0 || X > X1 || Y > Y1) return false;
        return mask[size_t(Y - Y0) * W + (X - X0)] != 0;
    };
    // The floor of 0.5 keeps the shading below from dividing by zero on very thin shapes.
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = std::max(0.5f, (x1 - x0) / 2), hy = std::max(0.5f, (y1 - y0) / 2);
    if (ink)
        for (int Y = Y0; Y <= Y1; ++Y)
            for (int X = X0; X <= X1; ++X)
                if (!in(X, Y) && (in(X - 1, Y) || in(X + 1, Y) || in(X, Y - 1) || in(X, Y + 1))) _img.set(X, Y, _ink);
    for (int Y = Y0; Y <= Y1; ++Y)
        for (int X = X0; X <= X1; ++X) {
            if (!in(X, Y)) continue;
            Rgba c = t.base;
            if (!t.flat) {
                Pt d = to_design(float(X) + 0.5f, float(Y) + 0.5f);
                float nx = (d.x - cx) / hx, ny = (d.y - cy) / hy;
                // Undoes the mirroring for the light, which therefore falls from the upper left of
                // the image either way.
                if (_mirror) nx = -nx;
                float lit = -0.55f * nx - 0.8f * ny;
                bool rim = !in(X, Y + 1) || !in(X + 1, Y);
                // At nx = ny = -0.5 lit is 0.675, so the pixel is light. The centre gives 0 and
                // stays base, unless it lies on the lower or right rim.
                if (lit > 0.62f) c = t.light;
                else if (lit < -0.5f || (rim && lit < 0.1f)) c = t.shade;
            }
            _img.set(X, Y, c);
        }
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, const Tone& t, bool ink) {
    shape(cx - rx, cy - ry, cx + rx, cy + ry,
          [=](float x, float y) {
              float dx = (x - cx) / rx, dy = (y - cy) / ry;
              return dx * dx + dy * dy <= 1.0f;
          },
          t, ink);
}

void Canvas::rect(float x, float y, float w, float h, const Tone& t, bool ink) {
    // Right and bottom edges are excluded, so rectangles that touch do not overlap.
    shape(x, y, x + w, y + h, [=](float px, float py) { return px >= x && px < x + w && py >= y && py < y + h; }, t,
          ink);
}

void Canvas::poly(const std::vector<Pt>& pts, const Tone& t, bool ink) {
    if (pts.size() < 3) return;
    float x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (const auto& p : pts) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    shape(x0, y0, x1, y1,
          [pts](float x, float y) {
              bool in = false;
              for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                  // Even-odd rule: each edge crossed to the right flips the answer. The first
                  // comparison rejects level edges, so the division never meets zero.
                  if ((pts[i].y > y) != (pts[j].y > y) &&
                      x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                      in = !in;
              }
              return in;
          },
          t, ink);
}

void Canvas::rod(Pt a, Pt b, float width, const Tone& t, bool ink) {
    float r = width / 2;
    float dx = b.x - a.x, dy = b.y - a.y, len2 = std::max(1e-4f, dx * dx + dy * dy);
    shape(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r,
          [=](float x, float y) {
              // Clamping u to the segment gives round ends that reach r past a and b. The floor on
              // len2 turns a rod with equal ends into a disc.
              float u = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0f, 1.0f);
              float ex = a.x + u * dx - x, ey = a.y + u * dy - y;
              return ex * ex + ey * ey <= r * r;
          },
          t, ink);
}

// Sets a single image pixel whatever the scale, without ink.
void Canvas::dot(float x, float y, Rgba c) {
    Pt p = to_image(x, y);
    _img.set(int(std::floor(p.x)), int(std::floor(p.y)), c);
}

void Canvas::outline_silhouette() {
    // Neighbours are read from the copy; otherwise fresh ink would count as body and spread across
    // the image.
    Image copy = _img;
    for (int y = 0; y < _img.height(); ++y)
        for (int x = 0; x < _img.width(); ++x) {
            if (copy.at(x, y).a != 0) continue;
            if (copy.at(x - 1, y).a || copy.at(x + 1, y).a || copy.at(x, y - 1).a || copy.at(x, y + 1).a)
                _img.set(x, y, _ink);
        }
}

}  // namespace assetgen
