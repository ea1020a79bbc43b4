// TextureRect: a control that shows a texture (or atlas region) in its rectangle: stretched,
// tiled, at its own size (optionally centred), or scaled keeping its aspect (fitting inside,
// centred, or covering the rectangle, cropped by clipping). Flips mirror it.
#pragma once

#include "engine/render/texture.h"
#include "engine/ui/control.h"

namespace vt {

enum class StretchMode { Scale, Tile, Keep, KeepCentered, KeepAspect, KeepAspectCentered, KeepAspectCovered };

class TextureRect : public Control {
public:
    explicit TextureRect(TextureRegion texture = {}, std::string name = "TextureRect");

    const TextureRegion& texture() const { return _tex; }
    void set_texture(TextureRegion t);
    StretchMode stretch_mode() const { return _stretch; }
    void set_stretch_mode(StretchMode m) { _stretch = m; }
    // Whether the minimum size is the texture's size (false: the control may be any size).
    void set_expand(bool on) {
        _expand = on;
        update_minimum_size();
    }
    void set_flip_h(bool on) { _flip_h = on; }
    void set_flip_v(bool on) { _flip_v = on; }

    // Where the texture is drawn, in the control's coordinates, for the current mode.
    Rect2 draw_rect() const;

    const char* theme_type() const override { return "TextureRect"; }
    void _draw(Canvas& canvas) override;

protected:
    Vec2 _get_minimum_size() const override { return (_expand || !_tex) ? Vec2() : _tex.size(); }

private:
    TextureRegion _tex;
    StretchMode _stretch = StretchMode::Scale;
    bool _expand = false;
    bool _flip_h = false;
    bool _flip_v = false;
};

}  // namespace vt
