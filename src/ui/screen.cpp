/*
 * The base the game's screens build on. _ready fits the screen to the safe area, lays the
 * backdrop, calls the derived class's build() and then covers everything with a short-lived input
 * guard. The rest is a kit for build() to use: labels, buttons, top bar, tabs, toasts, questions,
 * an info card, submit fields and the swipe back from the left edge. The screen stands T below the
 * top of the display, so its own y = 0 is the safe top and full covers start at -T. Child nodes
 * are remembered as NodeRefs and tested at each use, since they can be freed at any time.
 */
#include "ui/screen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/translation.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/platform/os.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/text/font.h"
#include "engine/text/text_layout.h"
#include "engine/ui/base_button.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/panel.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/style_box_flat.h"
#include "engine/ui/texture_rect.h"
#include "services/coach.h"
#include "services/game_data.h"
#include "services/layout.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "ui/backdrop.h"
#include "ui/keyboard_bar.h"
#include "ui/touch_scroll.h"

namespace vt {

namespace {

// Lets the handlers below that capture nothing play a sound by a short name.
void play(std::string_view sound, double volume) { Screen::sound(sound, volume); }

// Without a theme the label still gets its colour, but size and small have no effect. The caller
// owns the label until add_child takes it.
std::unique_ptr<Label> make_label(const std::string& text, int size, Color color, bool small) {
    if (auto* theme = singleton<UiTheme>()) return theme->label(text, size, color, small);
    auto l = std::make_unique<Label>(text);
    l->add_theme_color_override("font_color", color);
    return l;
}

// A label of the screen kit, its text translated or shown as given.
Label* kit_label(Control* parent, const std::string& text, Rect2 r, int size, Color color, bool small, bool wrap,
                 bool translate) {
    // Untranslated text is set after auto-translation has been switched off; the label is made
    // empty first so that the given text is never taken for a key.
    auto l = make_label(translate ? text : "", size, color, small);
    if (!translate) {
        l->set_auto_translate(false);
        l->set_text(text);
    }
    l->set_mouse_filter(MouseFilter::Ignore);
    l->set_autowrap(wrap);
    if (small && wrap) l->add_theme_constant_override("line_spacing", Screen::SMALL_LINE_GAP);
    l->set_rect(r);
    // The parent takes ownership; the returned pointer is good as long as the label stays in the
    // tree, so anything kept for later belongs in a NodeRef.
    return parent->add_child(std::move(l));
}

}  // namespace

Screen::Screen(std::string name) : Control(std::move(name)) {}

void Screen::sound(std::string_view name, double volume) {
    if (auto* sfx = singleton<Sfx>()) sfx->play(name, volume);
}

// For fixed texts that serve as translation keys, such as "Drops".
Label* Screen::add_label(Control* parent, const std::string& text, Rect2 r, int size, Color color, bool small, bool wrap) {
    return kit_label(parent, text, r, size, color, small, wrap, true);
}

// For names, numbers and text that has been through tr() already, which must appear exactly as
// given.
Label* Screen::add_text(Control* parent, const std::string& text, Rect2 r, int size, Color color, bool small, bool wrap) {
    return kit_label(parent, text, r, size, color, small, wrap, false);
}

// The picture is fitted into the rectangle without distortion, and it ignores touches so that a
// tap reaches what lies beneath.
TextureRect* Screen::add_icon(Control* parent, const TextureRegion& tex, Rect2 r) {
    auto* ic = parent->make_child<TextureRect>(tex);
    ic->set_expand(true);
    ic->set_stretch_mode(StretchMode::KeepAspectCentered);
    ic->set_rect(r);
    ic->set_mouse_filter(MouseFilter::Ignore);
    return ic;
}
Screen::~Screen() = default;

// The name is the file name without its ending: "coin" loads assets/ui/coin.png from the data
// path.
TextureRegion Screen::icon(const std::string& name) {
    return TextureRegion(GameData::texture(data_path(format("assets/ui/%s.png", name))));
}

// The whole display in the screen's own coordinates. With T = 30 it starts at y = -30, so a cover
// of this size also hides the strip above the safe area. Without Layout the smallest design size
// is used.
Rect2 Screen::display_rect() const {
    Vec2 size = singleton<Layout>() ? singleton<Layout>()->size() : Vec2(Layout::WIDTH, Layout::MIN_HEIGHT);
    return Rect2(Vec2(0, -T), size);
}

// Swallows touches meant for the page and is noted in _dims, which is how modal_open() knows that
// something is in front. Children placed on it count from the top of the display, T higher than
// the screen's own origin.
Control* Screen::add_dim(double opacity, int z) {
    auto* dim = make_child<ColorRect>(Color(0, 0, 0, opacity), "Dim");
    dim->set_rect(display_rect());
    dim->set_z_index(z);
    dim->set_mouse_filter(MouseFilter::Stop);
    _dims.emplace_back(dim);
    return dim;
}

// Shortens part alone until the composed text fits, so whatever compose puts after it stays
// readable: "Dragonling" with a level behind it can become "Drago… Lv5". The search relies on a
// longer part never giving a narrower text. If even an empty part is too wide, that text is
// returned all the same.
std::string Screen::fit_keeping_tail(const std::function<std::string(const std::string&)>& compose,
                                     const std::string& part, const std::shared_ptr<Font>& font, int size,
                                     double width) {
    std::string whole = compose(part);
    // Nothing can be measured without a font, so the text is returned uncut.
    if (!font) return whole;
    TextLayout measure;
    measure.set_font(font);
    measure.set_size(size);
    auto fits = [&](const std::string& s) {
        measure.set_text(s);
        return measure.size().x <= width;
    };
    if (fits(whole)) return whole;
    // The single ellipsis character is used if the font, or the one it resolves to for that
    // character, can draw it; otherwise three dots are.
    const char* mark = font->resolve(0x2026)->has_glyph(0x2026) ? "\u2026" : "...";
    // Split into characters rather than bytes, so that a cut never lands inside a Chinese or
    // accented letter.
    std::vector<std::string> chars = utf8_chars(part);
    // Spaces at the cut are dropped so that the mark touches the last letter: a cut to "Red "
    // reads "Red…".
    auto cut = [&](size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s += chars[i];
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return compose(s + mark);
    };
    size_t lo = 0, hi = chars.size();  // the longest cut that fits, by halves
    while (lo < hi) {
        // Rounded up on purpose. With lo = 3 and hi = 4, rounding down would give 3 again and, if
        // that fits, the loop would never end.
        size_t m = (lo + hi + 1) / 2;
        if (fits(cut(m))) lo = m;
        else hi = m - 1;
    }
    return cut(lo);
}

// A reward text is a list such as "A, B" whose pieces are the translation keys, so it is taken
// apart, translated piece by piece and joined again. Empty pieces are dropped.
std::string Screen::shown_reward(const std::string& text) {
    std::vector<std::string> parts;
    for (const auto& p : split(text, ", "))
        if (!p.empty()) parts.push_back(tr(p));
    return join(parts, ", ");
}

// A dim already queued for deletion no longer counts, so the page is free again in the same frame
// in which its pop-up was closed. Entries whose node is gone read as null and are passed over.
bool Screen::modal_open() const {
    for (const auto& d : _dims)
        if (Control* c = d.get(); c && !c->is_queued_for_deletion()) return true;
    return false;
}

// The order matters: T, H and mid have to be set before build() places anything by them, the
// backdrop is added first to lie beneath the page, and the guard comes last.
void Screen::_ready() {
    if (auto* layout = singleton<Layout>()) {
        T = layout->safe_top();
        H = layout->safe_height();
    }
    // Half of the height beyond 640, for centring: H = 740 gives 50 and H = 640 gives 0.
    mid = std::floor((H - 640.0) * 0.5);
    set_rect(Rect2(0, T, Layout::WIDTH, H));

    auto* backdrop = make_child<Backdrop>();
    backdrop->set_rect(display_rect());

    build();

    // Spending or earning anything that makes SaveGame emit changed updates the top bar at once.
    if (auto* save = singleton<SaveGame>()) save->changed.connect(this, [this] { refresh_top(); });

    // The guard swallows the tap that opened this screen and any in its first moments, at every
    // game speed and while paused: its timer counts real time and runs through pauses.
    auto* guard = make_child<Control>("InputGuard");
    guard->set_rect(display_rect());
    // Above everything the kit puts up: toasts at 30, questions at 40 and the info card at 50.
    guard->set_z_index(100);
    guard->set_mouse_filter(MouseFilter::Stop);
    _guard = NodeRef<Control>(guard);
    if (tree()) {
        auto timer = tree()->create_timer(GUARD_SECONDS, TimerMode{true, true});
        // The handler holds a reference that turns null if the guard has gone before the timer
        // fires.
        timer->timeout.connect(guard, [g = _guard] {
            if (Control* c = g.get()) c->queue_free();
        });
    }
}

void Screen::_process(double /*delta*/) {
    // A second way to update besides the changed signal, so a value that moves without one still
    // shows within REFRESH_EVERY frames.
    if (tree() && tree()->frame_count() % REFRESH_EVERY == 0) refresh_top();
    if (KeyboardBar* bar = _kb_bar.get()) {
        // Null when nothing has the focus or when the focused control is not a text field.
        LineEdit* field = dynamic_cast<LineEdit*>(Control::focus_owner());
        bool want = force_keyboard_bar || (Os::get().has_virtual_keyboard() && Os::get().has_touchscreen());
        // The bar serves a field of this screen that is visible and has an action bound to it; in
        // any other case it is handed null.
        bool show = want && field && is_bound(field) && field->is_visible_in_tree() && is_ancestor_of(field);
        bar->serve(show ? field : nullptr, show ? submit_label(field) : "OK");
    }
}

// Top bar --------------------------------------------------------------------------------------

Control* Screen::top_bar(bool show_back, const std::string& title) {
    // The fill reaches up through the strip above the safe area so that the bar's colour runs to
    // the display's edge, while the bar itself starts at the safe top.
    auto* fill = make_child<ColorRect>(UiTheme::INK, "TopFill");
    fill->set_rect(Rect2(0, -T, Layout::WIDTH, T + TOP_BAR_H));
    fill->set_mouse_filter(MouseFilter::Ignore);
    auto* bar = make_child<Control>("TopBar");
    bar->set_rect(Rect2(0, 0, Layout::WIDTH, TOP_BAR_H));
    bar->set_mouse_filter(MouseFilter::Stop);  // taps on the bar go nowhere
    // A thin lighter line under the bar, so it reads as a shelf over the screen.
    auto* rule = bar->make_child<ColorRect>(UiTheme::PANEL_HI, "Rule");
    rule->set_rect(Rect2(0, TOP_BAR_H - 2, Layout::WIDTH, 2));
    rule->set_mouse_filter(MouseFilter::Ignore);

    double x = 6;
    if (show_back) {
        Button* back = button("<", UiTheme::PANEL_HI, 12, bar);
        back->set_name("Back");
        back->set_rect(Rect2(x, 5, 30, 30));
        back->pressed.connect(this, [this] {
            play("back", 0.6);
            // The arguments may name the screen to return to; a missing or empty name leads home.
            std::string to = get_str(*args, "back", "home");
            if (main) main->go_to(to.empty() ? "home" : to);
        });
        // Having this button is also what switches on the edge swipe in _input, which presses it.
        _back_btn = NodeRef<Button>(back);
        x += 36;
    }
    // Forget the labels of an earlier bar, so refresh_top does not go on writing to them.
    _top_labels.clear();
    _top_exp.reset();
    // A titled bar has no rank box; refresh_top then finds no "rank" label and leaves that part
    // out.
    if (!title.empty()) {
        auto l = make_label(title, 8, UiTheme::GOLD, true);
        l->set_name("Title");
        l->set_rect(Rect2(x + 2, 0, 146 - x, TOP_BAR_H - 2));
        l->set_vertical_alignment(VAlign::Center);
        l->set_clip_text(true);
        l->set_mouse_filter(MouseFilter::Ignore);
        bar->add_child(std::move(l));
    } else {
        auto* box = bar->make_child<Panel>("RankBox");
        box->add_theme_stylebox_override("panel", UiTheme::box(UiTheme::PANEL, UiTheme::INK, 2, 0, 4));
        // The right edge stays at 146 either way: the box is 140 wide without the back button and
        // 104 with it.
        box->set_rect(Rect2(x, 6, 146 - x, 28));
        box->set_mouse_filter(MouseFilter::Ignore);
        auto rank = make_label("RANK 1", 8, UiTheme::GOLD, true);
        rank->set_auto_translate(false);  // filled in translated form by refresh_top
        rank->set_rect(Rect2(6, 5, 146 - x - 12, 14));  // room above for a taller Chinese or Korean glyph
        rank->set_mouse_filter(MouseFilter::Ignore);
        _top_labels["rank"] = NodeRef<Label>(box->add_child(std::move(rank)));
        auto* exp = box->make_child<ProgressBar>("Exp");
        exp->set_show_percentage(false);
        exp->set_rect(Rect2(6, 21, 146 - x - 12, 4));
        exp->add_theme_stylebox_override("background", UiTheme::box(UiTheme::INK, UiTheme::INK, 0, 0, 0));
        exp->add_theme_stylebox_override("fill", UiTheme::box(UiTheme::GEM, UiTheme::GEM, 0, 0, 0));
        exp->set_mouse_filter(MouseFilter::Ignore);
        _top_exp = NodeRef<ProgressBar>(exp);
    }

    // The counters stand side by side: stamina ends at 228 and gems start at 232, gems end at 290
    // and coins start at 294, and coins end at 356. The key serves as the icon's name and as the
    // label's key in _top_labels.
    struct Counter {
        const char* key;
        double x, w;
        Color color;
    };
    const Counter counters[] = {{"stamina", 148, 80, UiTheme::GOOD}, {"gem", 232, 58, UiTheme::GEM},
                                {"coin", 294, 62, UiTheme::GOLD}};
    for (const auto& c : counters) {
        auto* box = bar->make_child<Panel>(format("Counter_%s", c.key));
        box->add_theme_stylebox_override("panel", UiTheme::box(UiTheme::PANEL, UiTheme::INK, 2, 0, 4));
        box->set_rect(Rect2(c.x, 8, c.w, 24));
        box->set_mouse_filter(MouseFilter::Ignore);
        auto* ic = box->make_child<TextureRect>(icon(c.key));
        ic->set_expand(true);
        ic->set_stretch_mode(StretchMode::KeepAspectCentered);
        ic->set_rect(Rect2(3, 3, 18, 18));
        ic->set_mouse_filter(MouseFilter::Ignore);
        auto value = make_label("0", 16, UiTheme::TEXT, false);
        value->set_auto_translate(false);
        value->set_rect(Rect2(22, 0, c.w - 27, 24));
        value->set_horizontal_alignment(HAlign::Right);
        value->set_vertical_alignment(VAlign::Center);
        value->set_mouse_filter(MouseFilter::Ignore);
        _top_labels[std::string(c.key) == "coin" ? "coin" : c.key] = NodeRef<Label>(box->add_child(std::move(value)));
        // The stamina counter is the one that answers taps; the others ignore touches.
        if (std::string(c.key) == "stamina") {
            box->set_mouse_filter(MouseFilter::Stop);
            _stamina_box = NodeRef<Control>(box);
            box->gui_input.connect(this, [this](InputEvent& e) {
                if (e.is_release()) toggle_stamina_info();
            });
        }
    }
    // Replaces the placeholder texts now if the screen is already in the tree; otherwise the call
    // returns without effect and a later refresh fills them.
    refresh_top();
    return bar;
}

// Null for a key the bar does not have and for a label that has been freed, so callers test one
// thing for both.
Label* Screen::top_label(const std::string& key) const {
    auto it = _top_labels.find(key);
    return it == _top_labels.end() ? nullptr : it->second.get();
}

// Cheap to call at any time: outside the tree or without a save it does nothing, and each label
// that is missing is skipped.
void Screen::refresh_top() {
    if (!is_inside_tree()) return;
    auto* save = singleton<SaveGame>();
    if (!save) return;
    if (Label* rank = top_label("rank")) {
        int64_t r = save->rank();
        rank->set_text(format(tr("RANK %d"), static_cast<int>(r)));
        if (ProgressBar* exp = _top_exp.get()) {
            // At least 1, so the progress bar never gets an empty range, even if no EXP is needed
            // for the next rank.
            exp->set_max(static_cast<double>(std::max<int64_t>(1, SaveGame::exp_to_next(r))));
            exp->set_value(static_cast<double>(get_int(save->data, "rank_exp", 0)));
        }
    }
    if (Label* st = top_label("stamina"))
        st->set_text(format("%d/%d", static_cast<int>(save->stamina()), save->max_stamina()));
    if (Label* gem = top_label("gem")) gem->set_text(_short(get_int(save->data, "gems", 0)));
    if (Label* coin = top_label("coin")) coin->set_text(_short(get_int(save->data, "gold", 0)));
    // An open stamina pop-up is kept in step with the counter.
    if (_stamina_pop) _update_stamina_info();
}

// Keeps big numbers within the narrow counters: 9999 stays as it is, 12345 becomes "12K" because
// the division drops the rest, and 2500000 becomes "2.5M".
std::string Screen::_short(int64_t n) {
    if (n >= 1000000) return format("%.1fM", static_cast<double>(n) / 1000000.0);
    if (n >= 10000) return format("%dK", static_cast<int>(n / 1000));
    return std::to_string(n);
}

// Widgets --------------------------------------------------------------------------------------

Button* Screen::button(const std::string& text, Color color, int font_size, Control* parent) {
    // Without a parent the button becomes a child of the screen itself.
    auto* b = (parent ? parent : this)->make_child<Button>(text);
    UiTheme::style_button(b, color, font_size);
    b->pressed.connect(b, [] { play("click", 0.6); });  // first, before any handler of the screen
    return b;
}

// The button is created empty and gets its text after auto-translation is off, as kit_label does,
// so player names or ready translations are not looked up again.
Button* Screen::plain_button(const std::string& text, Color color, int font_size, Control* parent) {
    Button* b = button("", color, font_size, parent);
    b->set_auto_translate(false);
    b->set_text(text);
    return b;
}

Panel* Screen::panel(const Rect2& rect, Color color) {
    auto* p = make_child<Panel>();
    p->add_theme_stylebox_override("panel", UiTheme::box(color, UiTheme::INK, 2, 3, 8));
    p->set_rect(rect);
    return p;
}

// The height follows the wrapped text, at least one line of 14, plus 16 for the margins. Toasts
// share one fixed place, so callers with several have to space them in time.
void Screen::toast(const std::string& text, Color color) {
    auto* box = make_child<PanelContainer>("Toast");
    box->add_theme_stylebox_override("panel", UiTheme::box(UiTheme::INK, UiTheme::EDGE, 2, 0, 8));
    box->set_z_index(30);
    box->set_mouse_filter(MouseFilter::Ignore);
    auto l = make_label(text, 8, color, true);
    l->set_autowrap(true);
    l->set_horizontal_alignment(HAlign::Center);
    l->set_custom_minimum_size(Vec2(284, 0));
    l->set_mouse_filter(MouseFilter::Ignore);
    Label* label = box->add_child(std::move(l));
    double h = std::max(14.0, label->text_size().y) + 16;
    box->set_rect(Rect2(30, 300, 300, h));
    // The task runs on the toast rather than on the screen, and its NodeRef tells it when the
    // toast is gone.
    box->spawn(_toast_task(NodeRef<Control>(box)));
}

// Holds the toast for 1.4 s, fades it out in 0.3 s and then frees it.
Task<> Screen::_toast_task(NodeRef<Control> box) {
    co_await wait_seconds(1.4);
    // The toast may have been removed during the wait, and create_tween needs a living node.
    if (!box) co_return;
    auto tw = box->create_tween();
    tw->tween_value<double>([box](const double& a) {
        if (Control* c = box.get()) c->set_modulate(Color(1, 1, 1, a));
    }, 1.0, 0.0, 0.3);
    co_await tw->finished;
    if (Control* c = box.get()) c->queue_free();
}

// Asks a question over a dim and returns the index of the option pressed. If the dim disappears
// before a press, or there are no options, the answer is 0, so the first option doubles as the
// answer when nobody chose.
Task<int> Screen::confirm(std::string text, std::vector<Option> options) {
    Control* dim = add_dim(0.6, 40);
    NodeRef<Control> dim_ref(dim);
    auto* box = dim->make_child<Panel>("ConfirmBox");
    box->add_theme_stylebox_override("panel", UiTheme::box(UiTheme::PANEL, UiTheme::GOLD, 2, 3, 12));
    auto l = make_label(text, 16, UiTheme::TEXT, false);
    l->set_autowrap(true);
    l->set_horizontal_alignment(HAlign::Center);
    l->set_size(Vec2(264, 20));
    l->set_position(Vec2(12, 14));
    l->set_mouse_filter(MouseFilter::Ignore);
    Label* label = box->add_child(std::move(l));
    // From here y is where the next button goes. A text of one line gives 14 + 20 + 14 = 48, and
    // taking off the two gaps of 14 gives the label's height back.
    double y = 14 + std::max(20.0, label->text_size().y) + 14;
    label->set_size(Vec2(264, y - 28));
    // Shared with the handlers, which belong to the buttons and not to this coroutine; -1 means no
    // answer yet.
    auto chosen = std::make_shared<int>(-1);
    for (size_t i = 0; i < options.size(); ++i) {
        Button* b = button(options[i].label, options[i].color, 16, box);
        b->set_name(format("Option%d", static_cast<int>(i)));
        b->set_rect(Rect2(12, y, 264, 40));
        // The first press counts; a second one in the same frame cannot change the answer.
        b->pressed.connect(b, [chosen, i] {
            if (*chosen < 0) *chosen = static_cast<int>(i);
        });
        y += 40 + 10;
    }
    double h = y + 4;
    Rect2 d = display_rect();
    // Centred within the dim, whose origin is the display's corner, so no T is needed. One line of
    // text and two options give y = 148 and a box 152 high.
    box->set_rect(Rect2((d.size.x - 288) * 0.5, (d.size.y - h) * 0.5, 288, h));
    if (options.empty()) *chosen = 0;  // nothing to press: answer at once rather than hang
    while (*chosen < 0 && dim_ref) co_await next_frame();
    if (Control* c = dim_ref.get()) c->queue_free();
    co_return std::max(0, *chosen);
}

std::map<std::string, Button*> Screen::gated_tabs(const std::vector<Tab>& tabs, const Rect2& first_row,
                                                  PickHandler pick, int rows) {
    // Tabs whose feature is not visible yet are left out, and visible but closed ones are shown
    // with a lock. The returned map holds the buttons made, so a caller must expect a key to be
    // missing.
    std::map<std::string, Button*> out;
    auto* progress = singleton<Progress>();
    // These pointers lead into the caller's vector and are used during this call; the handlers
    // further down copy the strings they need.
    std::vector<const Tab*> kept;
    for (const auto& t : tabs)
        if (t.gate.empty() || (progress && progress->feature_visible(t.gate))) kept.push_back(&t);
    if (kept.empty()) return out;  // nothing to lay out
    rows = std::max(1, rows);
    // Rounded up so that no tab is left over: 5 tabs in 2 rows give 3 in a row, then 2. With a row
    // 340 wide each tab is (340 - 4) / 3 = 112.
    int per_row = static_cast<int>((kept.size() + static_cast<size_t>(rows) - 1) / static_cast<size_t>(rows));
    double w = (first_row.size.x - (per_row - 1) * 2.0) / per_row;
    // One handler shared by all the tabs, which also keeps it alive as long as any of their
    // buttons.
    auto shared_pick = std::make_shared<PickHandler>(std::move(pick));
    for (size_t i = 0; i < kept.size(); ++i) {
        const Tab& t = *kept[i];
        bool open = t.gate.empty() || (progress && progress->feature_open(t.gate));
        Button* b = button(t.label, open ? UiTheme::PANEL_HI : UiTheme::PANEL, 8);
        b->set_name(format("Tab_%s", t.key));
        if (auto* theme = singleton<UiTheme>()) b->add_theme_font_override("font", theme->font_small());
        b->set_clip_text(true);
        int col = static_cast<int>(i) % per_row, row = static_cast<int>(i) / per_row;
        b->set_rect(Rect2(first_row.position.x + col * (w + 2), first_row.position.y + row * (first_row.size.y + 4), w,
                          first_row.size.y));
        std::string key = t.key, gate = t.gate;
        // A locked tab never reaches the pick handler; a tap tells what opens it, with the text
        // read when the tabs were built.
        if (!open) {
            b->set_icon(icon("lock"));
            std::string lock = progress ? progress->feature_lock_text(gate) : "";
            b->set_tooltip_text(lock);
            b->pressed.connect(this, [this, lock] { toast(lock, UiTheme::BAD); });
        } else {
            if (!gate.empty() && progress && progress->feature_new(gate)) {
                auto* badge = b->make_child<PanelContainer>("New");
                badge->add_theme_stylebox_override("panel", UiTheme::box(UiTheme::BAD, UiTheme::INK, 1, 0, 2));
                badge->set_mouse_filter(MouseFilter::Ignore);
                auto nl = make_label("NEW", 8, Color(1, 1, 1), true);
                nl->set_mouse_filter(MouseFilter::Ignore);
                badge->add_child(std::move(nl));
                // Placed by the badge's own width so that it sticks out 2 beyond the tab's right
                // edge and 6 above it.
                badge->set_position(Vec2(w - badge->get_combined_minimum_size().x + 2, -6));
                badge->set_size(badge->get_combined_minimum_size());
                _new_badges[key] = NodeRef<Control>(badge);
            }
            // The feature is marked as seen and its badge removed before the pick runs, because
            // the pick may lead away from this screen.
            b->pressed.connect(this, [this, key, gate, shared_pick] {
                if (!gate.empty()) {
                    if (auto* p = singleton<Progress>()) p->mark_feature_seen(gate);
                    auto it = _new_badges.find(key);
                    if (it != _new_badges.end()) {
                        if (Control* badge = it->second.get()) badge->queue_free();
                        _new_badges.erase(it);
                    }
                }
                if (*shared_pick) (*shared_pick)(key);
            });
        }
        out[key] = b;
    }
    return out;
}

// Info card ------------------------------------------------------------------------------------

void Screen::show_info(const std::string& title, const std::string& text, Vec2 point, Color accent) {
    // One card at a time: the old one goes before the new one is made.
    hide_info();
    auto* card = make_child<PanelContainer>("InfoCard");
    card->add_theme_stylebox_override("panel", UiTheme::box(UiTheme::INK, accent, 2, 3, 8));
    card->set_z_index(50);
    card->set_mouse_filter(MouseFilter::Ignore);  // the hold goes on reaching the element beneath
    auto* column = card->make_child<Control>("Column");
    column->set_mouse_filter(MouseFilter::Ignore);
    auto t = make_label(title, 8, accent, true);
    t->set_uppercase(true);
    t->set_mouse_filter(MouseFilter::Ignore);
    t->set_rect(Rect2(0, 0, 236, 12));
    Label* tl = column->add_child(std::move(t));
    auto body = make_label(text, 16, UiTheme::TEXT, false);
    body->set_autowrap(true);
    body->set_mouse_filter(MouseFilter::Ignore);
    body->set_rect(Rect2(0, 18, 236, 20));
    Label* bl = column->add_child(std::move(body));
    // The title takes the first 18, then comes the body as high as its wrapped text: 44 of text
    // makes the column 62 high.
    double h = 18 + std::max(20.0, bl->text_size().y);
    bl->set_size(Vec2(236, h - 18));
    (void)tl;
    // The labels are placed by hand, so the column has to state its size for the container around
    // it to fit.
    column->set_custom_minimum_size(Vec2(236, h));
    card->set_size(card->get_combined_minimum_size());
    card->hide();  // shown once placed
    _info_card = NodeRef<Control>(card);
    spawn(_show_info_task(_info_card, point));
}

// Waits a frame before reading the card's size, then puts the card over the point that was touched
// and shows it.
Task<> Screen::_show_info_task(NodeRef<Control> card, Vec2 point) {
    co_await next_frame();
    Control* c = card.get();
    if (!c || c->is_queued_for_deletion()) co_return;  // removed before its first frame
    Vec2 size = c->size();
    // The point is given in global coordinates and the card is placed in the screen's own.
    Vec2 local = point - global_position();
    // Centred on the point but kept 6 from either side of the 360 wide page. The inner max keeps
    // the upper bound from falling below the lower one, which std::clamp does not allow. A card
    // 252 wide may stand between 6 and 102, so a touch at x = 10 puts it at 6.
    double x = std::clamp(local.x - size.x * 0.5, 6.0, std::max(6.0, 354.0 - size.x));
    double above = local.y - 14 - size.y;
    // Above the finger if the card fits under the display's top edge, otherwise 24 below the
    // point.
    double y = above >= -T ? above : local.y + 24;
    c->set_position(Vec2(x, y));
    c->show();
    play("select", 0.4);
}

// Forgets the card at once, while the node itself is only queued; a _show_info_task still waiting
// notices this and ends without showing it.
void Screen::hide_info() {
    if (Control* c = _info_card.get()) c->queue_free();
    _info_card.reset();
}

// Submit bindings ------------------------------------------------------------------------------

bool Screen::is_bound(LineEdit* field) const {
    // A binding without an action does not count, so the keyboard bar is not offered for a field
    // that has nothing to submit.
    for (const auto& b : _bindings)
        if (b.field.get() == field && b.action) return true;
    return false;
}

std::string Screen::submit_label(LineEdit* field) const {
    for (const auto& b : _bindings)
        if (b.field.get() == field) return b.label;
    return "";
}

void Screen::bind_submit(LineEdit* field, std::function<void()> action, const std::string& label) {
    if (!field) return;
    // A field has one binding: the new one replaces the old, and those whose field has been freed
    // are cleared out on the way.
    std::erase_if(_bindings, [field](const Binding& b) { return !b.field || b.field.get() == field; });
    _bindings.push_back(Binding{NodeRef<LineEdit>(field), std::move(action), label.empty() ? "OK" : label});
    NodeRef<LineEdit> ref(field);
    // The signal goes through submit_field, which looks the action up at that moment, so the
    // binding in force when the player submits is the one that runs.
    field->text_submitted.connect(this, [this, ref](const std::string&) { submit_field(ref.get()); });
    // The bar is made with the first binding, so a screen without submit fields has none.
    if (!_kb_bar) {
        auto* bar = make_child<KeyboardBar>(this);
        _kb_bar = NodeRef<KeyboardBar>(bar);
    }
}

// Runs the field's action after giving up the focus and closing the keyboard, so whatever the
// action opens is not covered by it.
void Screen::submit_field(LineEdit* field) {
    if (!field) return;
    for (const auto& b : _bindings) {
        if (b.field.get() != field || !b.action) continue;
        auto action = b.action;  // the action may rebind or free the field
        field->release_focus();
        Os::get().hide_virtual_keyboard();
        action();
        // Leave at once: the action may have changed _bindings, and going on with the loop would
        // use a stale iterator.
        return;
    }
}

// Edge swipe -----------------------------------------------------------------------------------

void Screen::_input(InputEvent& e) {
    // Follows one finger through three steps: a press near the left edge sets _edge, enough
    // sideways movement sets _swiping, and the release decides between going back and sliding
    // home.
    if (!e.is_pointer()) return;
    auto* coach = singleton<Coach>();
    // A sheet, question or pop-up of the screen's own is answered first: no going back behind it.
    bool enabled = _back_btn && is_visible_in_tree() && !(coach && coach->is_showing()) && tree() && !tree()->paused() &&
                   !modal_open();
    // If a pop-up or the coach appears in mid-swipe, the screen slides back and the gesture is
    // forgotten.
    if (!enabled) {
        if (_swiping) _end_swipe_slide();
        _edge = _swiping = false;
        return;
    }
    if (e.is_press()) {
        // The press is noted but not marked as handled, so an ordinary tap at the edge still
        // reaches the control there.
        _edge = e.position.x <= EDGE;
        _edge_start = e.position;
        _swiping = false;
        return;
    }
    if (e.is_motion() && _edge) {
        Vec2 d = e.position - _edge_start;
        if (!_swiping) {
            // More than 12 to the right and more sideways than up or down starts the swipe: (14,
            // 5) does, while (5, 14) gives the gesture up so that a list can scroll.
            if (d.x > 12 && std::fabs(d.y) < d.x) {
                _swiping = true;
                // The control under the finger took the press already; without cancelling it, it
                // would fire on release.
                TouchScroll::cancel_presses_at(tree(), _edge_start);
                auto chevron = make_label("<", 16, UiTheme::GOLD, false);
                chevron->set_auto_translate(false);
                chevron->set_rect(Rect2(-18, H * 0.5 - 12, 16, 24));
                chevron->set_mouse_filter(MouseFilter::Ignore);
                chevron->set_modulate(Color(1, 1, 1, 0.2));
                _chevron = NodeRef<Label>(add_child(std::move(chevron)));
            } else if (std::fabs(d.y) > 12) {
                _edge = false;
            }
            return;
        }
        // The page follows at 0.6 of the finger's way and stops at 160: a pull of 100 moves it by
        // 60.
        set_position(Vec2(std::clamp(0.6 * d.x, 0.0, 160.0), T));
        // The chevron grows solid as the finger nears BACK_AT, showing when letting go will lead
        // back.
        if (Label* c = _chevron.get()) c->set_modulate(Color(1, 1, 1, std::clamp(d.x / BACK_AT, 0.2, 1.0)));
        e.handled = true;
        return;
    }
    if (e.is_release() && _edge) {
        _edge = false;
        if (!_swiping) return;
        _swiping = false;
        // Lets handlers that ask TouchScroll::release_was_drag() see that this release was no tap.
        TouchScroll::mark_drag_release();
        if (e.position.x - _edge_start.x >= BACK_AT) {
            // Goes through the button's own signal, so the swipe sounds and leads exactly as a tap
            // on it does.
            if (Button* back = _back_btn.get()) back->pressed.emit();
        } else {
            _end_swipe_slide();
        }
    }
}

// Removes the chevron and lets the page glide in 0.15 s from wherever it stands back to x = 0,
// with y held at T throughout.
void Screen::_end_swipe_slide() {
    if (Label* c = _chevron.get()) c->queue_free();
    _chevron.reset();
    auto tw = create_tween();
    tw->tween_value<double>([this](const double& x) { set_position(Vec2(x, T)); }, position().x, 0.0, 0.15)
        .set_trans(Trans::Quad)
        .set_ease(EaseType::Out);
}

}  // namespace vt
