// UiTheme: the look singleton ("UiTheme"): the twelve-colour palette, the pixel fonts with their
// Chinese and Korean fallbacks, the flat box style of panels and buttons, the button styles, the
// theme of the whole interface and a label factory. Every screen, the battle HUD, Fx and Coach take
// their colours and fonts from here; Layout gives the geometry. Lang calls set_script_fonts
// whenever a language is applied, so CJK text finds glyphs in the fonts that suit the language.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/render/rect2.h"
#include "engine/scene/node.h"

namespace vt {

class Canvas;

class UiTheme : public Node {
public:
    static constexpr const char* NAME = "UiTheme";

    // The palette.
    static constexpr Color INK = Color::from_rgba8(0x14, 0x0c, 0x1c);
    static constexpr Color BG = Color::from_rgba8(0x0f, 0x10, 0x20);
    static constexpr Color PANEL = Color::from_rgba8(0x1f, 0x2a, 0x44);
    static constexpr Color PANEL_HI = Color::from_rgba8(0x2d, 0x3c, 0x5e);
    static constexpr Color EDGE = Color::from_rgba8(0xe8, 0xe2, 0xd0);
    static constexpr Color TEXT = Color::from_rgba8(0xf4, 0xf0, 0xe8);
    static constexpr Color MUTED = Color::from_rgba8(0x8f, 0x9b, 0xb8);
    static constexpr Color ACCENT = Color::from_rgba8(0xf2, 0x70, 0x3b);
    static constexpr Color GOLD = Color::from_rgba8(0xf5, 0xd5, 0x47);
    static constexpr Color GEM = Color::from_rgba8(0x5f, 0xd3, 0xf2);
    static constexpr Color GOOD = Color::from_rgba8(0x6c, 0xc0, 0x4a);
    static constexpr Color BAD = Color::from_rgba8(0xe8, 0x4a, 0x5f);

    // Font files, in the packaged data folder.
    static constexpr const char* SMALL_FONT_FILE = "assets/fonts/PressStart2P-Regular.ttf";
    static constexpr const char* BODY_FONT_FILE = "assets/fonts/PixelifySans.ttf";
    static constexpr const char* CJK_BODY_FILE = "assets/fonts/cjk_%s_body.ttf";
    static constexpr const char* CJK_PIXEL_FILE = "assets/fonts/cjk_%s.ttf";
    // The small font's enlarged CJK fallbacks.
    static constexpr double CJK_SMALL_SCALE = 1.4;
    static constexpr int CJK_SMALL_SPACING = 3;

    // One fallback of a font chain: a font file, drawn scale times larger with extra spacing
    // between glyphs; smooth fonts are light-hinted, the others crisp.
    struct FallbackFont {
        std::string path;
        bool smooth = false;
        double scale = 1.0;
        int spacing = 0;
        bool operator==(const FallbackFont&) const = default;
    };
    // The fallback chains set_script_fonts arranges for a language.
    struct ScriptFonts {
        std::vector<FallbackFont> small;   // after the small pixel font
        std::vector<FallbackFont> body;    // after the body font (ends with the small font)
        std::vector<FallbackFont> system;  // after the platform's default font
    };

    // A flat box: fill, per-side borders (the bottom one reads as a drop shadow when it is wider),
    // per-side inner margins, square corners, no anti-aliasing. Panels, buttons, dialogs.
    struct BoxStyle {
        Color bg;
        Color border = INK;
        double border_left = 2, border_top = 2, border_right = 2, border_bottom = 2;
        double margin_left = 6, margin_top = 6, margin_right = 6, margin_bottom = 6;
        bool empty = false;  // draws nothing (the focus style)
        bool operator==(const BoxStyle&) const = default;
        // Fill inside the borders, borders around; the rect is the outer edge.
        void draw(Canvas& canvas, const Rect2& rect) const;
        // The content rectangle of a box drawn at rect.
        Rect2 content_rect(const Rect2& rect) const;
    };
    // The five states of a button.
    struct ButtonStyles {
        BoxStyle normal, hover, pressed, disabled, focus;
        // By state name ("normal", "hover", "pressed", "disabled", "focus"); normal for others.
        const BoxStyle& get(std::string_view state) const;
    };

    UiTheme() : Node(NAME) {}

    // A new flat box: background, border colour and width on all sides, an extra bottom border as
    // a drop shadow, an inner margin on all sides.
    static BoxStyle box(Color bg, Color border = INK, double width = 2, double shadow = 0, double margin = 6);
    // normal: border 2, shadow 3; hover: lightened 0.12; pressed: darkened 0.15, no shadow, the
    // face moved down (top border 5, top margin 9); disabled: darkened 0.45; focus: empty.
    static ButtonStyles button_styles(Color base);

    // The chains for a language; exists tells which files are there (a missing one is skipped).
    static ScriptFonts script_fonts_for(std::string_view code, const std::function<bool(const std::string&)>& exists);
    // Arranges the CJK fallbacks for the language (Lang calls it on every apply).
    void set_script_fonts(std::string_view code);
    // The chains in force (empty before the first set_script_fonts).
    const ScriptFonts& script_fonts() const { return _script_fonts; }
    const std::string& script_code() const { return _script_code; }

private:
    ScriptFonts _script_fonts;
    std::string _script_code;
};

}  // namespace vt
