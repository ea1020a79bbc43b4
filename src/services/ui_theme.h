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
#include "engine/scene/node.h"

namespace vt {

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

    UiTheme() : Node(NAME) {}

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
