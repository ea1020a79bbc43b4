/*
 * Turns a quest into a theme and a seeded ground layout, then paints them in one of two ways.
 * pick_theme sets the theme and seed; the next _draw sees that the cache key differs and calls
 * bake, which loads the art, lays out the ground and paints two pictures on the CPU. With the
 * wrapped scroll at zero _draw shows the finished rest picture, otherwise _draw_scrolling puts
 * mark, props and walls over two copies of the tile picture. Both ways share the mark constants,
 * the fades and edge_frames, so a change to one painter usually needs its match in the other.
 */
#include "battle/battle_floor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/strings.h"
#include "engine/render/canvas.h"
#include "services/game_data.h"
#include "services/ui_theme.h"

namespace vt {

// Here only "abyss_trench" changes its name; the other keys are already theme names.
const std::vector<std::pair<std::string_view, std::string_view>> BattleFloor::BY_REGION{
    {"verdant", "verdant"}, {"ember", "ember"}, {"tidal", "tidal"},        {"sunlit", "sunlit"},
    {"shadow", "shadow"},   {"thorn", "thorn"}, {"magma", "magma"},        {"abyss_trench", "abyss"},
    {"cove", "cove"},       {"tower", "tower"}, {"abyss", "abyss"}};
const std::vector<std::pair<std::string_view, std::string_view>> BattleFloor::BY_ELEMENT{
    {"fire", "ember"}, {"water", "tidal"}, {"wood", "verdant"}, {"light", "sunlit"}, {"dark", "shadow"}};
const std::vector<std::pair<std::string_view, std::string_view>> BattleFloor::THEME_WALL{
    {"verdant", "#5a3a1c"}, {"ember", "#7a3a1f"}, {"tidal", "#d8c690"},
    {"sunlit", "#d9a826"},  {"shadow", "#553080"}, {"thorn", "#3a2410"},
    {"magma", "#c8402a"},   {"abyss", "#2f6fbf"}, {"tower", "#9892ab"}};

namespace {

constexpr double PI = std::numbers::pi;
// Only the scrolling painter uses this size. The baked picture copies props pixel for pixel, so
// art of another size would jump when a scroll starts or ends.
constexpr int PROP_SIZE = 20;  // the props' picture size
// A prop's corner stands this far inside the left or top edge, or the right or bottom edge.
constexpr int PROP_NEAR_INSET = 4;
// Equal to the prop size, so a prop on the far side ends flush with the edge: in an arena 360 wide
// its corner is at 340 and it covers 340 to 360.
constexpr int PROP_FAR_INSET = 20;
const Color INK_DARK = Color::hex("#140c1c");

// First match wins, and an empty view means no match, which the callers test for. The result
// points into the table's literals, so it stays valid after the call.
std::string_view lookup(const std::vector<std::pair<std::string_view, std::string_view>>& table,
                        std::string_view key) {
    for (const auto& [k, v] : table)
        if (k == key) return v;
    return {};
}

// A record value as text: strings as they are, whole numbers without a decimal point.
std::string as_text(const Record& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer() || v.is_number_unsigned()) return std::to_string(v.get<int64_t>());
    if (v.is_number_float()) {
        double d = v.get<double>();
        // Below 9e15 a double holds whole numbers exactly, so the cast loses nothing. 7 and 7.0
        // both give "7" and therefore the same table key or seed, while 7.5 gives "7.5".
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9e15)
            return std::to_string(static_cast<int64_t>(d));
        return format("%g", d);
    }
    return "";
}

// --- The outlines both painters draw: the shade inside the edges and the walls around them. Each is
// a rectangle framed inside its edge with a width.
struct Frame {
    Rect2 rect;
    double width;
    Color color;
};

// The list is in painting order, later frames over earlier ones. Six 3 px bands shade the inner 18
// px, their alpha falling from 0.42 at the edge to 0.07. The dark outline covers 7 to 1 px outside
// the arena, and the wall, from 3 to 0 px, then hides its inner part.
std::vector<Frame> edge_frames(const Rect2& arena, Color wall) {
    std::vector<Frame> out;
    for (int k = 0; k < 6; ++k)
        out.push_back({arena.grown(-3.0 * k), 3.0, Color(0, 0, 0, 0.42 - 0.07 * k)});
    out.push_back({arena.grown(7.0), 6.0, INK_DARK});   // 4 px outside, 6 px wide
    out.push_back({arena.grown(3.0), 3.0, wall});       // 1 px outside, 3 px wide
    out.push_back({arena.grown(-1.0), 1.0, wall.lightened(0.25)});  // 1 px inside
    return out;
}

// The centre mark: three circles and eight spokes from the inner circle to the middle one.
constexpr double MARK_RINGS[3] = {70.0, 62.0, 30.0};
constexpr double MARK_WIDTH = 2.0;

// --- A small painter into an opaque picture, for the floor at rest.
class Pixels {
public:
    explicit Pixels(Image& img) : _img(img) {}

    // Points outside the picture are ignored, so callers may pass shapes that hang over it. Each
    // channel is mixed by alpha and rounded: full white at alpha 0.5 over 100 gives 177.5, stored
    // as 178.
    void blend(int x, int y, Color c) {
        if (x < 0 || y < 0 || x >= _img.width() || y >= _img.height() || c.a <= 0.0) return;
        uint8_t* p = _img.data() + static_cast<size_t>(y) * _img.pitch() + static_cast<size_t>(x) * 4;
        double a = std::clamp(c.a, 0.0, 1.0);
        auto mix = [a](uint8_t d, double s) {
            return static_cast<uint8_t>(std::lround(std::clamp(s, 0.0, 1.0) * 255.0 * a + d * (1.0 - a)));
        };
        p[0] = mix(p[0], c.r);
        p[1] = mix(p[1], c.g);
        p[2] = mix(p[2], c.b);
        // The picture stays opaque whatever is blended in; _draw counts on this when it copies it
        // without blending.
        p[3] = 255;
    }
    void fill(const Rect2& r, Color c, const Rect2& clip) {
        Rect2 in = r.intersection(clip);
        if (!in.has_area()) return;
        // Edges are rounded and the right and bottom ones left out, so rectangles that share an
        // edge neither overlap nor leave a gap.
        int x0 = static_cast<int>(std::round(in.left())), x1 = static_cast<int>(std::round(in.right()));
        int y0 = static_cast<int>(std::round(in.top())), y1 = static_cast<int>(std::round(in.bottom()));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) blend(x, y, c);
    }
    void frame(const Frame& f, const Rect2& clip) {
        const Rect2& r = f.rect;
        double w = f.width;
        fill(Rect2(r.left(), r.top(), r.size.x, w), f.color, clip);
        fill(Rect2(r.left(), r.bottom() - w, r.size.x, w), f.color, clip);
        // The side strips start below the top strip and stop above the bottom one. Overlapping
        // corners would be blended twice and show darker in the translucent shade.
        fill(Rect2(r.left(), r.top() + w, w, r.size.y - 2 * w), f.color, clip);
        fill(Rect2(r.right() - w, r.top() + w, w, r.size.y - 2 * w), f.color, clip);
    }
    // src at (x, y), each pixel's alpha times opacity, inside clip.
    void blit(const Image& src, int x, int y, double opacity, const Rect2& clip) {
        for (int sy = 0; sy < src.height(); ++sy)
            for (int sx = 0; sx < src.width(); ++sx) {
                int dx = x + sx, dy = y + sy;
                if (!clip.has_point(Vec2(dx + 0.5, dy + 0.5))) continue;
                Color c = src.get_pixel(sx, sy);
                blend(dx, dy, c.with_alpha(c.a * opacity));
            }
    }
    // Pixels whose centre lies within half the width of the circle or segment.
    void ring(Vec2 c, double r, double w, Color col, const Rect2& clip) {
        // The box only limits which pixels are tested. With r = 30 and w = 2 the painted centres
        // lie 29 to 31 px from c.
        shape(Rect2(c - Vec2(r + w, r + w), Vec2(2 * (r + w), 2 * (r + w))), col, clip,
              [&](Vec2 p) { return std::fabs(p.distance_to(c) - r) <= w / 2; });
    }
    void segment(Vec2 a, Vec2 b, double w, Color col, const Rect2& clip) {
        Rect2 box = Rect2(a, Vec2()).merged(Rect2(b, Vec2())).grown(w);
        Vec2 d = b - a;
        double len2 = d.length_squared();
        shape(box, col, clip, [&](Vec2 p) {
            // t is the nearest point along the segment, clamped to its ends, which rounds them
            // off. A segment of no length uses t = 0, avoiding a division by zero, and paints a
            // dot.
            double t = len2 > 0 ? std::clamp((p - a).dot(d) / len2, 0.0, 1.0) : 0.0;
            return p.distance_to(a + d * t) <= w / 2;
        });
    }

private:
    // Tests pixel centres, at +0.5, against the shape. floor and ceil widen the box to whole
    // pixels, and the clip test then drops the centres that fall outside.
    template <class Inside>
    void shape(const Rect2& box, Color col, const Rect2& clip, Inside inside) {
        Rect2 in = box.intersection(clip);
        for (int y = static_cast<int>(std::floor(in.top())); y < static_cast<int>(std::ceil(in.bottom())); ++y)
            for (int x = static_cast<int>(std::floor(in.left())); x < static_cast<int>(std::ceil(in.right())); ++x) {
                Vec2 p(x + 0.5, y + 0.5);
                if (clip.has_point(p) && inside(p)) blend(x, y, col);
            }
    }
    Image& _img;
};

}  // namespace

void BattleFloor::pick_theme(const Record& q) {
    theme_element = get_str(q, "theme");
    if (theme_element.empty()) theme_element = "wood";
    std::string kind = get_str(q, "kind");
    // The kinds "tower" and "abyss" override the region. Otherwise the region decides, then the
    // element, then "verdant": an unlisted region with theme "fire" ends as "ember".
    std::string key = kind == "tower" || kind == "abyss" ? kind : as_text(get_ref(q, "region"));
    std::string_view t = lookup(BY_REGION, key);
    if (t.empty()) t = lookup(BY_ELEMENT, theme_element);
    theme = t.empty() ? "verdant" : std::string(t);
    seed_key = as_text(get_ref(q, "id"));
}

Color BattleFloor::wall_color() const {
    std::string_view hex = lookup(THEME_WALL, theme);
    return Color::hex(hex.empty() ? "#3a3a4a" : hex);
}

// Depends only on seed_key and the arena's size. All tiles and props draw from one generator in
// turn, so adding, removing or reordering a draw changes everything laid out after it.
BattleFloor::Ground BattleFloor::ground_layout() const {
    Ground g;
    int w = static_cast<int>(std::round(arena.size.x)), h = static_cast<int>(std::round(arena.size.y));
    // Rounds up so that the tiles cover the arena: 360 px needs (360 + 31) / 32 = 12 columns and
    // 468 px needs 15 rows. bake crops what hangs over.
    g.columns = std::max(0, (w + TILE - 1) / TILE);
    g.rows = std::max(0, (h + TILE - 1) / TILE);
    Rng gen(stable_hash(seed_key));
    g.tiles.reserve(static_cast<size_t>(g.columns) * g.rows);
    for (int i = 0; i < g.columns * g.rows; ++i) {
        // Picture 0 comes up 60% of the time, 1 and 2 about 20% each. The second draw happens only
        // when the first fails, so the number of draws varies with the seed.
        if (gen.randf() < 0.6)
            g.tiles.push_back(0);
        else
            g.tiles.push_back(gen.randf() < 0.5 ? 1 : 2);
    }
    for (int i = 0; i < PROPS; ++i) {
        Prop p;
        // The sides take turns, giving each of them three of the twelve props.
        p.side = i % 4;
        p.picture = static_cast<int>(gen.next_u32() % 4);
        // Keeps props away from the corners: along a 360 px side the corner falls between 28 and
        // 331.
        double f = gen.randf_range(0.08, 0.92);
        double along_x = std::floor(f * w), along_y = std::floor(f * h);
        switch (p.side) {
            case 0: p.at = Vec2(PROP_NEAR_INSET, along_y); break;
            case 1: p.at = Vec2(w - PROP_FAR_INSET, along_y); break;
            case 2: p.at = Vec2(along_x, PROP_NEAR_INSET); break;
            default: p.at = Vec2(along_x, h - PROP_FAR_INSET); break;
        }
        g.props.push_back(p);
    }
    return g;
}

// Full strength from 90 px inward: 45 px from the nearest edge gives 0.5, and a centre on or
// beyond an edge gives 0.
double BattleFloor::mark_fade(Vec2 c) const {
    double d = std::min({c.x - arena.left(), arena.right() - c.x, c.y - arena.top(), arena.bottom() - c.y});
    return std::clamp(d / MARK_FADE, 0.0, 1.0);
}

// Measured from the prop's top-left corner: 4 px below the top edge gives 4 / 12, about 0.33. bake
// does not apply it, so props at rest have their full opacity.
double BattleFloor::prop_fade(Vec2 corner) const {
    double d = std::min(corner.y - arena.top(), arena.bottom() - corner.y);
    return std::clamp(d / PROP_FADE, 0.0, 1.0);
}

void BattleFloor::_load_art() {
    if (_art_theme == theme) return;
    // Recorded before loading, so a theme whose art is missing is tried and warned about once, not
    // on each bake.
    _art_theme = theme;
    for (int i = 0; i < 3; ++i) _art.tiles[i] = GameData::texture(format("assets/arenas/%s_%d.png", theme.c_str(), i));
    for (int i = 0; i < 4; ++i)
        _art.props[i] = GameData::texture(format("assets/arenas/%s_prop_%d.png", theme.c_str(), i));
    if (!_art.tiles[0]) log_warn("arena art for theme '%s' is missing: plain ground", theme.c_str());
}

// Holds what the baked pictures depend on; a new input to bake must be added here or the old
// picture stays on screen. scroll is left out on purpose, since moving the ground needs no new
// picture.
std::string BattleFloor::_cache_key() const {
    return format("%s|%s|%g,%g,%g,%g|%g,%g", theme.c_str(), seed_key.c_str(), arena.left(), arena.top(), arena.size.x,
                  arena.size.y, screen.x, screen.y);
}

void BattleFloor::bake() {
    _load_art();
    _ground = ground_layout();
    int sw = std::max(1, static_cast<int>(std::ceil(screen.x))), sh = std::max(1, static_cast<int>(std::ceil(screen.y)));
    int aw = std::max(1, static_cast<int>(std::round(arena.size.x)));
    int ah = std::max(1, static_cast<int>(std::round(arena.size.y)));
    // Shows wherever a tile picture is missing, as empty tiles are skipped below.
    const Color plain = wall_color().darkened(0.55);

    // One copy of the tiles, arena-sized: the scroll slides two of them.
    _tiles_only = Image(aw, ah, plain);
    Pixels tiles(_tiles_only);
    Rect2 local(0, 0, aw, ah);
    for (int row = 0; row < _ground.rows; ++row)
        for (int col = 0; col < _ground.columns; ++col) {
            const auto& t = _art.tiles[_ground.tiles[static_cast<size_t>(row * _ground.columns + col)]];
            if (t) tiles.blit(t->image(), col * TILE, row * TILE, 1.0, local);
        }

    // The rest picture: background, the ground with its mark and props, shade and walls.
    _rest = Image(sw, sh, UiTheme::BG);
    Pixels px(_rest);
    Rect2 screen_rect(0, 0, sw, sh);
    // The arena's corner is rounded here just as in _draw_scrolling, so the ground does not shift
    // when a scroll begins or ends.
    int ax = static_cast<int>(std::round(arena.left())), ay = static_cast<int>(std::round(arena.top()));
    Rect2 in_arena = Rect2(ax, ay, aw, ah).intersection(screen_rect);
    px.blit(_tiles_only, ax, ay, 1.0, in_arena);
    Vec2 c = arena.center();
    Color mark = Color(1, 1, 1, MARK_OPACITY * mark_fade(c));
    for (double r : MARK_RINGS) px.ring(c, r, MARK_WIDTH, mark, in_arena);
    for (int k = 0; k < 8; ++k) {
        Vec2 d = Vec2::from_angle(k * PI / 4);
        px.segment(c + d * MARK_RINGS[2], c + d * MARK_RINGS[1], MARK_WIDTH, mark, in_arena);
    }
    for (const Prop& p : _ground.props)
        if (const auto& t = _art.props[p.picture])
            px.blit(t->image(), ax + static_cast<int>(p.at.x), ay + static_cast<int>(p.at.y), PROP_OPACITY, in_arena);
    // Painted last, over the ground and props, and clipped to the screen instead of the arena
    // because the walls reach 7 px outside it.
    for (const Frame& f : edge_frames(arena, wall_color())) px.frame(f, screen_rect);

    _rest_tex = Texture::from_image(_rest);
    _tiles_tex = Texture::from_image(_tiles_only);
    _baked_key = _cache_key();
}

void BattleFloor::_draw(Canvas& c) {
    if (_baked_key != _cache_key()) bake();
    double h = arena.size.y;
    // Wraps scroll into one arena height: with h = 468, a scroll of 500 gives 32, and -10 gives
    // -10, which the next line lifts to 458.
    double off = h > 0 ? std::fmod(scroll, h) : 0.0;
    if (off < 0) off += h;
    off = std::round(off);  // the ground moves on whole pixels
    // Rounding can bring the offset up to h itself (467.6 becomes 468), which looks the same as no
    // offset.
    if (off <= 0.0 || off >= h) {
        // The picture covers the screen whole: copied, not blended, unless the battle fades.
        BlendMode was = c.blend();
        if (c.modulate().a >= 1.0) c.set_blend(BlendMode::Opaque);
        c.draw_texture_rect(TextureRegion(_rest_tex), Rect2(Vec2(), _rest_tex->size()));
        c.set_blend(was);
        return;
    }
    _draw_scrolling(c, off);
}

void BattleFloor::_draw_scrolling(Canvas& c, double off) {
    double h = arena.size.y;
    c.draw_rect(Rect2(Vec2(), screen), UiTheme::BG);
    c.push_clip(arena);
    // Two copies one arena height apart fill the arena together: at off = 100 and h = 468 they
    // start at +100 and -368, and the clip cuts off the rest.
    for (double shift : {off, off - h}) {
        Vec2 at = Vec2(std::round(arena.left()), std::round(arena.top()) + shift);
        c.draw_texture_rect(TextureRegion(_tiles_tex), Rect2(at, _tiles_tex->size()));
        Vec2 mc = arena.center() + Vec2(0, shift);
        Color mark = Color(1, 1, 1, MARK_OPACITY * mark_fade(mc));
        if (mark.a > 0.0) {
            for (double r : MARK_RINGS) c.draw_arc(mc, r, 0, 2 * PI, Canvas::auto_segments(r), mark, MARK_WIDTH);
            for (int k = 0; k < 8; ++k) {
                Vec2 d = Vec2::from_angle(k * PI / 4);
                c.draw_line(mc + d * MARK_RINGS[2], mc + d * MARK_RINGS[1], mark, MARK_WIDTH);
            }
        }
        for (const Prop& p : _ground.props) {
            const auto& t = _art.props[p.picture];
            if (!t) continue;
            Rect2 r(at + p.at, Vec2(PROP_SIZE, PROP_SIZE));
            // r is the prop's place on screen after the shift, so it fades as it nears the top or
            // bottom edge instead of being cut off sharply.
            double a = PROP_OPACITY * prop_fade(r.position);
            if (a > 0.0) c.draw_texture_rect(TextureRegion(t), r, Color(1, 1, 1, a));
        }
    }
    // The clip must end before the frames are drawn, or the walls outside the arena would be lost.
    c.pop_clip();
    for (const Frame& f : edge_frames(arena, wall_color())) c.draw_rect(f.rect, f.color, false, f.width);
}

}  // namespace vt
