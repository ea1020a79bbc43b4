/*
 * Works out where a texture goes for the stretch mode and draws it there, mirrored if asked.
 * draw_rect gives the destination for each mode but Tile, whose copies _draw lays out itself from
 * the top left corner. Tile and the covering mode are clipped to the control.
 */
#include "engine/ui/texture_rect.h"

#include <algorithm>
#include <cmath>

namespace vt {

TextureRect::TextureRect(TextureRegion texture, std::string name) : Control(std::move(name)), _tex(std::move(texture)) {
    set_mouse_filter(MouseFilter::Pass);
    update_minimum_size();
}

void TextureRect::set_texture(TextureRegion t) {
    _tex = std::move(t);
    update_minimum_size();
}

Rect2 TextureRect::draw_rect() const {
    Vec2 s = size(), t = _tex ? _tex.size() : Vec2();
    // Keeps the divisions below from meeting a zero texture size.
    if (t.x <= 0 || t.y <= 0) return Rect2(Vec2(), s);
    switch (_stretch) {
        case StretchMode::Scale:
        case StretchMode::Tile: return Rect2(Vec2(), s);
        case StretchMode::Keep: return Rect2(Vec2(), t);
        // Floored to start on a whole unit: 33 wide in 100 begins at 33, not 33.5.
        case StretchMode::KeepCentered: return Rect2(Vec2(std::floor((s.x - t.x) * 0.5), std::floor((s.y - t.y) * 0.5)), t);
        case StretchMode::KeepAspect:
        case StretchMode::KeepAspectCentered:
        case StretchMode::KeepAspectCovered: {
            // The larger factor covers, the smaller fits: 50x100 in 200x200 scales by 4 to cover
            // (200x400, y offset -100) or by 2 to fit (100x200).
            double k = _stretch == StretchMode::KeepAspectCovered ? std::max(s.x / t.x, s.y / t.y) : std::min(s.x / t.x, s.y / t.y);
            Vec2 d = t * k;
            if (_stretch == StretchMode::KeepAspect) return Rect2(Vec2(), d);
            return Rect2(Vec2((s.x - d.x) * 0.5, (s.y - d.y) * 0.5), d);
        }
    }
    return Rect2(Vec2(), s);
}

void TextureRect::_draw(Canvas& canvas) {
    if (!_tex) return;
    Rect2 src = _tex.region;
    auto draw_one = [&](Rect2 dst) {
        Rect2 s = src;
        if (_flip_h) {
            // Mirroring starts at the far edge with a negative size: x 16, width 8 becomes x 24,
            // width -8.
            s.position.x += s.size.x;
            s.size.x = -s.size.x;
        }
        if (_flip_v) {
            s.position.y += s.size.y;
            s.size.y = -s.size.y;
        }
        canvas.draw_texture_rect_region(*_tex.texture, dst, s);
    };
    if (_stretch == StretchMode::Tile) {
        // A step of zero would never end the loops below.
        if (src.size.x < 1 || src.size.y < 1) return;
        canvas.push_clip(Rect2(Vec2(), size()));
        for (double y = 0; y < size().y; y += src.size.y)
            for (double x = 0; x < size().x; x += src.size.x) draw_one(Rect2(x, y, src.size.x, src.size.y));
        canvas.pop_clip();
        return;
    }
    bool cover = _stretch == StretchMode::KeepAspectCovered;
    if (cover) canvas.push_clip(Rect2(Vec2(), size()));
    draw_one(draw_rect());
    if (cover) canvas.pop_clip();
}

}  // namespace vt
