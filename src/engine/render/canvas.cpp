#include "engine/render/canvas.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <numbers>

#include "engine/render/polygon.h"

namespace vt {

// The canvas between begin_frame and end_frame, so dying textures can flush it.
static Canvas* g_drawing = nullptr;

void Canvas::texture_released(SDL_Texture* tex) {
    if (g_drawing && g_drawing->_batch_tex == tex) g_drawing->_flush();
}

int Canvas::auto_segments(double radius) {
    int n = static_cast<int>(std::ceil(2.0 * std::numbers::pi * std::fabs(radius) / 4.0));
    return std::clamp(n, 12, 128);
}

void Canvas::begin_frame(SDL_Renderer* renderer, const Transform2D& screen) {
    _renderer = renderer;
    _screen = screen;
    g_drawing = this;
    SDL_RendererInfo info;
    _software = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    _verts.clear();
    _indices.clear();
    _clips.clear();
    _clip_empty = false;
    _applied_has_clip = false;
    _draw_calls = 0;
    _triangles = 0;
    _batch_tex = nullptr;
    _batch_blend = BlendMode::Mix;
    if (_renderer) SDL_RenderSetClipRect(_renderer, nullptr);
    begin_item(Transform2D(), Color(), nullptr);
}

void Canvas::begin_item(const Transform2D& item, Color modulate, const Rect2* clip_px, BlendMode blend) {
    _item = item;
    _full = _screen * item;
    _modulate = modulate;
    _extra = Color();
    _blend = _item_blend = blend;
    _clips.clear();
    _clip_empty = false;
    if (clip_px) {
        SDL_Rect r;
        r.x = static_cast<int>(std::floor(clip_px->position.x));
        r.y = static_cast<int>(std::floor(clip_px->position.y));
        r.w = static_cast<int>(std::ceil(clip_px->end().x)) - r.x;
        r.h = static_cast<int>(std::ceil(clip_px->end().y)) - r.y;
        _clips.push_back(r);
        _clip_empty = r.w <= 0 || r.h <= 0;
    }
}

void Canvas::end_frame() {
    _flush();
    if (g_drawing == this) g_drawing = nullptr;
    if (_renderer) SDL_RenderSetClipRect(_renderer, nullptr);
}

void Canvas::set_transform(const Transform2D& local) { _full = _screen * _item * local; }

void Canvas::push_clip(const Rect2& rect) {
    Rect2 px = _full.xform_rect(rect);
    SDL_Rect r;
    r.x = static_cast<int>(std::lround(px.position.x));
    r.y = static_cast<int>(std::lround(px.position.y));
    r.w = static_cast<int>(std::lround(px.end().x)) - r.x;
    r.h = static_cast<int>(std::lround(px.end().y)) - r.y;
    if (!_clips.empty()) {
        SDL_Rect out;
        if (!SDL_IntersectRect(&_clips.back(), &r, &out)) out = SDL_Rect{r.x, r.y, 0, 0};
        r = out;
    }
    _clips.push_back(r);
    _clip_empty = r.w <= 0 || r.h <= 0;
}

void Canvas::pop_clip() {
    if (!_clips.empty()) _clips.pop_back();
    _clip_empty = !_clips.empty() && (_clips.back().w <= 0 || _clips.back().h <= 0);
}

SDL_Color Canvas::_color(Color c) const {
    Color m = c * _modulate * _extra;
    return SDL_Color{m.r8(), m.g8(), m.b8(), m.a8()};
}

void Canvas::_apply_clip() {
    bool want = !_clips.empty();
    if (want == _applied_has_clip && (!want || SDL_RectEquals(&_applied_clip, &_clips.back()))) return;
    _flush();
    _applied_has_clip = want;
    if (want) _applied_clip = _clips.back();
    if (_renderer) SDL_RenderSetClipRect(_renderer, want ? &_applied_clip : nullptr);
}

// Untextured shapes draw with a white pixel, so every triangle takes the same (textured) path in
// every renderer, and blending behaves the same for shapes and images.
static Texture& white_pixel() {
    static Texture* white = new Texture(Image(1, 1, Color(1, 1, 1, 1)));
    return *white;
}

void Canvas::_set_state(SDL_Texture* tex) {
    if (!tex && _renderer) tex = white_pixel().sdl_texture(_renderer);
    _apply_clip();
    if (tex != _batch_tex || _blend != _batch_blend) {
        _flush();
        _batch_tex = tex;
        _batch_blend = _blend;
    }
}

void Canvas::_flush() {
    if (_indices.empty()) {
        _verts.clear();
        return;
    }
    if (_renderer) {
        SDL_BlendMode mode = _batch_blend == BlendMode::Add      ? SDL_BLENDMODE_ADD
                             : _batch_blend == BlendMode::Opaque ? SDL_BLENDMODE_NONE
                                                                 : SDL_BLENDMODE_BLEND;
        if (_batch_blend == BlendMode::Add && _software) {
            // SDL's software renderer turns uniform axis-aligned quads into rectangle copies that
            // lose additive blending; one colour bit of difference keeps them triangles.
            for (size_t i = 0; i < _verts.size(); i += 4) _verts[i].color.r ^= 1;
        }
        if (_batch_tex) SDL_SetTextureBlendMode(_batch_tex, mode);
        SDL_SetRenderDrawBlendMode(_renderer, mode);
        SDL_RenderGeometry(_renderer, _batch_tex, _verts.data(), static_cast<int>(_verts.size()), _indices.data(),
                           static_cast<int>(_indices.size()));
        ++_draw_calls;
    }
    _triangles += static_cast<int>(_indices.size() / 3);
    _verts.clear();
    _indices.clear();
}

void Canvas::_push_vertex(Vec2 p, SDL_Color c, float u, float v) {
    Vec2 s = _full.xform(p);
    _verts.push_back(SDL_Vertex{SDL_FPoint{static_cast<float>(s.x), static_cast<float>(s.y)}, c, SDL_FPoint{u, v}});
}

void Canvas::draw_triangles(Texture* texture, std::span<const Vec2> points, std::span<const Color> colors,
                            std::span<const Vec2> uvs_px, std::span<const int> indices) {
    if (_clip_empty || points.empty() || indices.empty()) return;
    SDL_Texture* tex = texture ? texture->sdl_texture(_renderer) : nullptr;
    if (texture && !tex && _renderer) return;
    _set_state(tex);
    int base = static_cast<int>(_verts.size());
    float iw = texture && texture->width() > 0 ? 1.0f / texture->width() : 0.f;
    float ih = texture && texture->height() > 0 ? 1.0f / texture->height() : 0.f;
    SDL_Color one = colors.empty() ? _color(Color()) : _color(colors[0]);
    for (size_t i = 0; i < points.size(); ++i) {
        SDL_Color c = colors.size() == points.size() ? _color(colors[i]) : one;
        float u = 0.f, v = 0.f;
        if (texture && i < uvs_px.size()) {
            u = static_cast<float>(uvs_px[i].x) * iw;
            v = static_cast<float>(uvs_px[i].y) * ih;
        }
        _push_vertex(points[i], c, u, v);
    }
    for (int i : indices) _indices.push_back(base + i);
}

void Canvas::draw_rect(const Rect2& r, Color color, bool filled, double width) {
    if (filled) {
        Vec2 pts[4] = {r.position, {r.end().x, r.position.y}, r.end(), {r.position.x, r.end().y}};
        static const int idx[6] = {0, 1, 2, 0, 2, 3};
        draw_triangles(nullptr, pts, std::span<const Color>(&color, 1), {}, idx);
        return;
    }
    double w = std::min({width, r.size.x * 0.5, r.size.y * 0.5});
    if (w <= 0) return;
    // Four bands inside the edge: top and bottom full width, the sides between them.
    draw_rect(Rect2(r.position.x, r.position.y, r.size.x, w), color);
    draw_rect(Rect2(r.position.x, r.end().y - w, r.size.x, w), color);
    draw_rect(Rect2(r.position.x, r.position.y + w, w, r.size.y - 2 * w), color);
    draw_rect(Rect2(r.end().x - w, r.position.y + w, w, r.size.y - 2 * w), color);
}

void Canvas::draw_line(Vec2 a, Vec2 b, Color color, double width) {
    Vec2 pts[2] = {a, b};
    draw_ribbon(pts, std::span<const double>(&width, 1), std::span<const Color>(&color, 1), false);
}

void Canvas::draw_polyline(std::span<const Vec2> points, Color color, double width, bool closed) {
    draw_ribbon(points, std::span<const double>(&width, 1), std::span<const Color>(&color, 1), closed);
}

void Canvas::draw_ribbon(std::span<const Vec2> pts, std::span<const double> widths, std::span<const Color> colors,
                         bool closed) {
    if (pts.size() < 2 || widths.empty()) return;
    _ribbon(pts, widths, colors, closed);
}

void Canvas::_ribbon(std::span<const Vec2> pts, std::span<const double> widths, std::span<const Color> colors,
                     bool closed) {
    if (_clip_empty) return;
    size_t n = pts.size();
    _set_state(nullptr);
    int base = static_cast<int>(_verts.size());
    auto seg_normal = [&](size_t i, size_t j) {
        Vec2 d = (pts[j] - pts[i]).normalized();
        return Vec2(-d.y, d.x);
    };
    for (size_t i = 0; i < n; ++i) {
        double w = (widths.size() == n ? widths[i] : widths[0]) * 0.5;
        Color col = colors.empty() ? Color() : (colors.size() == n ? colors[i] : colors[0]);
        bool has_prev = i > 0 || closed, has_next = i + 1 < n || closed;
        Vec2 np = has_prev ? seg_normal((i + n - 1) % n, i) : Vec2();
        Vec2 nn = has_next ? seg_normal(i, (i + 1) % n) : Vec2();
        Vec2 normal;
        double len = w;
        if (has_prev && has_next) {
            Vec2 m = (np + nn).normalized();
            if (m.length_squared() < 1e-12) m = nn;  // a full turn back
            double d = m.dot(nn);
            len = d > 0.25 ? w / d : w * 4.0;  // miter, limited on sharp corners
            normal = m;
        } else {
            normal = has_next ? nn : np;
        }
        SDL_Color c = _color(col);
        _push_vertex(pts[i] + normal * len, c);
        _push_vertex(pts[i] - normal * len, c);
    }
    size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        int a = base + static_cast<int>(2 * i), b = base + static_cast<int>(2 * ((i + 1) % n));
        _indices.insert(_indices.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
}

// The software renderer pays for every blended triangle on its own, but copies an axis-aligned
// picture quickly: there, full circles and rings are drawn as one picture of the shape, made once
// per size in screen pixels.
namespace {

struct ShapeKey {
    int w, h, ring;  // screen pixels; ring is the ring's width in quarter pixels, 0 for a disc
    bool operator<(const ShapeKey& o) const { return std::tie(w, h, ring) < std::tie(o.w, o.h, o.ring); }
};

std::shared_ptr<Texture> shape_picture(const ShapeKey& k) {
    static std::map<ShapeKey, std::shared_ptr<Texture>> cache;
    auto it = cache.find(k);
    if (it != cache.end()) return it->second;
    if (cache.size() > 512) cache.clear();  // sizes that animate would grow it without end
    Image img(k.w, k.h, Color(1, 1, 1, 0));
    double rx = k.w * 0.5, ry = k.h * 0.5, half = k.ring / 8.0;
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x) {
            // The distance of the pixel's centre from the middle, in units of the radius, times the
            // mean radius: exact for circles, close enough for the ellipses of a scaled item.
            double dx = (x + 0.5 - rx) / rx, dy = (y + 0.5 - ry) / ry;
            double d = std::sqrt(dx * dx + dy * dy) * (rx + ry) * 0.5;
            double r = (rx + ry) * 0.5;
            bool in = k.ring == 0 ? d <= r : std::fabs(d - (r - half)) <= half;
            if (in) img.set_pixel(x, y, Color(1, 1, 1, 1));
        }
    auto tex = Texture::from_image(std::move(img));
    cache[k] = tex;
    return tex;
}

}  // namespace

bool Canvas::_draw_shape_picture(Vec2 center, double radius, double ring_width, Color color) {
    if (!_software || std::fabs(_full.x.y) > 1e-9 || std::fabs(_full.y.x) > 1e-9) return false;
    double sx = std::fabs(_full.x.x), sy = std::fabs(_full.y.y);
    int w = static_cast<int>(std::lround(2.0 * radius * sx)), h = static_cast<int>(std::lround(2.0 * radius * sy));
    if (w < 2 || h < 2 || w > 1024 || h > 1024) return false;
    int ring = ring_width > 0 ? std::max(1, static_cast<int>(std::lround(ring_width * 0.5 * (sx + sy) * 4.0))) : 0;
    auto tex = shape_picture(ShapeKey{w, h, ring});
    // The picture's own size in item units, centred, so it lands on whole screen pixels unscaled.
    Vec2 half(w * 0.5 / sx, h * 0.5 / sy);
    Rect2 dst(center - half, half * 2.0);
    draw_texture_rect_region(*tex, dst, Rect2(0, 0, w, h), color);
    return true;
}

void Canvas::draw_circle(Vec2 center, double radius, Color color, int segments) {
    if (radius <= 0 || _clip_empty) return;
    if (_draw_shape_picture(center, radius, 0.0, color)) return;
    int n = segments > 2 ? segments : auto_segments(radius);
    _set_state(nullptr);
    int base = static_cast<int>(_verts.size());
    SDL_Color c = _color(color);
    _push_vertex(center, c);
    for (int i = 0; i < n; ++i) {
        double a = 2.0 * std::numbers::pi * i / n;
        _push_vertex(center + Vec2(std::cos(a), std::sin(a)) * radius, c);
    }
    for (int i = 0; i < n; ++i) _indices.insert(_indices.end(), {base, base + 1 + i, base + 1 + (i + 1) % n});
}

void Canvas::draw_arc(Vec2 center, double radius, double a0, double a1, int segments, Color color, double width) {
    if (segments < 1 || radius <= 0) return;
    _scratch_pts.clear();
    double full = std::fabs(a1 - a0);
    bool closed = full >= 2.0 * std::numbers::pi - 1e-9;
    // A whole ring: the band of the given width centred on the radius.
    if (closed && width > 0 && width < radius && !_clip_empty &&
        _draw_shape_picture(center, radius + width * 0.5, width, color))
        return;
    int count = closed ? segments : segments + 1;
    for (int i = 0; i < count; ++i) {
        double a = a0 + (a1 - a0) * i / segments;
        _scratch_pts.push_back(center + Vec2(std::cos(a), std::sin(a)) * radius);
    }
    draw_ribbon(_scratch_pts, std::span<const double>(&width, 1), std::span<const Color>(&color, 1), closed);
}

// Index triples for a polygon into _scratch_idx: a fan when convex, ear clipping otherwise.
bool Canvas::_polygon_indices(std::span<const Vec2> points) {
    _scratch_idx.clear();
    if (points.size() < 3) return false;
    if (!is_convex_polygon(points)) return triangulate_polygon(points, _scratch_idx);
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) _scratch_idx.insert(_scratch_idx.end(), {0, i, i + 1});
    return true;
}

void Canvas::draw_polygon(std::span<const Vec2> points, std::span<const Color> colors) {
    if (_polygon_indices(points)) draw_triangles(nullptr, points, colors, {}, _scratch_idx);
}

void Canvas::draw_textured_polygon(const Texture& texture, std::span<const Vec2> points, std::span<const Vec2> uvs,
                                   Color modulate) {
    if (_polygon_indices(points))
        draw_triangles(const_cast<Texture*>(&texture), points, std::span<const Color>(&modulate, 1), uvs, _scratch_idx);
}

void Canvas::draw_texture_rect_region(Texture& tex, const Rect2& dst, const Rect2& src, Color modulate) {
    Vec2 pts[4] = {dst.position, {dst.end().x, dst.position.y}, dst.end(), {dst.position.x, dst.end().y}};
    Vec2 uvs[4] = {src.position, {src.end().x, src.position.y}, src.end(), {src.position.x, src.end().y}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    draw_triangles(&tex, pts, std::span<const Color>(&modulate, 1), uvs, idx);
}

void Canvas::draw_texture(const TextureRegion& tex, Vec2 position, Color modulate) {
    if (!tex) return;
    draw_texture_rect_region(*tex.texture, Rect2(position, tex.region.size), tex.region, modulate);
}

void Canvas::draw_texture_rect(const TextureRegion& tex, const Rect2& dst, Color modulate) {
    if (!tex) return;
    draw_texture_rect_region(*tex.texture, dst, tex.region, modulate);
}

}  // namespace vt
