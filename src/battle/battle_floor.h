// BattleFloor: the bottom layer of the battle's stage. It paints the screen background, the arena's
// ground of 32 px tiles with a centre mark and props along the edges, a soft shade inside the edges
// and the arena walls, in a theme picked from the quest's region or element. It takes no input and
// changes no battle state; the battle only sets its arena, picks its theme and moves `scroll` during
// the scroll between waves, which slides the ground down as if the party walked forward.
//
// The ground is laid out by the floor's own generator seeded from the quest id, so the same quest
// always shows the same ground. Nothing of the floor changes while the floor is at rest, so it paints
// the whole picture once into one texture and shows that texture each frame (one quad instead of
// hundreds of tiles and outlines); while scrolling it draws the moving pieces live over a cached
// ground of tiles.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/records.h"
#include "engine/render/image.h"
#include "engine/render/node2d.h"
#include "engine/render/rect2.h"
#include "engine/render/texture.h"

namespace vt {

class BattleFloor : public Node2D {
public:
    static constexpr int TILE = 32;
    static constexpr int PROPS = 12;
    static constexpr double PROP_OPACITY = 0.9;
    static constexpr double PROP_FADE = 12.0;   // px from the edges where props fade while scrolling
    static constexpr double MARK_FADE = 90.0;   // px from the edges where the centre mark fades
    static constexpr double MARK_OPACITY = 0.1;
    // Region key (or the quest kind "tower" and "abyss") to theme, quest theme element to theme, and
    // each theme's wall colour.
    static const std::vector<std::pair<std::string_view, std::string_view>> BY_REGION;
    static const std::vector<std::pair<std::string_view, std::string_view>> BY_ELEMENT;
    static const std::vector<std::pair<std::string_view, std::string_view>> THEME_WALL;

    BattleFloor() : Node2D("Floor") {}

    Rect2 arena{0.0, 36.0, 360.0, 468.0};
    std::string theme_element = "wood";
    std::string theme;
    std::string seed_key;
    double scroll = 0.0;  // px; the ground copies follow it, wrapped into the arena height
    Vec2 screen{360.0, 640.0};  // the area the background fills (the battle sets the layout size)

    // Chooses theme, theme element and seed key for a QuestDef.
    void pick_theme(const Record& q);
    // The theme's wall colour ("#3a3a4a" for a theme without one).
    Color wall_color() const;

    // One ground copy as the seeded generator lays it out: the picture of each tile (row by row from
    // the arena's top-left corner) and each prop's picture and top-left corner (arena coordinates,
    // whole pixels).
    struct Prop {
        int picture = 0;
        int side = 0;  // 0 left, 1 right, 2 top, 3 bottom
        Vec2 at;
    };
    struct Ground {
        int columns = 0, rows = 0;
        std::vector<int> tiles;
        std::vector<Prop> props;
    };
    Ground ground_layout() const;
    // The opacity factor (0..1) of the centre mark at its centre c, and of a prop whose picture has
    // its corner at `corner`, from their distance to the arena's edges (the scroll moves them only
    // up and down, so only the top and bottom edges count); props fade only while the floor scrolls.
    double mark_fade(Vec2 c) const;
    double prop_fade(Vec2 corner) const;

    // The floor at rest as one picture of the screen (background, ground, shade, walls); made again
    // only when the arena, the theme, the seed or the screen changed. Empty before the first draw.
    const Image& rest_picture() const { return _rest; }
    // Paints the picture at rest now (the battle's capture tools and tests use it without a window).
    void bake();

    void _draw(Canvas& c) override;

private:
    struct Art {
        std::shared_ptr<Texture> tiles[3];
        std::shared_ptr<Texture> props[4];
    };
    void _load_art();
    void _draw_scrolling(Canvas& c, double off);
    std::string _cache_key() const;

    Art _art;
    std::string _art_theme = "\x01";  // the theme the art was loaded for
    std::string _baked_key;
    Image _rest;
    Image _tiles_only;  // one ground copy of tiles, arena-sized, for the scroll
    std::shared_ptr<Texture> _rest_tex;
    std::shared_ptr<Texture> _tiles_tex;
    Ground _ground;
};

}  // namespace vt
