/*
 * Keeps controls at or above their minimum size, passes changes of that minimum up through
 * containers, and handles keyboard focus and theme lookup. A change in content enters at
 * update_minimum_size(), which measures again, grows the control if needed and tells a container
 * parent, which does the same and then sorts its children. Sorting sets the children's sizes,
 * which can change a minimum again, so queue_sort() guards against re-entry and repeats a limited
 * number of times.
 */
#include "engine/ui/control.h"

#include <algorithm>

#include "engine/scene/scene_tree.h"
#include "engine/text/font.h"
#include "engine/ui/input_router.h"
#include "engine/ui/translation.h"

namespace vt {

// One focus owner serves all controls; has_focus() on a control depends on grab_focus() and
// release_focus() keeping this current.
static NodeRef<Control> g_focus;

Control::~Control() {
    if (g_focus.get() == this) g_focus = NodeRef<Control>();
}

// Rotation and scale act around the pivot. With pivot x 10 and scale 2, local x 10 stays at
// position + 10 while local x 0 moves to position - 10.
Transform2D Control::get_transform() const {
    Transform2D t = Transform2D::make(_position + _pivot, _rotation, _scale);
    if (_pivot == Vec2()) return t;
    return t * Transform2D::translation(-_pivot);
}

void Control::set_size(Vec2 s) {
    Vec2 min = get_combined_minimum_size();
    s.x = std::max(s.x, min.x);
    s.y = std::max(s.y, min.y);
    // The early return also ends the recursion between resizing and measuring. Below it the size
    // is stored before the hook and the signal, so both see the new value.
    if (s == _size) return;
    _size = s;
    _size_changed();
    resized.emit();
    if (is_container()) queue_sort();
}

void Control::set_custom_minimum_size(Vec2 s) {
    if (s == _custom_min) return;
    _custom_min = s;
    update_minimum_size();
}

Vec2 Control::get_combined_minimum_size() const {
    // The cache holds until update_minimum_size() or entering the tree clears it, so a subclass
    // must call update_minimum_size() whenever its _get_minimum_size() would give another result.
    if (!_min_valid) {
        Vec2 own = _get_minimum_size();
        _min_cache = Vec2(std::max(own.x, _custom_min.x), std::max(own.y, _custom_min.y));
        _min_valid = true;
    }
    return _min_cache;
}

void Control::update_minimum_size() {
    // Without a valid cache, -1 differs from a measured minimum of zero or more, so the
    // measurement counts as a change and is announced.
    Vec2 before = _min_valid ? _min_cache : Vec2(-1, -1);
    _min_valid = false;
    Vec2 now = get_combined_minimum_size();
    if (now == before) return;
    if (_size.x < now.x || _size.y < now.y) set_size(_size);  // grows to the new minimum
    minimum_size_changed.emit();
    _tell_container();
}

void Control::_tell_container() {
    Control* p = _parent_control();
    // The chain stops at a parent that is not a container, since its size does not depend on its
    // children here.
    if (!p || !p->is_container()) return;
    // The parent takes on its new minimum before sorting, so the children are placed in the grown
    // size.
    p->update_minimum_size();
    p->queue_sort();
}

void Control::set_size_flags_horizontal(int f) {
    // Flags decide how a slot is filled and do not enter the minimum, so sorting is enough.
    _flags_h = f;
    if (Control* p = _parent_control(); p && p->is_container()) p->queue_sort();
}
void Control::set_size_flags_vertical(int f) {
    _flags_v = f;
    if (Control* p = _parent_control(); p && p->is_container()) p->queue_sort();
}
void Control::set_stretch_ratio(double r) {
    // Zero and negative ratios become 1, which lets BoxContainer take a ratio sum of 0 to mean
    // that no child expands.
    _stretch = r > 0 ? r : 1.0;
    if (Control* p = _parent_control(); p && p->is_container()) p->queue_sort();
}

void Control::queue_sort() {
    if (!is_container()) return;
    // A child resized by _sort_children() can call back into here. The request is only noted, and
    // the loop below runs another round instead of nesting; after four rounds it stops even if
    // sizes still change.
    if (_sorting) {
        _sort_again = true;
        return;
    }
    _sorting = true;
    for (int round = 0; round < 4; ++round) {  // a child's new size may change its minimum once more
        _sort_again = false;
        _sort_children();
        if (!_sort_again) break;
    }
    _sorting = false;
}

void Control::fit_child_in_rect(Control* child, Rect2 r) {
    Vec2 min = child->get_combined_minimum_size();
    Rect2 out = r;
    auto axis = [](int flags, double pos, double avail, double want, double& p, double& s) {
        // SIZE_FILL wins over the shrink flags. Otherwise the child gets its minimum: 21 wanted
        // out of 50, centred, starts at floor(14.5) = 14.
        if (flags & SIZE_FILL) {
            p = pos;
            s = avail;
            return;
        }
        s = want;
        if (flags & SIZE_SHRINK_CENTER) p = pos + std::floor((avail - want) * 0.5);
        else if (flags & SIZE_SHRINK_END) p = pos + avail - want;
        else p = pos;
    };
    axis(child->_flags_h, r.position.x, r.size.x, min.x, out.position.x, out.size.x);
    axis(child->_flags_v, r.position.y, r.size.y, min.y, out.position.y, out.size.y);
    child->set_position(out.position);
    child->set_size(out.size);
}

void Control::_enter_tree() {
    // The parent chain supplies themes, so a minimum measured outside the tree may rest on other
    // fonts or margins.
    _min_valid = false;
    _tell_container();
    if (is_container()) queue_sort();
}

void Control::_exit_tree() {
    if (has_focus()) release_focus();
    if (Control* p = _parent_control(); p && p->is_container()) {
        // The child is still listed while it leaves; lay out once it is gone.
        NodeRef<Control> ref(p);
        // The parent may be gone when the deferred call runs, so it is held by a NodeRef and
        // checked then.
        p->call_deferred([ref] {
            if (Control* c = ref.get()) {
                c->update_minimum_size();
                c->queue_sort();
            }
        });
    }
}

void Control::_visibility_changed() {
    if (!is_visible() && has_focus()) release_focus();
    // Hidden children drop out of a box's measurement, so showing or hiding one must reach the
    // container.
    _tell_container();
}

void Control::set_focus_mode(FocusMode m) {
    _focus_mode = m;
    if (m == FocusMode::None && has_focus()) release_focus();
}

Control* Control::focus_owner() { return g_focus.get(); }

void Control::grab_focus() {
    if (_focus_mode == FocusMode::None || !is_inside_tree()) return;
    Control* old = g_focus.get();
    if (old == this) return;
    // Focus moves before anyone is told, so handlers of focus_exited on the old owner already find
    // the new one in focus_owner().
    g_focus = NodeRef<Control>(this);
    if (old) {
        old->_focus_changed();
        old->focus_exited.emit();
    }
    _focus_changed();
    focus_entered.emit();
}

void Control::release_focus() {
    if (g_focus.get() != this) return;
    g_focus = NodeRef<Control>();
    _focus_changed();
    focus_exited.emit();
}

void Control::accept_event() { InputRouter::accept_current(); }

void Control::_set_hovered(bool on) {
    if (on == _hovered) return;
    _hovered = on;
    if (on) mouse_entered.emit();
    else mouse_exited.emit();
}

void Control::set_auto_translate(bool on) {
    if (on == _auto_translate) return;
    _auto_translate = on;
    // The hook lets a subclass rebuild the text it shows; Button translates again and measures.
    _translation_changed();
}

std::string Control::translated(std::string_view text) const { return _auto_translate ? tr(text) : std::string(text); }

void Control::add_theme_stylebox_override(const std::string& name, std::shared_ptr<StyleBox> sb) {
    _style_over[name] = std::move(sb);
    _theme_changed();
}
// Unlike the other overrides, colours do not call _theme_changed(): they are read afresh on each
// get_theme_color() call.
void Control::add_theme_color_override(const std::string& name, Color c) { _color_over[name] = c; }
void Control::remove_theme_color_override(const std::string& name) { _color_over.erase(name); }
void Control::add_theme_font_override(const std::string& name, std::shared_ptr<Font> f) {
    _font_over[name] = std::move(f);
    _theme_changed();
}
void Control::add_theme_font_size_override(const std::string& name, int size) {
    _font_size_over[name] = size;
    _theme_changed();
}
void Control::add_theme_constant_override(const std::string& name, int v) {
    _const_over[name] = v;
    _theme_changed();
}

// Own themes up the control chain, then the project theme, then the engine's defaults; in each,
// the type variation first, then the control's type.
template <class T, class Get>
T Control::_lookup(std::string_view name, Get get, T none) const {
    std::string_view base = theme_type();
    auto in_theme = [&](const Theme& th, T& out) {
        if (!_variation.empty())
            if (auto v = get(th, _variation, name)) {
                out = *v;
                return true;
            }
        if (auto v = get(th, base, name)) {
            out = *v;
            return true;
        }
        return false;
    };
    T out = none;
    // Each theme is tried completely before the next, so a plain type entry in a near theme beats
    // a variation entry in one farther up.
    for (const Control* c = this; c; c = c->_parent_control())
        if (c->_theme && in_theme(*c->_theme, out)) return out;
    if (Theme::project() && in_theme(*Theme::project(), out)) return out;
    // The result can be ignored: if the defaults have no entry either, out still holds none.
    in_theme(Theme::fallback(), out);
    return out;
}

std::shared_ptr<StyleBox> Control::get_theme_stylebox(std::string_view name) const {
    if (auto it = _style_over.find(name); it != _style_over.end()) return it->second;
    auto get = [](const Theme& t, std::string_view type, std::string_view n) -> std::optional<std::shared_ptr<StyleBox>> {
        auto sb = t.stylebox(type, n);
        return sb ? std::optional(sb) : std::nullopt;
    };
    auto sb = _lookup<std::shared_ptr<StyleBox>>(name, get, nullptr);
    if (!sb) {
        // When no theme has the box, one shared empty box is returned in place of null, so Button
        // can measure and draw with an unknown style name.
        static std::shared_ptr<StyleBox> empty = StyleBoxEmpty::make();
        return empty;
    }
    return sb;
}

Color Control::get_theme_color(std::string_view name, Color fallback) const {
    if (auto it = _color_over.find(name); it != _color_over.end()) return it->second;
    auto get = [](const Theme& t, std::string_view type, std::string_view n) { return t.color(type, n); };
    return _lookup<Color>(name, get, fallback);
}

std::shared_ptr<Font> Control::get_theme_font(std::string_view name) const {
    // A null font override counts as not set and the search goes on.
    if (auto it = _font_over.find(name); it != _font_over.end() && it->second) return it->second;
    auto get = [](const Theme& t, std::string_view type, std::string_view n) -> std::optional<std::shared_ptr<Font>> {
        auto f = t.font(type, n);
        return f ? std::optional(f) : std::nullopt;
    };
    if (auto f = _lookup<std::shared_ptr<Font>>(name, get, nullptr)) return f;
    // Default fonts come second: a named entry found anywhere, even in the engine's defaults, wins
    // over the default font of a nearer theme.
    for (const Control* c = this; c; c = c->_parent_control())
        if (c->_theme && c->_theme->default_font()) return c->_theme->default_font();
    if (Theme::project() && Theme::project()->default_font()) return Theme::project()->default_font();
    return Theme::fallback().default_font();
}

int Control::get_theme_font_size(std::string_view name) const {
    if (auto it = _font_size_over.find(name); it != _font_size_over.end()) return it->second;
    auto get = [](const Theme& t, std::string_view type, std::string_view n) { return t.font_size(type, n); };
    // -1 stands for no entry. A theme entry of 0 or less is passed over in the same way, whereas
    // an override is returned as it is.
    int s = _lookup<int>(name, get, -1);
    if (s > 0) return s;
    for (const Control* c = this; c; c = c->_parent_control())
        if (c->_theme && c->_theme->default_font_size()) return *c->_theme->default_font_size();
    if (Theme::project() && Theme::project()->default_font_size()) return *Theme::project()->default_font_size();
    return Theme::fallback().default_font_size().value_or(16);
}

int Control::get_theme_constant(std::string_view name, int fallback) const {
    // An override of 0 is a real value and is returned; the caller's fallback applies only when no
    // theme has the constant.
    if (auto it = _const_over.find(name); it != _const_over.end()) return it->second;
    auto get = [](const Theme& t, std::string_view type, std::string_view n) { return t.constant(type, n); };
    return _lookup<int>(name, get, fallback);
}

}  // namespace vt
