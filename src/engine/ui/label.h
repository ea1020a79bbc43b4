// Label: a text control. The text shows translated (unless auto-translation is off), in the
// theme's font, size and colour with an optional outline, aligned horizontally and vertically in
// the label's rectangle; with autowrap it wraps at the label's width and its minimum height is the
// wrapped height; with clip or ellipsis it asks no width and cuts the text to fit; upper case and a
// line limit on request. The layout is cached and rebuilt only when something changes.
#pragma once

#include <string>

#include "engine/text/text_layout.h"
#include "engine/ui/control.h"

namespace vt {

enum class VAlign { Top, Center, Bottom };

class Label : public Control {
public:
    explicit Label(std::string text = "", std::string name = "Label");

    const std::string& text() const { return _text; }
    void set_text(std::string text);
    // The text as shown (translated, upper-cased when asked).
    const std::string& shown_text() const { return _shown; }

    HAlign horizontal_alignment() const { return _halign; }
    void set_horizontal_alignment(HAlign a) { _halign = a; }
    VAlign vertical_alignment() const { return _valign; }
    void set_vertical_alignment(VAlign a) { _valign = a; }
    bool autowrap() const { return _wrap; }
    void set_autowrap(bool on);
    bool clip_text() const { return _clip_text; }
    void set_clip_text(bool on);
    bool ellipsis() const { return _ellipsis; }
    void set_ellipsis(bool on);
    bool uppercase() const { return _upper; }
    void set_uppercase(bool on);
    int max_lines_visible() const { return _max_lines; }
    void set_max_lines_visible(int n);

    int line_count();
    // The laid-out text block (width of the widest line, height of all lines).
    Vec2 text_size();

    const char* theme_type() const override { return "Label"; }
    void _draw(Canvas& canvas) override;
    void _translation_changed() override;

protected:
    Vec2 _get_minimum_size() const override;
    void _size_changed() override;

private:
    void _refresh();
    void _configure() const;

    std::string _text;
    std::string _shown;
    HAlign _halign = HAlign::Left;
    VAlign _valign = VAlign::Top;
    bool _wrap = false;
    bool _clip_text = false;
    bool _ellipsis = false;
    bool _upper = false;
    int _max_lines = 0;
    mutable TextLayout _layout;
};

}  // namespace vt
