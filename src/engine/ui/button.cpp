/*
 * Measures and draws a translated text with an icon beside it. _shown holds the translation and is
 * what gets measured and drawn, while _text stays the source for the next translation. Measuring
 * and drawing share the one mutable _layout, so both call _configure() first and then adjust it
 * for their own needs. Setters that affect the measurement end in update_minimum_size(), which
 * passes a change on to the container.
 */
#include "engine/ui/button.h"

#include <algorithm>
#include <cmath>

#include "engine/text/font.h"

namespace vt {

Button::Button(std::string text, std::string name) : BaseButton(std::move(name)), _text(std::move(text)) {
    _shown = translated(_text);
    update_minimum_size();
}

void Button::set_text(std::string text) {
    // Only the source text is compared; a change of language comes in through
    // _translation_changed().
    if (text == _text) return;
    _text = std::move(text);
    _shown = translated(_text);
    update_minimum_size();
}

void Button::_translation_changed() {
    _shown = translated(_text);
    update_minimum_size();
}

void Button::set_icon(TextureRegion icon) {
    _icon = std::move(icon);
    update_minimum_size();
}

void Button::set_clip_text(bool on) {
    _clip_text = on;
    update_minimum_size();
}

void Button::set_ellipsis(bool on) {
    _ellipsis = on;
    update_minimum_size();
}

void Button::set_autowrap(bool on) {
    _wrap = on;
    update_minimum_size();
}

// The height of wrapped text depends on the width, so a resize measures again. If the minimum
// grows, set_size() leads back here once more, and the chain ends when the measured minimum is
// unchanged.
void Button::_size_changed() {
    if (_wrap) update_minimum_size();
}

void Button::set_expand_icon(bool on) {
    _expand_icon = on;
    update_minimum_size();
}

const char* Button::style_name() const {
    switch (draw_mode()) {
        case DrawMode::Disabled: return "disabled";
        case DrawMode::Pressed:
        case DrawMode::HoverPressed: return "pressed";
        case DrawMode::Hover: return "hover";
        default: return "normal";
    }
}

const char* Button::font_color_name() const {
    switch (draw_mode()) {
        case DrawMode::Disabled: return "font_disabled_color";
        case DrawMode::Pressed: return "font_pressed_color";
        case DrawMode::HoverPressed: return "font_hover_pressed_color";
        case DrawMode::Hover: return "font_hover_color";
        // A focused button keeps its normal colour unless it overrides the focus colour itself,
        // so a recoloured tab does not change colour once tapped.
        default: return has_focus() && has_theme_color_override("font_focus_color") ? "font_focus_color" : "font_color";
    }
}

void Button::_configure() const {
    _layout.set_font(get_theme_font());
    _layout.set_size(get_theme_font_size());
    _layout.set_text(_shown);
    // Drawing may have left the ellipsis on in the shared layout; _draw_content() turns it on
    // again once it knows the width.
    _layout.set_ellipsis(false);
    _layout.set_wrap(_wrap);
    _layout.set_line_spacing(get_theme_constant("line_spacing", 0));
    if (_wrap) {
        Vec2 margins = get_theme_stylebox("normal")->minimum_size();
        // A width of 0 would mean no limit to the layout, so a button without room still wraps at
        // 1 pixel.
        _layout.set_width(std::max(1.0, size().x - margins.x - _reserved_right()));
        _layout.set_align(_align);
    } else {
        _layout.set_width(0);
        _layout.set_align(HAlign::Left);
    }
}

Vec2 Button::_icon_size(double content_h) const {
    if (!_icon) return Vec2();
    // An icon of zero height keeps its own size, which avoids a division by zero. Otherwise the
    // proportions are kept: a 32x16 icon in a content height of 24 becomes 48x24.
    if (!_expand_icon || _icon.size().y <= 0) return _icon.size();
    return Vec2(std::floor(_icon.size().x * content_h / _icon.size().y), content_h);
}

double Button::icon_space() const {
    if (!_icon) return 0.0;
    auto sb = get_theme_stylebox(style_name());
    Rect2 content = sb->content_rect(Rect2(Vec2(), size()));
    double gap = _shown.empty() ? 0 : get_theme_constant("h_separation", 4);
    return _icon_size(content.size.y).x + gap;
}

Vec2 Button::_get_minimum_size() const {
    _configure();
    Vec2 text = _shown.empty() ? Vec2() : _layout.size();
    // In these modes the text asks for no width, so the button can be narrower than its text; the
    // height still counts.
    if (_clip_text || _ellipsis || _wrap) text.x = 0;
    // An expanding icon takes its size from the button's height, so it cannot also help to decide
    // the minimum.
    Vec2 icon = _expand_icon ? Vec2() : _icon_size(0);
    double gap = (!_shown.empty() && _icon) ? get_theme_constant("h_separation", 4) : 0;
    Vec2 content(text.x + icon.x + gap + _reserved_right(), std::max(text.y, icon.y));
    // The margins of "normal" are used whatever the state, so hovering or pressing does not change
    // the minimum size.
    Vec2 sb = get_theme_stylebox("normal")->minimum_size();
    return content + sb;
}

void Button::_draw(Canvas& canvas) {
    Rect2 box(Vec2(), size());
    auto sb = get_theme_stylebox(style_name());
    sb->draw(canvas, box);
    if (has_focus()) get_theme_stylebox("focus")->draw(canvas, box);
    Rect2 content = sb->content_rect(box);
    // The reserved strip is cut off before alignment, so centred content is centred in what
    // remains.
    content.size.x = std::max(0.0, content.size.x - _reserved_right());
    _draw_content(canvas, content);
}

void Button::_draw_content(Canvas& canvas, const Rect2& content) {
    _configure();
    Vec2 icon = _icon_size(content.size.y);
    double gap = (!_shown.empty() && _icon) ? get_theme_constant("h_separation", 4) : 0;
    if (_ellipsis && !_shown.empty()) {
        _layout.set_ellipsis(true);
        // The text gets what the icon and gap leave: a content width of 100 with an icon of 16 and
        // a gap of 4 leaves 80.
        _layout.set_width(std::max(1.0, content.size.x - icon.x - gap));
    }
    if (_wrap && !_shown.empty()) _layout.set_width(std::max(1.0, content.size.x - icon.x - gap));
    Vec2 text = _shown.empty() ? Vec2() : _layout.size();
    // Wrapped lines align within the whole width themselves.
    if (_wrap) text.x = std::max(1.0, content.size.x - icon.x - gap);
    double total = text.x + icon.x + gap;
    double x = content.position.x;
    if (_align == HAlign::Center) x += std::floor((content.size.x - total) * 0.5);
    if (_align == HAlign::Right) x += content.size.x - total;
    // Content wider than the box gets a negative offset when centred or right-aligned: 80 in 60
    // starts at -10 when centred. With clipping on it is moved back to the left edge, so the cut
    // falls on the end of the text.
    if (_clip_text) x = std::max(x, content.position.x);
    // This fades the icon only; the text of a disabled button gets its look from
    // "font_disabled_color".
    Color modulate = is_disabled() ? Color(1, 1, 1, 0.5) : Color();
    if (_icon) {
        double iy = content.position.y + std::floor((content.size.y - icon.y) * 0.5);
        canvas.draw_texture_rect(_icon, Rect2(std::floor(x), iy, icon.x, icon.y), modulate);
        x += icon.x + gap;
    }
    if (_shown.empty()) return;
    double ty = content.position.y + std::floor((content.size.y - text.y) * 0.5);
    // The clip starts after the icon is drawn, so it cuts the text alone; each push needs the
    // matching pop below.
    if (_clip_text) canvas.push_clip(content);
    _layout.draw(canvas, Vec2(x, ty), get_theme_color(font_color_name(), Color(1, 1, 1)), get_theme_constant("outline_size", 0),
                 get_theme_color("font_outline_color", Color(0, 0, 0)));
    if (_clip_text) canvas.pop_clip();
}

}  // namespace vt
