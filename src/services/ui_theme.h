// UiTheme: the look singleton ("UiTheme"): the twelve-colour palette, the pixel fonts with their
// Chinese and Korean fallbacks, the flat box style of panels and buttons, the button styles, the
// theme of the whole interface (Theme::project(), so every control draws in the game's look) and a
// label factory. Every screen, the battle HUD, Fx and Coach take their colours and fonts from here;
// Layout gives the geometry. Lang calls set_script_fonts whenever a language is applied, so CJK
// text finds glyphs in fonts that suit the language. Font files that are missing are logged and
// skipped: the engine's fallbacks still draw something.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/scene/node.h"

namespace vt {

class Button;
class Font;
class Label;
class StyleBox;
class StyleBoxFlat;
class Theme;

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
    static constexpr int OUTLINE = 4;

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
    // The five button styles by state: "normal", "hover", "pressed", "disabled", "focus".
    using ButtonStyles = std::map<std::string, std::shared_ptr<StyleBox>>;

    UiTheme();
    ~UiTheme() override;

    const std::shared_ptr<Font>& font_small() const { return _small; }
    const std::shared_ptr<Font>& font_body() const { return _body; }
    // The same font object as the small font.
    const std::shared_ptr<Font>& font_title() const { return _small; }
    // The interface theme (also the project theme while this service lives).
    const std::shared_ptr<Theme>& theme() const { return _theme; }

    // A new flat box: background, border colour and width on all sides, an extra bottom border as
    // a drop shadow, an inner margin on all sides; square corners, no anti-aliasing.
    static std::shared_ptr<StyleBoxFlat> box(Color bg, Color border = INK, int width = 2, int shadow = 0,
                                             double margin = 6);
    // normal: border 2, shadow 3; hover: lightened 0.12; pressed: darkened 0.15, no shadow, the
    // face moved down (top border 5, top margin 9); disabled: darkened 0.45; focus: empty.
    static ButtonStyles button_styles(Color base);
    // Gives the button the five styles of base and the font size.
    static void style_button(Button* button, Color base = ACCENT, int font_size = 16);
    // A new label with that text, size and colour, in the small font when small (else the body font).
    std::unique_ptr<Label> label(std::string text, int font_size = 16, Color color = TEXT, bool small = false) const;

    // The chains for a language; exists tells which files are there (a missing one is skipped).
    static ScriptFonts script_fonts_for(std::string_view code, const std::function<bool(const std::string&)>& exists);
    // Arranges the CJK fallbacks for the language (Lang calls it on every apply).
    void set_script_fonts(std::string_view code);
    // The chains in force (empty before the first set_script_fonts).
    const ScriptFonts& script_fonts() const { return _script_fonts; }
    const std::string& script_code() const { return _script_code; }

    void _ready() override;
    void _exit_tree() override;

private:
    void _build_theme();
    std::shared_ptr<Font> _font_file(const FallbackFont& f);
    std::vector<std::shared_ptr<Font>> _fonts(const std::vector<FallbackFont>& chain);

    std::shared_ptr<Font> _small;
    std::shared_ptr<Font> _body;
    std::shared_ptr<Font> _system_default;  // remembered at the first set_script_fonts
    bool _system_default_taken = false;
    std::shared_ptr<Font> _global_fallback;  // what set_script_fonts made the global fallback
    std::shared_ptr<Theme> _theme;
    std::map<std::string, std::shared_ptr<Font>> _loaded;  // fallback fonts by path and options
    ScriptFonts _script_fonts;
    std::string _script_code;
};

}  // namespace vt
