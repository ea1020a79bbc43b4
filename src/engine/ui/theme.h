// Theme: the look of controls by type ("Button", "Label", ...) and item name ("normal",
// "font_color", "separation"): style boxes, colours, fonts, font sizes and constants, plus a default
// font and size. A control looks an item up in its own overrides, then in the themes of its control
// ancestors, then in the project theme (Theme::project(), which the game's theme service fills at
// start-up), and last in the engine's built-in defaults, so controls always draw something sane.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/ui/style_box.h"

namespace vt {

class Font;

class Theme {
public:
    void set_stylebox(const std::string& type, const std::string& name, std::shared_ptr<StyleBox> sb) {
        _styles[{type, name}] = std::move(sb);
    }
    void set_color(const std::string& type, const std::string& name, Color c) { _colors[{type, name}] = c; }
    void set_font(const std::string& type, const std::string& name, std::shared_ptr<Font> f) { _fonts[{type, name}] = std::move(f); }
    void set_font_size(const std::string& type, const std::string& name, int s) { _font_sizes[{type, name}] = s; }
    void set_constant(const std::string& type, const std::string& name, int v) { _constants[{type, name}] = v; }
    void set_default_font(std::shared_ptr<Font> f) { _default_font = std::move(f); }
    void set_default_font_size(int s) { _default_font_size = s; }

    // Lookups take views so that drawing never builds strings.
    std::shared_ptr<StyleBox> stylebox(std::string_view type, std::string_view name) const;
    std::optional<Color> color(std::string_view type, std::string_view name) const;
    std::shared_ptr<Font> font(std::string_view type, std::string_view name) const;
    std::optional<int> font_size(std::string_view type, std::string_view name) const;
    std::optional<int> constant(std::string_view type, std::string_view name) const;
    const std::shared_ptr<Font>& default_font() const { return _default_font; }
    std::optional<int> default_font_size() const { return _default_font_size; }

    // The theme applied to the whole interface (empty until the game fills it).
    static const std::shared_ptr<Theme>& project();
    static void set_project(std::shared_ptr<Theme> theme);
    // The engine's own defaults, the last place every lookup goes.
    static const Theme& fallback();

private:
    using Key = std::pair<std::string, std::string>;
    // Orders stored keys and (type, name) views alike.
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            std::string_view a1 = a.first, a2 = a.second, b1 = b.first, b2 = b.second;
            return a1 < b1 || (a1 == b1 && a2 < b2);
        }
    };
    std::map<Key, std::shared_ptr<StyleBox>, KeyLess> _styles;
    std::map<Key, Color, KeyLess> _colors;
    std::map<Key, std::shared_ptr<Font>, KeyLess> _fonts;
    std::map<Key, int, KeyLess> _font_sizes;
    std::map<Key, int, KeyLess> _constants;
    std::shared_ptr<Font> _default_font;
    std::optional<int> _default_font_size;
};

}  // namespace vt
