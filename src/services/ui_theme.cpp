/*
 * Loads the two pixel fonts, builds the interface theme from the palette and installs it for the
 * project, then rearranges the font fallbacks for each language. _ready has to run before
 * set_script_fonts, which skips a pixel font that is not loaded. script_fonts_for only describes
 * the chains; _fonts and _font_file turn the descriptions into font objects, kept in _loaded
 * across language changes. The project theme and the global fallback are engine-wide, so
 * _exit_tree withdraws them only while they are still the ones set here.
 */
#include "services/ui_theme.h"

#include "engine/core/args.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/text/font.h"
#include "engine/text/system_fonts.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/style_box_flat.h"
#include "engine/ui/theme.h"

namespace vt {

UiTheme::UiTheme() : Node(NAME) {}

UiTheme::~UiTheme() = default;

std::shared_ptr<StyleBoxFlat> UiTheme::box(Color bg, Color border, int width, int shadow, double margin) {
    auto b = StyleBoxFlat::make();
    b->set_bg_color(bg);
    b->set_border_color(border);
    b->set_border_width_all(width);
    // The drop shadow is a thicker bottom border in the same colour: width 2 and shadow 3 give 5
    // at the bottom.
    b->set_border_width(SIDE_BOTTOM, width + shadow);
    b->set_content_margin_all(margin);
    return b;
}

UiTheme::ButtonStyles UiTheme::button_styles(Color base) {
    ButtonStyles s;
    s["normal"] = box(base, INK, 2, 3, 6);
    s["hover"] = box(base.lightened(0.12), INK, 2, 3, 6);
    auto pressed = box(base.darkened(0.15), INK, 2, 0, 6);
    // The 3 units of shadow missing at the bottom are added at the top (2 + 3 = 5), and the top
    // margin grows equally (6 + 3 = 9), so the text sinks with the face.
    pressed->set_border_width(SIDE_TOP, 5);
    pressed->set_content_margin(SIDE_TOP, 9);
    s["pressed"] = pressed;
    s["disabled"] = box(base.darkened(0.45), INK, 2, 3, 6);
    s["focus"] = StyleBoxEmpty::make();
    return s;
}

void UiTheme::style_button(Button* button, Color base, int font_size) {
    if (!button) return;
    for (const auto& [state, style] : button_styles(base)) button->add_theme_stylebox_override(state, style);
    button->add_theme_font_size_override("font_size", font_size);
}

std::unique_ptr<Label> UiTheme::label(std::string text, int font_size, Color color, bool small) const {
    auto l = std::make_unique<Label>(std::move(text));
    // If the small font failed to load, the label gets no font override and draws in the theme's
    // font.
    if (small && _small) l->add_theme_font_override("font", _small);
    l->add_theme_font_size_override("font_size", font_size);
    l->add_theme_color_override("font_color", color);
    return l;
}

void UiTheme::_ready() {
    _small = Font::load(SMALL_FONT_FILE, FontOptions::crisp());
    _body = Font::load(BODY_FONT_FILE, FontOptions::crisp());
    if (!_small) log_warn("theme: missing font %s; the engine's default draws instead", data_path(SMALL_FONT_FILE).c_str());
    if (!_body) log_warn("theme: missing font %s; the engine's default draws instead", data_path(BODY_FONT_FILE).c_str());
    // A first chain for the time before a language is applied; set_script_fonts replaces it with
    // one that ends in the small font again.
    if (_body && _small) _body->set_fallbacks({_small});
    if (user_args().has("--no-system-fonts")) Font::set_system_fonts_enabled(false);
    // Comes after the fonts are loaded, because the theme takes _body as its default font.
    _build_theme();
    Theme::set_project(_theme);
}

void UiTheme::_exit_tree() {
    // Leave no trace in the engine's globals once the service is gone (tests build many).
    if (Theme::project() == _theme) Theme::set_project(nullptr);
    // The comparison keeps a fallback that someone else has installed since, such as a newer
    // UiTheme.
    if (_global_fallback && Font::global_fallback() == _global_fallback) Font::set_global_fallback(nullptr);
    _global_fallback.reset();
}

void UiTheme::_build_theme() {
    auto t = std::make_shared<Theme>();
    if (_body) t->set_default_font(_body);
    t->set_default_font_size(16);

    for (const auto& [state, style] : button_styles(ACCENT)) t->set_stylebox("Button", state, style);
    for (const char* n : {"font_color", "font_pressed_color", "font_focus_color", "font_hover_pressed_color"})
        t->set_color("Button", n, TEXT);
    t->set_color("Button", "font_hover_color", Color(1, 1, 1));
    t->set_color("Button", "font_disabled_color", MUTED);
    t->set_color("Button", "font_outline_color", INK);
    t->set_constant("Button", "outline_size", OUTLINE);

    t->set_stylebox("Panel", "panel", box(PANEL, INK, 2, 3, 8));
    t->set_stylebox("PanelContainer", "panel", box(PANEL, INK, 2, 3, 8));

    t->set_color("Label", "font_color", TEXT);
    t->set_color("Label", "font_outline_color", INK);
    t->set_constant("Label", "outline_size", OUTLINE);

    t->set_stylebox("ProgressBar", "background", box(INK, INK, 1, 0, 0));
    // With no border and no margin the fill covers its whole rectangle; the dark edge of the bar
    // comes from the background box.
    t->set_stylebox("ProgressBar", "fill", box(GOOD, INK, 0, 0, 0));
    t->set_color("ProgressBar", "font_color", TEXT);

    t->set_stylebox("TooltipPanel", "panel", box(PANEL, EDGE, 2, 0, 6));

    t->set_stylebox("VScrollBar", "scroll", box(INK, INK, 0, 0, 0));
    t->set_stylebox("VScrollBar", "grabber", box(MUTED, MUTED, 0, 0, 0));
    t->set_stylebox("VScrollBar", "grabber_highlight", box(EDGE, EDGE, 0, 0, 0));
    t->set_stylebox("VScrollBar", "grabber_pressed", box(EDGE, EDGE, 0, 0, 0));
    _theme = t;
}

// Works on names alone and asks exists about the CJK files, so a chain can be worked out without
// opening a font. With all files present, "ko" gives the body chain: Korean smooth, Chinese
// smooth, Korean pixel, small font.
UiTheme::ScriptFonts UiTheme::script_fonts_for(std::string_view code,
                                               const std::function<bool(const std::string&)>& exists) {
    ScriptFonts out;
    // Korean first for Korean, otherwise Chinese first.
    std::vector<std::string> scripts = code == "ko" ? std::vector<std::string>{"ko", "zh"}
                                                    : std::vector<std::string>{"zh", "ko"};
    std::vector<FallbackFont> smooth;
    for (const auto& s : scripts) {
        std::string path = format(CJK_BODY_FILE, s);
        if (exists(path)) smooth.push_back({path, true, 1.0, 0});
    }
    // English has no CJK script of its own and borrows the Chinese pixel font. Another code names
    // its own file, which is left out when exists denies it.
    std::string own = code == "en" ? std::string("zh") : std::string(code);
    std::vector<FallbackFont> pixel;
    std::string pixel_path = format(CJK_PIXEL_FILE, own);
    if (exists(pixel_path)) pixel.push_back({pixel_path, false, 1.0, 0});

    // Beside the small font the smooth CJK glyphs are enlarged and spaced out, and come before the
    // pixel font. English gets the pixel font alone here.
    if (code != "en")
        for (const auto& f : smooth) out.small.push_back({f.path, true, CJK_SMALL_SCALE, CJK_SMALL_SPACING});
    out.small.insert(out.small.end(), pixel.begin(), pixel.end());

    out.body = smooth;
    out.body.insert(out.body.end(), pixel.begin(), pixel.end());
    // The small font closes the body chain without an exists check; _font_file answers this path
    // with the font loaded in _ready.
    out.body.push_back({SMALL_FONT_FILE, false, 1.0, 0});

    out.system = smooth;
    out.system.insert(out.system.end(), pixel.begin(), pixel.end());
    return out;
}

std::shared_ptr<Font> UiTheme::_font_file(const FallbackFont& f) {
    if (f.path == SMALL_FONT_FILE) return _small;
    // Smooth and crisp versions of one file are separate fonts, hence the suffix. Scale and
    // spacing stay out of the key because they are applied to the cached font afterwards.
    std::string key = f.path + (f.smooth ? "|smooth" : "|crisp");
    auto it = _loaded.find(key);
    if (it == _loaded.end()) {
        // The smooth CJK fonts may be collections: pick the face drawn for the script.
        std::string lang = contains(f.path, "_ko") ? "ko" : "zh";
        // Opened when a glyph first needs it: an English screen never reads the CJK files.
        auto font = Font::load_lazy(f.path, f.smooth ? FontOptions::light(lang) : FontOptions::crisp());
        if (!font) log_warn("theme: font %s could not be read; skipped", f.path.c_str());
        // A failed load is stored as null too, so the file is neither tried nor logged again at
        // the next language change.
        it = _loaded.emplace(key, font).first;
    }
    // An unscaled entry shares the cached font itself; a scaled one, such as 1.4 with spacing 3,
    // gets a variation built on it.
    if (!it->second || (f.scale == 1.0 && f.spacing == 0)) return it->second;
    return Font::variation(it->second, f.scale, f.spacing);
}

// Keeps the order of the chain, which is the order of preference, and drops entries whose font is
// null.
std::vector<std::shared_ptr<Font>> UiTheme::_fonts(const std::vector<FallbackFont>& chain) {
    std::vector<std::shared_ptr<Font>> out;
    for (const auto& f : chain)
        if (auto font = _font_file(f)) out.push_back(font);
    return out;
}

void UiTheme::set_script_fonts(std::string_view code) {
    // The flag, not the pointer, tells that the platform was asked, since null is a possible
    // answer. Asking once also keeps the fallback installed below from being taken for the
    // platform's default.
    if (!_system_default_taken) {
        _system_default = SystemFonts::default_font();
        _system_default_taken = true;
    }
    _script_code = std::string(code);
    _script_fonts = script_fonts_for(code, [](const std::string& p) { return file_exists(data_path(p)); });
    if (_small) _small->set_fallbacks(_fonts(_script_fonts.small));
    if (_body) _body->set_fallbacks(_fonts(_script_fonts.body));
    // Text outside the game's own fonts finds CJK glyphs too.
    if (_system_default) {
        // The chain goes on a copy, so the remembered default stays as it was and each language
        // starts from it afresh.
        auto def = _system_default->copy_with(_system_default->options());
        def->set_fallbacks(_fonts(_script_fonts.system));
        _global_fallback = def;
    } else {
        auto chain = _fonts(_script_fonts.system);
        // Without a platform default the first font of the chain stands in; an empty chain leaves
        // no global fallback.
        _global_fallback = chain.empty() ? nullptr : chain.front();
    }
    Font::set_global_fallback(_global_fallback);
}

}  // namespace vt
