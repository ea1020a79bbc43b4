/*
 * Stores theme items in maps keyed by type and name, and answers a miss with null or nullopt so
 * that a caller can try another theme. Two shared themes live here as well: a replaceable project
 * theme that starts empty, and a fallback built once, on first use, from a few base colours and
 * the flat helper.
 */
#include "engine/ui/theme.h"

#include "engine/text/font.h"
#include "engine/ui/style_box_flat.h"

namespace vt {

// Searches with a pair of views, which works without building strings because KeyLess is
// transparent. The result points into the map, so it is good only while that entry exists.
template <class M>
static auto find_in(const M& m, std::string_view type, std::string_view name) -> const typename M::mapped_type* {
    auto it = m.find(std::pair<std::string_view, std::string_view>(type, name));
    return it == m.end() ? nullptr : &it->second;
}

std::shared_ptr<StyleBox> Theme::stylebox(std::string_view type, std::string_view name) const {
    auto* v = find_in(_styles, type, name);
    // A style box stored as null reads the same as a missing one.
    return v ? *v : nullptr;
}
std::optional<Color> Theme::color(std::string_view type, std::string_view name) const {
    auto* v = find_in(_colors, type, name);
    return v ? std::optional<Color>(*v) : std::nullopt;
}
std::shared_ptr<Font> Theme::font(std::string_view type, std::string_view name) const {
    auto* v = find_in(_fonts, type, name);
    return v ? *v : nullptr;
}
std::optional<int> Theme::font_size(std::string_view type, std::string_view name) const {
    auto* v = find_in(_font_sizes, type, name);
    return v ? std::optional<int>(*v) : std::nullopt;
}
// The optional keeps a stored 0 apart from a missing entry.
std::optional<int> Theme::constant(std::string_view type, std::string_view name) const {
    auto* v = find_in(_constants, type, name);
    return v ? std::optional<int>(*v) : std::nullopt;
}

// A function-local static, so the slot holds a theme whichever of project and set_project runs
// first.
static std::shared_ptr<Theme>& project_slot() {
    static std::shared_ptr<Theme> t = std::make_shared<Theme>();
    return t;
}
const std::shared_ptr<Theme>& Theme::project() { return project_slot(); }
// Null puts a new empty theme in the slot, so the pointer from project() is never null. That
// function returns a reference to the slot: a kept reference sees the new theme, while a copied
// pointer holds on to the old one.
void Theme::set_project(std::shared_ptr<Theme> theme) { project_slot() = theme ? std::move(theme) : std::make_shared<Theme>(); }

// Makes a separate box per call, so changing one style leaves the others alone. The margin is
// stored explicitly, so a margin of 0 with a border of 1 stays 0 instead of defaulting to the
// border width.
static std::shared_ptr<StyleBoxFlat> flat(Color bg, Color border, int width, double margin) {
    auto sb = StyleBoxFlat::make();
    sb->set_bg_color(bg);
    sb->set_border_color(border);
    sb->set_border_width_all(width);
    sb->set_content_margin_all(margin);
    return sb;
}

static Theme make_fallback() {
    Theme t;
    const Color text(0.95, 0.95, 0.95), dim(0.55, 0.55, 0.6), dark(0.1, 0.1, 0.12), mid(0.25, 0.27, 0.33);
    t.set_default_font_size(16);
    t.set_default_font(Font::load("assets/fonts/PixelifySans.ttf", FontOptions::crisp()));
    t.set_color("Label", "font_color", text);
    t.set_color("Label", "font_outline_color", Color(0, 0, 0, 1));
    t.set_stylebox("Button", "normal", flat(mid, dark, 2, 6));
    // The four drawn states share border width and margin, so a button's content rectangle and
    // least size hold still as its state changes.
    t.set_stylebox("Button", "hover", flat(mid.lightened(0.12), dark, 2, 6));
    t.set_stylebox("Button", "pressed", flat(mid.darkened(0.15), dark, 2, 6));
    t.set_stylebox("Button", "disabled", flat(mid.darkened(0.45), dark, 2, 6));
    // An empty box rather than no entry: the lookup succeeds with a style that draws nothing.
    t.set_stylebox("Button", "focus", StyleBoxEmpty::make());
    for (const char* n : {"font_color", "font_pressed_color", "font_focus_color", "font_hover_pressed_color"})
        t.set_color("Button", n, text);
    t.set_color("Button", "font_hover_color", Color(1, 1, 1));
    t.set_color("Button", "font_disabled_color", dim);
    t.set_color("Button", "font_outline_color", Color(0, 0, 0, 1));
    t.set_constant("Button", "h_separation", 4);
    t.set_stylebox("Panel", "panel", flat(mid, dark, 2, 8));
    t.set_stylebox("PanelContainer", "panel", flat(mid, dark, 2, 8));
    t.set_stylebox("ProgressBar", "background", flat(dark, dark, 1, 0));
    // With a width of 0, the border colour passed here is never drawn.
    t.set_stylebox("ProgressBar", "fill", flat(Color(0.42, 0.75, 0.29), dark, 0, 0));
    t.set_color("ProgressBar", "font_color", text);
    t.set_stylebox("HSlider", "slider", flat(dark, dark, 0, 0));
    t.set_stylebox("HSlider", "grabber_area", flat(Color(0.42, 0.75, 0.29), dark, 0, 0));
    t.set_stylebox("HSlider", "grabber", flat(text, dark, 1, 0));
    t.set_constant("HSlider", "track_height", 6);
    t.set_constant("HSlider", "grabber_width", 10);
    t.set_color("CheckButton", "switch_on_color", Color(0.42, 0.75, 0.29));
    t.set_color("CheckButton", "switch_off_color", dark);
    t.set_color("CheckButton", "knob_color", text);
    t.set_constant("CheckButton", "switch_width", 36);
    t.set_constant("CheckButton", "switch_height", 18);
    t.set_stylebox("LineEdit", "normal", flat(dark, mid, 2, 6));
    // Only the border colour differs from normal, so gaining focus does not shift the text area.
    t.set_stylebox("LineEdit", "focus", flat(dark, text, 2, 6));
    t.set_stylebox("LineEdit", "read_only", flat(dark.darkened(0.3), mid, 2, 6));
    t.set_color("LineEdit", "font_color", text);
    t.set_color("LineEdit", "font_placeholder_color", text.with_alpha(0.5));
    t.set_color("LineEdit", "caret_color", text);
    t.set_constant("VBoxContainer", "separation", 4);
    t.set_constant("HBoxContainer", "separation", 4);
    t.set_stylebox("TooltipPanel", "panel", flat(mid, text, 2, 6));
    t.set_color("TooltipLabel", "font_color", text);
    t.set_stylebox("VScrollBar", "scroll", flat(dark, dark, 0, 0));
    t.set_stylebox("VScrollBar", "grabber", flat(dim, dim, 0, 0));
    // The highlight and pressed looks are equal but need an entry each, since lookup goes by exact
    // name.
    t.set_stylebox("VScrollBar", "grabber_highlight", flat(text, text, 0, 0));
    t.set_stylebox("VScrollBar", "grabber_pressed", flat(text, text, 0, 0));
    t.set_constant("VScrollBar", "width", 6);
    return t;
}

// The theme is never deleted, so the reference stays valid until the process ends.
const Theme& Theme::fallback() {
    static Theme* t = new Theme(make_fallback());  // fonts outlive static destruction order
    return *t;
}

}  // namespace vt
