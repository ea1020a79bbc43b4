// Control: the base of every interface element. A control is a canvas item with a rectangle
// (position and size in its parent's coordinates), a pivot, scale and rotation, a minimum size
// that containers respect and that propagates up through them, optional clipping of its children,
// a mouse filter (stop, pass, ignore), a focus mode, a tooltip text, theme lookups with per-control
// overrides, and the translation switch for the texts it shows. Input reaches controls through
// InputRouter, which calls _gui_input and the gui_input signal on the control under the pointer
// (or the focused one, for keys and text) and bubbles the event to parent controls until one stops it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/canvas_item.h"
#include "engine/ui/input_event.h"
#include "engine/ui/style_box.h"
#include "engine/ui/theme.h"

namespace vt {

class Font;

enum class MouseFilter { Stop, Pass, Ignore };
enum class FocusMode { None, Click, All };
// Size flags for containers: fill the space given, take a share of extra space, or sit in it.
enum SizeFlags : int { SIZE_SHRINK_BEGIN = 0, SIZE_FILL = 1, SIZE_EXPAND = 2, SIZE_SHRINK_CENTER = 4, SIZE_SHRINK_END = 8 };

class Control : public CanvasItem {
public:
    explicit Control(std::string name = "Control") : CanvasItem(std::move(name)) {}
    ~Control() override;

    // Geometry, in the parent's coordinates.
    Vec2 position() const { return _position; }
    void set_position(Vec2 p) { _position = p; }
    Vec2 size() const { return _size; }
    // Never below the combined minimum size.
    void set_size(Vec2 s);
    Rect2 rect() const { return Rect2(_position, _size); }
    void set_rect(const Rect2& r) {
        set_position(r.position);
        set_size(r.size);
    }
    Vec2 pivot_offset() const { return _pivot; }
    void set_pivot_offset(Vec2 p) { _pivot = p; }
    Vec2 scale() const { return _scale; }
    void set_scale(Vec2 s) { _scale = s; }
    double rotation() const { return _rotation; }
    void set_rotation(double r) { _rotation = r; }
    Transform2D get_transform() const override;
    Vec2 global_position() const { return get_global_transform().origin; }
    // The bounding box of the control in its layer's coordinates (the logical frame).
    Rect2 global_rect() const { return get_global_transform().xform_rect(Rect2(Vec2(), _size)); }
    // Whether a point in the control's own coordinates is inside it.
    virtual bool has_point(Vec2 local) const { return Rect2(Vec2(), _size).has_point(local); }

    // Minimum size: the larger of the custom minimum and what the control needs for its content.
    Vec2 custom_minimum_size() const { return _custom_min; }
    void set_custom_minimum_size(Vec2 s);
    Vec2 get_combined_minimum_size() const;
    // Content changed: re-measures and lets the parent container lay out again.
    void update_minimum_size();
    int size_flags_horizontal() const { return _flags_h; }
    void set_size_flags_horizontal(int f);
    int size_flags_vertical() const { return _flags_v; }
    void set_size_flags_vertical(int f);
    double stretch_ratio() const { return _stretch; }
    void set_stretch_ratio(double r);

    bool clip_contents() const { return _clip; }
    void set_clip_contents(bool on) { _clip = on; }
    bool clips_children() const override { return _clip; }
    Rect2 clip_rect() const override { return Rect2(Vec2(), _size); }
    bool is_control() const override { return true; }

    // Input.
    MouseFilter mouse_filter() const { return _filter; }
    void set_mouse_filter(MouseFilter f) { _filter = f; }
    FocusMode focus_mode() const { return _focus_mode; }
    void set_focus_mode(FocusMode m);
    bool has_focus() const { return focus_owner() == this; }
    void grab_focus();
    void release_focus();
    static Control* focus_owner();
    bool is_hovered() const { return _hovered; }
    const std::string& tooltip_text() const { return _tooltip; }
    void set_tooltip_text(std::string t) { _tooltip = std::move(t); }
    // Marks the event being handled as consumed.
    void accept_event();
    virtual void _gui_input(InputEvent& /*event*/) {}
    Signal<InputEvent&> gui_input;
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> focus_entered;
    Signal<> focus_exited;
    Signal<> resized;
    Signal<> minimum_size_changed;

    // Theme.
    void set_theme(std::shared_ptr<Theme> t) {
        _theme = std::move(t);
        _theme_changed();
    }
    const std::shared_ptr<Theme>& theme() const { return _theme; }
    // Looks items up under this type first, then under the control's own type.
    void set_theme_type_variation(std::string v) {
        _variation = std::move(v);
        _theme_changed();
    }
    virtual const char* theme_type() const { return "Control"; }
    void add_theme_stylebox_override(const std::string& name, std::shared_ptr<StyleBox> sb);
    void add_theme_color_override(const std::string& name, Color c);
    void add_theme_font_override(const std::string& name, std::shared_ptr<Font> f);
    void add_theme_font_size_override(const std::string& name, int size);
    void add_theme_constant_override(const std::string& name, int v);
    void remove_theme_color_override(const std::string& name);
    bool has_theme_color_override(std::string_view name) const { return _color_over.find(name) != _color_over.end(); }
    std::shared_ptr<StyleBox> get_theme_stylebox(std::string_view name) const;
    Color get_theme_color(std::string_view name, Color fallback = Color()) const;
    std::shared_ptr<Font> get_theme_font(std::string_view name = "font") const;
    int get_theme_font_size(std::string_view name = "font_size") const;
    int get_theme_constant(std::string_view name, int fallback = 0) const;

    // Translation of the texts this control shows (on by default).
    bool auto_translate() const { return _auto_translate; }
    void set_auto_translate(bool on);
    // text translated when auto-translation is on.
    std::string translated(std::string_view text) const;
    virtual void _translation_changed() {}

    // Rectangles on the logical frame of texts the control draws itself (not as labels), published
    // for layout checks; a control that draws text keeps them current as it draws.
    const std::vector<Rect2>& audit_rects() const { return _audit_rects; }
    void set_audit_rects(std::vector<Rect2> rects) { _audit_rects = std::move(rects); }

    // Containers lay their children out here; queue_sort() runs it (at once, never re-entrantly).
    virtual bool is_container() const { return false; }
    void queue_sort();
    // Places a child in a rectangle of this control, honouring its size flags.
    void fit_child_in_rect(Control* child, Rect2 r);

protected:
    virtual Vec2 _get_minimum_size() const { return Vec2(); }
    virtual void _sort_children() {}
    virtual void _size_changed() {}
    virtual void _theme_changed() {
        update_minimum_size();
        queue_sort();
    }
    virtual void _focus_changed() {}
    void _enter_tree() override;
    void _exit_tree() override;
    void _visibility_changed() override;

private:
    friend class InputRouter;
    template <class T, class Get>
    T _lookup(std::string_view name, Get get, T none) const;
    Control* _parent_control() const { return dynamic_cast<Control*>(parent()); }
    // A parent container re-measures itself and lays its children out again.
    void _tell_container();
    void _set_hovered(bool on);

    Vec2 _position;
    Vec2 _size;
    Vec2 _pivot;
    Vec2 _scale{1.0, 1.0};
    double _rotation = 0.0;
    Vec2 _custom_min;
    mutable Vec2 _min_cache;
    mutable bool _min_valid = false;
    int _flags_h = SIZE_FILL;
    int _flags_v = SIZE_FILL;
    double _stretch = 1.0;
    bool _clip = false;
    MouseFilter _filter = MouseFilter::Stop;
    FocusMode _focus_mode = FocusMode::None;
    bool _hovered = false;
    std::string _tooltip;
    std::vector<Rect2> _audit_rects;
    bool _auto_translate = true;
    bool _sorting = false;
    bool _sort_again = false;
    std::shared_ptr<Theme> _theme;
    std::string _variation;
    std::map<std::string, std::shared_ptr<StyleBox>, std::less<>> _style_over;
    std::map<std::string, Color, std::less<>> _color_over;
    std::map<std::string, std::shared_ptr<Font>, std::less<>> _font_over;
    std::map<std::string, int, std::less<>> _font_size_over;
    std::map<std::string, int, std::less<>> _const_over;
};

}  // namespace vt
