// Button: a BaseButton with a text (translated unless switched off) and an optional icon, drawn on
// the theme's style box for its state ("normal", "hover", "pressed", "disabled", with "focus" on
// top while focused) in the font colour of that state (focus keeps the normal colour unless the
// button overrides "font_focus_color" itself). The minimum size fits the style's margins
// around the icon and the text; text may be clipped to the button instead of widening it.
#pragma once

#include "engine/render/texture.h"
#include "engine/text/text_layout.h"
#include "engine/ui/base_button.h"

namespace vt {

class Button : public BaseButton {
public:
    explicit Button(std::string text = "", std::string name = "Button");

    const std::string& text() const { return _text; }
    void set_text(std::string text);
    const std::string& shown_text() const { return _shown; }
    const TextureRegion& icon() const { return _icon; }
    void set_icon(TextureRegion icon);
    HAlign alignment() const { return _align; }
    void set_alignment(HAlign a) { _align = a; }
    bool clip_text() const { return _clip_text; }
    void set_clip_text(bool on);
    // A text wider than the button ends in an ellipsis instead of widening it.
    bool ellipsis() const { return _ellipsis; }
    void set_ellipsis(bool on);
    // A text wider than the button breaks between words onto more lines, each aligned as the
    // button's text is, instead of widening it; the button is as tall as the lines need.
    bool autowrap() const { return _wrap; }
    void set_autowrap(bool on);
    // Draws the icon scaled to the button's height (less margins) instead of at its own size.
    void set_expand_icon(bool on);
    // The width the icon and its gap to the text take beside the text as drawn (0 without an icon).
    double icon_space() const;

    // The style name and font colour name of the state the button is drawn in.
    const char* style_name() const;
    const char* font_color_name() const;

    const char* theme_type() const override { return "Button"; }
    void _draw(Canvas& canvas) override;
    void _translation_changed() override;

protected:
    Vec2 _get_minimum_size() const override;
    // The box the content sits in (CheckButton keeps room for its switch).
    virtual double _reserved_right() const { return 0.0; }
    void _size_changed() override;
    void _draw_content(Canvas& canvas, const Rect2& content);

private:
    void _configure() const;
    Vec2 _icon_size(double content_h) const;

    std::string _text;
    std::string _shown;
    TextureRegion _icon;
    HAlign _align = HAlign::Center;
    bool _clip_text = false;
    bool _ellipsis = false;
    bool _wrap = false;
    bool _expand_icon = false;
    mutable TextLayout _layout;
};

}  // namespace vt
