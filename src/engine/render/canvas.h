// Canvas: the immediate drawing API a canvas item uses inside its _draw(). Every shape becomes
// triangles sent through SDL_RenderGeometry (so the GPU and the software renderer draw the same
// picture), batched while texture, blending and clipping stay the same. Coordinates are the item's
// own; the frame painter (CanvasList) sets the item's transform, modulate and inherited clip before
// calling _draw, and the window's logical-to-pixel scaling sits on top of everything.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include <SDL_render.h>

#include "engine/core/color.h"
#include "engine/render/rect2.h"
#include "engine/render/texture.h"
#include "engine/render/transform2d.h"

namespace vt {

// Mix: alpha blending; Add: additive light; Opaque: the source replaces what lies under it, alpha
// and all (a picture that covers its area whole copies far faster in the software renderer).
enum class BlendMode { Mix, Add, Opaque };

class Canvas {
public:
    explicit Canvas(SDL_Renderer* renderer = nullptr) : _renderer(renderer) {}

    // Frame and item set-up (the painter calls these).
    void begin_frame(SDL_Renderer* renderer, const Transform2D& screen);
    void begin_item(const Transform2D& item, Color modulate, const Rect2* clip_px, BlendMode blend = BlendMode::Mix);
    void end_frame();

    // A transform relative to the item's own, for the following draws (identity to reset).
    void set_transform(const Transform2D& local);
    void set_transform(Vec2 position, double rotation = 0.0, Vec2 scale = Vec2(1, 1)) {
        set_transform(Transform2D::make(position, rotation, scale));
    }
    void set_blend(BlendMode mode) { _blend = mode; }
    BlendMode blend() const { return _blend; }
    // Clips later draws to a rectangle in the current coordinates (its bounding box on screen),
    // inside any clip already in force.
    void push_clip(const Rect2& rect);
    void pop_clip();
    // Extra modulation multiplied into every later colour of this item.
    void set_modulate(Color c) { _extra = c; }
    // What every colour of this item is multiplied by: the item's inherited modulate times the extra.
    Color modulate() const { return _modulate * _extra; }

    // Rectangles: filled, or framed inside the edge with the given width.
    void draw_rect(const Rect2& rect, Color color, bool filled = true, double width = 1.0);
    void draw_line(Vec2 a, Vec2 b, Color color, double width = 1.0);
    void draw_polyline(std::span<const Vec2> points, Color color, double width = 1.0, bool closed = false);
    // A strip through the points with a width per point (a single width, or one per point) and a
    // colour per point (a single colour, or one per point): trails, beams that taper.
    void draw_ribbon(std::span<const Vec2> points, std::span<const double> widths, std::span<const Color> colors,
                     bool closed = false);
    // segments 0 picks a count from the radius.
    void draw_circle(Vec2 center, double radius, Color color, int segments = 0);
    // An arc outline from angle a0 to a1 (radians, clockwise on screen).
    void draw_arc(Vec2 center, double radius, double a0, double a1, int segments, Color color, double width = 1.0);
    // Convex or concave (simple) polygons; colours: one for all, or one per vertex.
    void draw_polygon(std::span<const Vec2> points, std::span<const Color> colors);
    void draw_polygon(std::span<const Vec2> points, Color color) { draw_polygon(points, std::span<const Color>(&color, 1)); }
    // A textured polygon with texture coordinates in texture pixels.
    void draw_textured_polygon(const Texture& texture, std::span<const Vec2> points, std::span<const Vec2> uvs,
                               Color modulate = Color());

    // Textures at their own size, stretched into a rectangle, or a region of them.
    void draw_texture(const TextureRegion& tex, Vec2 position, Color modulate = Color());
    void draw_texture_rect(const TextureRegion& tex, const Rect2& dst, Color modulate = Color());
    void draw_texture_rect_region(Texture& tex, const Rect2& dst, const Rect2& src, Color modulate = Color());

    // Low level: triangles in item coordinates; texture may be null (uvs then ignored).
    void draw_triangles(Texture* texture, std::span<const Vec2> points, std::span<const Color> colors,
                        std::span<const Vec2> uvs_px, std::span<const int> indices);

    // Counters for benchmarks and tests.
    int draw_calls() const { return _draw_calls; }
    int triangles() const { return _triangles; }

    static int auto_segments(double radius);
    // A texture is going away: a batch that still uses it is drawn first (engine use).
    static void texture_released(SDL_Texture* tex);

private:
    bool _polygon_indices(std::span<const Vec2> points);
    void _set_state(SDL_Texture* tex);
    void _flush();
    void _apply_clip();
    SDL_Color _color(Color c) const;
    void _push_vertex(Vec2 item_point, SDL_Color c, float u = 0.f, float v = 0.f);
    void _ribbon(std::span<const Vec2> pts, std::span<const double> widths, std::span<const Color> colors, bool closed);

    // Draws a full disc (ring_width 0) or ring of the given outer radius as one cached picture, when
    // the renderer is the software one and the item is not rotated; false when it did not.
    bool _draw_shape_picture(Vec2 center, double radius, double ring_width, Color color);
    SDL_Renderer* _renderer = nullptr;
    bool _software = false;
    Transform2D _screen;
    Transform2D _item;
    Transform2D _full;
    Color _modulate;
    Color _extra;
    BlendMode _blend = BlendMode::Mix;
    BlendMode _item_blend = BlendMode::Mix;
    // Clip rectangles in window pixels; the first is the item's inherited clip, if any.
    std::vector<SDL_Rect> _clips;
    bool _clip_empty = false;
    SDL_Rect _applied_clip{0, 0, 0, 0};
    bool _applied_has_clip = false;

    SDL_Texture* _batch_tex = nullptr;
    BlendMode _batch_blend = BlendMode::Mix;
    std::vector<SDL_Vertex> _verts;
    std::vector<int> _indices;
    std::vector<int> _scratch_idx;
    std::vector<Vec2> _scratch_pts;
    int _draw_calls = 0;
    int _triangles = 0;
};

}  // namespace vt
