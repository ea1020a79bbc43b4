/*
 * Builds the battle's on-screen layer and keeps it matched to the Battle object it points at.
 * _build() creates the controls once, and refresh() then copies turn, health and card state into
 * them. The health bar and card faces read the battle again whenever they draw, while _process()
 * advances the clock behind the pulses. The banner, cut-ins and continue question are coroutines,
 * so the caller can wait for the animation or the answer. Both dialogs share one slot, the dialog
 * pointer, which also blocks card presses and a second pause while it is set.
 */
#include "battle/battle_hud.h"

#include <algorithm>
#include <cmath>

#include "battle/battle.h"
#include "battle/enemy.h"
#include "battle/unit.h"
#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/render/canvas.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/check_button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/style_box_flat.h"
#include "services/fx.h"
#include "services/game_data.h"
#include "services/layout.h"
#include "services/save_game.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "services/ui_theme.h"
#include "ui/dock.h"

namespace vt {

// Indexed through wrap6(), so the table has to keep six entries; with a different length that
// helper's modulus must change too.
const std::vector<Color> BattleHud::BOSS_BAR_COLORS{Color::hex("#e84a5f"), Color::hex("#f2a33a"),
                                                    Color::hex("#f5d547"), Color::hex("#6cc04a"),
                                                    Color::hex("#4fa3e8"), Color::hex("#a070e8")};

namespace {
// Card height has to hold the 48 px sprite from y 6, the charge strip from 58 to 70 and the bottom
// text line from 76 to 86.
constexpr double CARD_H = 92.0;
constexpr double HINT_W = 320.0;
constexpr double HINT_PAD = 8.0;
constexpr double DIALOG_BUTTON_H = 30.0;
constexpr double DIALOG_GAP = 10.0;
constexpr double TITLE_GAP = 4.0;  // between a dialog's heading and its second line

// C++ keeps the sign of the dividend in %, so a plain i % 6 could give a negative index. For -1
// this goes -1, then 5, then 5; for 6 it gives 0.
int wrap6(int i) { return ((i % 6) + 6) % 6; }

// The small flag only matters when the theme builds the label; the fallback sets just colour and
// size. The caller owns the result until add_child() takes it and hands back the plain pointer the
// HUD keeps.
std::unique_ptr<Label> make_label(const std::string& text, int size, Color color, bool small = true) {
    if (UiTheme* theme = singleton<UiTheme>()) return theme->label(text, size, color, small);
    auto l = std::make_unique<Label>(text);
    l->add_theme_color_override("font_color", color);
    l->add_theme_font_size_override("font_size", size);
    return l;
}

// A control that draws through a hook and ignores the pointer.
Control* drawn(Node* parent, Rect2 rect, std::function<void(Canvas&)> hook, const char* name) {
    // The parent owns the control. The hook may be null here: callers whose hook needs the
    // control's own pointer or size assign draw_hook once this has returned.
    Control* c = parent->make_child<Control>(name);
    c->set_rect(rect);
    c->set_mouse_filter(MouseFilter::Ignore);
    c->draw_hook = std::move(hook);
    return c;
}
}  // namespace

// The HUD has to keep processing while open_pause() holds the tree paused, because the buttons
// that end the pause are its descendants.
BattleHud::BattleHud() : CanvasLayer(LAYER, "BattleHud") { set_process_mode(ProcessMode::Always); }

// n is the number of bars left, counted from 1: bar 1 takes entry 0, bar 6 entry 5, and bar 7
// starts the colours again at entry 0.
Color BattleHud::boss_fill(int n) { return BOSS_BAR_COLORS[static_cast<size_t>(wrap6(n - 1))]; }
// Shows behind the current bar what the next one will look like: with 3 bars left the back is
// entry 1 darkened, the same entry boss_fill(2) uses. The last bar has nothing under it and gets a
// plain dark back.
Color BattleHud::boss_back(int n) {
    if (n <= 1) return Color::hex("#140c1c");
    return BOSS_BAR_COLORS[static_cast<size_t>(wrap6(n - 2))].darkened(0.45);
}
// Both limits are exclusive: exactly half health is already gold, and exactly 0.2 is already the
// bad colour.
Color BattleHud::hp_color(double f) {
    if (f > 0.5) return UiTheme::GOOD;
    if (f > 0.2) return UiTheme::GOLD;
    return UiTheme::BAD;
}

void BattleHud::_ready() { _build(); }

void BattleHud::_build() {
    // battle must be set before this runs. Without it _built stays false, and the other methods
    // that touch the controls return early on that flag instead of following unset pointers.
    if (_built || !battle) return;
    _built = true;
    Layout* layout = singleton<Layout>();
    Vec2 screen = layout ? layout->size() : Vec2(360, 640);
    double top = layout ? layout->safe_top() : 0.0;
    double margin = layout ? layout->corner_margin() : 0.0;
    const Rect2& arena = battle->arena;
    _root = make_child<Control>("HudRoot");
    _root->set_rect(Rect2(0, 0, screen.x, screen.y));
    _root->set_mouse_filter(MouseFilter::Ignore);

    Control* band = drawn(_root, Rect2(0, 0, screen.x, top + 36), nullptr, "TopBand");
    // Drawn to the band's own size: the canvas does not clip to a control's rectangle.
    band->draw_hook = [band](Canvas& c) {
        c.draw_rect(Rect2(Vec2(), band->size()), Color(0.05, 0.04, 0.08, 0.85));
        c.draw_rect(Rect2(0, band->size().y - 1, band->size().x, 1), UiTheme::INK);
    };
    battle_label = _root->add_child(make_label("", 10, UiTheme::TEXT));
    // Chinese and Korean glyphs stand taller than the pixel font's: the two lines keep clear of each other.
    battle_label->set_rect(Rect2(8, top + 2, 200, 14));
    turn_label = _root->add_child(make_label("", 8, UiTheme::MUTED));
    turn_label->set_rect(Rect2(8, top + 21, 90, 12));
    // On a 360 px wide screen the panel runs from x 120 to 308 and the pause button starts at 316,
    // which leaves 8 px between them.
    boss_panel = _root->make_child<Control>("BossPanel");
    // Clear of the battle label ("BATTLE 10/10" at size 10) on the left and the pause button.
    boss_panel->set_rect(Rect2(120, top + 4, screen.x - 172, 28));
    boss_panel->set_mouse_filter(MouseFilter::Ignore);
    // Stays hidden until refresh_boss() finds a living boss.
    boss_panel->hide();
    boss_label = boss_panel->add_child(make_label("", 8, Color::hex("#ffb0b8")));
    boss_label->set_rect(Rect2(0, 0, screen.x - 172, 12));
    boss_label->set_horizontal_alignment(HAlign::Right);
    _boss_bar = drawn(boss_panel, Rect2(0, 14, screen.x - 172, 10), nullptr, "BossBar");
    Button* pause = _root->make_child<Button>();
    pause->set_auto_translate(false);  // the pause sign, not a word
    pause->set_text("II");
    pause->set_rect(Rect2(screen.x - 44, top + 4, 36, 28));
    UiTheme::style_button(pause, UiTheme::PANEL_HI, 10);
    pause->pressed.connect(this, [this] { open_pause(); });
    hit_label = _root->add_child(make_label("", 12, UiTheme::GOLD));
    hit_label->set_rect(Rect2(screen.x - 148, top + 40, 140, 16));
    hit_label->set_horizontal_alignment(HAlign::Right);
    // The pivot sits at the middle of the label's right edge, so the pop in show_hits() grows to
    // the left and the right-aligned text keeps its distance from the screen edge.
    hit_label->set_pivot_offset(Vec2(140, 8));

    double bottom = arena.end().y;
    Dock* dock = _root->make_child<Dock>();
    dock->color = UiTheme::PANEL.darkened(0.35);
    dock->set_rect(Rect2(0, bottom, screen.x, screen.y - bottom));
    Label* tag = _root->add_child(make_label("HP", 8, UiTheme::TEXT));
    tag->set_rect(Rect2(8, bottom + 6, 24, 10));
    _hp_bar = drawn(_root, Rect2(32, bottom + 6, screen.x - 40, 9), nullptr, "HpBar");
    _hp_bar->draw_hook = [this](Canvas& c) {
        if (!battle) return;
        // The divisor is at least 1, so a team without health yet draws an empty bar instead of
        // dividing by zero.
        double f = static_cast<double>(battle->team_hp) /
                   static_cast<double>(std::max<int64_t>(battle->team_max_hp, 1));
        Vec2 s = _hp_bar->size();
        c.draw_rect(Rect2(0, 0, s.x, s.y), UiTheme::INK);
        c.draw_rect(Rect2(1, 1, (s.x - 2) * std::clamp(f, 0.0, 1.0), s.y - 2), hp_color(f));
    };
    hp_label = _root->add_child(make_label("", 8, UiTheme::TEXT));
    hp_label->set_rect(Rect2(screen.x - 158, bottom + 18, 150, 10));
    hp_label->set_horizontal_alignment(HAlign::Right);

    double x0 = 6 + margin, x1 = 354 - margin;
    // The width is always a quarter of the row, whatever the party size. With no corner margin
    // that is 348 / 4 = 87, and each card is 83 wide with 2 px free on either side.
    double w = (x1 - x0) / 4.0;
    // One card per party entry: the HUD is built before the party stands in the arena, so each card
    // reads its unit when it draws and refreshes.
    for (size_t i = 0; i < battle->party_defs.size(); ++i) {
        Button* card = _root->make_child<Button>("", "Card");
        card->set_rect(Rect2(x0 + w * static_cast<double>(i) + 2, bottom + 32, w - 4, CARD_H));
        // All three faces are transparent so that the button only takes the press; the Face child
        // does the painting and would otherwise sit on a themed box.
        card->add_theme_stylebox_override("normal", UiTheme::box(Color(0, 0, 0, 0), Color(0, 0, 0, 0), 0));
        card->add_theme_stylebox_override("hover", UiTheme::box(Color(0, 0, 0, 0), Color(0, 0, 0, 0), 0));
        card->add_theme_stylebox_override("pressed", UiTheme::box(Color(0, 0, 0, 0), Color(0, 0, 0, 0), 0));
        int slot = static_cast<int>(i);
        // Reacts as the finger goes down, not on release. The slot is captured by value because
        // the loop variable is gone by the time the press comes.
        card->button_down.connect(this, [this, slot] { _on_card_pressed(slot); });
        // A Button draws only its own face, so the card's picture is a child drawn under the labels.
        Control* face = drawn(card, Rect2(0, 0, w - 4, CARD_H), nullptr, "Face");
        face->draw_hook = [this, slot, face](Canvas& c) {
            if (!battle || slot >= static_cast<int>(battle->units.size())) return;
            BattleUnit* u = battle->units[static_cast<size_t>(slot)];
            Vec2 s = face->size();
            bool active = slot == battle->current && battle->state != Battle::State::OVER;
            Color el = GameData::element_color(u->element);
            c.draw_rect(Rect2(0, 0, s.x, s.y), UiTheme::INK);
            c.draw_rect(Rect2(2, 2, s.x - 4, s.y - 4), el.darkened(active ? 0.35 : 0.6));
            if (active) {
                // p swings between 0 and 1, so the white frame's alpha moves between 0.5 and 1 and
                // the active card is never without its outline.
                double p = 0.5 + 0.5 * std::sin(_clock * 6.0);
                c.draw_rect(Rect2(0, 0, s.x, s.y), Color(1, 1, 1, 0.5 + 0.5 * p), false, 2);
            }
            if (GameData* gd = singleton<GameData>()) {
                const TextureRegion& fr = gd->sprite_anim(u->form_id(), _clock, u->sprite_phase());
                if (fr) c.draw_texture_rect(fr, Rect2(s.x / 2 - 24, 6, 48, 48));
            }
            bool ready = u->ss_ready();
            bool armed = active && battle->is_ss_armed();
            if (ready) {
                // The same kind of pulse at a lower strength: alpha runs from 0.25 to 0.5, which
                // leaves the text above the strip readable.
                double g = 0.5 + 0.5 * std::sin(_clock * 8.0);
                c.draw_rect(Rect2(4, 58, s.x - 8, 12),
                            (armed ? Color(1, 1, 1) : UiTheme::GOLD).with_alpha(0.25 + 0.25 * g));
            }
        };
        Label* lv = card->add_child(make_label("", 6, UiTheme::TEXT));
        lv->set_auto_translate(false);
        // refresh() finds the three labels of a card by these names and skips one it cannot find,
        // so a name changed here has to change there as well, or the text silently stops updating.
        lv->set_name("LV");
        lv->set_rect(Rect2(4, 4, 40, 8));
        Label* ss = card->add_child(make_label("", 8, UiTheme::MUTED));
        ss->set_name("SS");
        ss->set_rect(Rect2(0, 60, w - 4, 10));
        ss->set_horizontal_alignment(HAlign::Center);
        Label* mv = card->add_child(make_label("", 6, UiTheme::TEXT));
        mv->set_name("Move");
        mv->set_rect(Rect2(0, 76, w - 4, 10));
        mv->set_horizontal_alignment(HAlign::Center);
        _cards.push_back(card);
    }

    _banner_strip = drawn(
        _root, Rect2(0, arena.center().y - 24, screen.x, 48),
        [](Canvas& c) { c.draw_rect(Rect2(0, 0, 360, 48), Color(0.05, 0.04, 0.08, 0.75)); }, "Banner");
    _banner_strip->hide();
    banner_label = _banner_strip->add_child(make_label("", 16, UiTheme::GOLD));
    banner_label->set_rect(Rect2(0, 14, screen.x, 20));
    banner_label->set_horizontal_alignment(HAlign::Center);
    small_banner = _root->add_child(make_label("", 8, UiTheme::TEXT));
    small_banner->set_rect(Rect2(10, arena.position.y + 10, screen.x - 20, 12));
    small_banner->set_horizontal_alignment(HAlign::Center);
    small_banner->hide();
    _hint_box = drawn(_root, Rect2(20, arena.position.y + 28, HINT_W, 30), nullptr, "Hint");
    Control* hint_box = _hint_box;
    hint_box->draw_hook = [hint_box](Canvas& c) {
        Rect2 r(Vec2(), hint_box->size());
        c.draw_rect(r, Color(0.05, 0.04, 0.08, 0.85));
        c.draw_rect(r, UiTheme::GOLD, false, 2);
    };
    _hint_box->hide();
    hint_label = _hint_box->add_child(make_label("", 8, UiTheme::TEXT));
    hint_label->set_rect(Rect2(HINT_PAD, HINT_PAD, HINT_W - 2 * HINT_PAD, 14));
    hint_label->set_autowrap(true);
    // The labels were created with empty text; this fills them before the first draw.
    refresh();
}

void BattleHud::refresh() {
    if (!_built || !battle) return;
    // wave counts from 0 and is shown from 1. The total is held at 1 or more, so a battle with no
    // count yet reads 1/1 and not 1/0.
    battle_label->set_text(format("BATTLE %d/%d", battle->wave + 1, std::max(battle->battle_count(), 1)));
    turn_label->set_text(format("TURN %d", battle->turn));
    hp_label->set_text(format("%lld / %lld", static_cast<long long>(battle->team_hp),
                              static_cast<long long>(battle->team_max_hp)));
    // Cards come from party_defs and units may not exist yet, so the loop stops at the shorter of
    // the two; the remaining cards keep their old text.
    for (size_t i = 0; i < _cards.size() && i < battle->units.size(); ++i) {
        BattleUnit* u = battle->units[i];
        bool active = static_cast<int>(i) == battle->current;
        bool armed = active && battle->is_ss_armed();
        if (auto* lv = dynamic_cast<Label*>(_cards[i]->find_child("LV", false)))
            lv->set_text(format("LV%d", u->level));
        if (auto* ss = dynamic_cast<Label*>(_cards[i]->find_child("SS", false))) {
            if (!u->ss_ready()) {
                ss->set_text(format("SS %d", u->ss_charge));
                ss->add_theme_color_override("font_color", UiTheme::MUTED);
            } else {
                ss->set_text(u->ss_is_stage2() ? "GO+" : "GO!");
                ss->add_theme_color_override("font_color", armed ? Color(1, 1, 1) : UiTheme::GOLD);
            }
        }
        if (auto* mv = dynamic_cast<Label*>(_cards[i]->find_child("Move", false))) {
            // In co-op the bottom line tells who controls the slot, which takes the place of the
            // movement type.
            if (battle->is_coop()) {
                mv->set_text(battle->player_label(battle->controller(static_cast<int>(i))));
            } else {
                mv->set_text(u->pierces() ? "PIERCE" : "BOUNCE");
            }
            mv->add_theme_color_override("font_color", GameData::element_color(u->element).lightened(0.3));
        }
    }
    refresh_boss();
}

void BattleHud::refresh_boss() {
    if (!_built || !battle) return;
    BattleEnemy* boss = nullptr;
    // There is no break, so with several living bosses the last one in the list gets the bar.
    for (auto& e : battle->enemies)
        if (e && e->is_boss && !e->dead) boss = e.get();
    if (!boss) {
        boss_panel->hide();
        return;
    }
    boss_panel->show();
    int n = boss->total_bars();
    boss_label->set_text(format("%s  x%d", to_upper(boss->shown_name()), n));
    // hp is measured against bar_max, the size of one bar, not the boss's whole health; the bars
    // left are told by the xN text and the colours.
    double f = static_cast<double>(boss->hp) / static_cast<double>(std::max<int64_t>(boss->bar_max, 1));
    Color fill = boss_fill(n), back = boss_back(n);
    // The hook holds copies of the numbers and no pointer to the enemy, so it can still draw after
    // the enemy is gone. The price is that the bar moves only when refresh_boss() runs again after
    // damage.
    _boss_bar->draw_hook = [this, f, fill, back](Canvas& c) {
        Vec2 s = _boss_bar->size();
        c.draw_rect(Rect2(0, 0, s.x, s.y), UiTheme::INK);
        c.draw_rect(Rect2(1, 1, s.x - 2, s.y - 2), back);
        c.draw_rect(Rect2(1, 1, (s.x - 2) * std::clamp(f, 0.0, 1.0), s.y - 2), fill);
    };
}

void BattleHud::show_hits(int n) {
    if (!_built || n < 2) return;
    // A serial number for the shown count, not a hit total: hide_hits() compares it to learn
    // whether a newer count has replaced its own.
    ++_hits_shown;
    hit_label->set_text(format("%d HITS!", n));
    hit_label->set_scale(Vec2(1.25, 1.25));
    auto tw = create_tween();
    // The label lives under this HUD, so a live self means l can still be used; once the HUD is
    // gone the tween step does nothing.
    NodeRef<Node> self(this);
    Label* l = hit_label;
    tw->tween_value<Vec2>(
        [self, l](const Vec2& s) {
            if (self) l->set_scale(s);
        },
        Vec2(1.25, 1.25), Vec2(1, 1), 0.12);
}

void BattleHud::hide_hits() {
    if (!_built) return;
    auto t = tree() ? tree()->create_timer(0.6) : nullptr;
    if (!t) return;
    // A later shot's counter shown meanwhile stays: only the count this wait belongs to is emptied.
    int shown = _hits_shown;
    // For example, the wait starts at serial 4 and another combo raises it to 5 within the 0.6
    // seconds: 4 no longer matches and the new text stays.
    t->timeout.connect(this, [this, shown] {
        if (shown == _hits_shown) hit_label->set_text("");
    });
}

Task<void> BattleHud::banner(std::string text, Color color, double hold) {
    if (!_built) co_return;
    banner_label->set_text(text);
    banner_label->add_theme_color_override("font_color", color);
    _banner_strip->show();
    _banner_strip->set_modulate(Color(1, 1, 1, 0));
    // Read before the tween moves the strip, because the slide starts 60 px to the left and has to
    // end here.
    Vec2 home = _banner_strip->position();
    Control* strip = _banner_strip;
    auto tw = create_tween();
    // Fade-in and slide run together, so the first step lasts as long as the longer one, 0.2
    // seconds. With a hold of 1.0 the caller waits about 0.2 + 1.0 + 0.2 = 1.4 seconds.
    tw->set_parallel();
    tw->tween_value<double>([strip](double a) { strip->set_modulate(Color(1, 1, 1, a)); }, 0.0, 1.0, 0.15);
    tw->tween_value<Vec2>([strip](const Vec2& p) { strip->set_position(p); }, home - Vec2(60, 0), home, 0.2)
        .set_trans(Trans::Back)
        .set_ease(EaseType::Out);
    // Hold, then fade: each its own step (in parallel mode a tweener after chain() joins that step).
    tw->chain().tween_interval(hold);
    tw->chain().tween_value<double>([strip](double a) { strip->set_modulate(Color(1, 1, 1, a)); }, 1.0, 0.0, 0.2);
    co_await tw->finished;
    strip->hide();
    strip->set_position(home);
}

void BattleHud::banner_small(std::string text, Color color) {
    if (!_built) return;
    small_banner->set_text(std::move(text));
    small_banner->add_theme_color_override("font_color", color.lightened(0.3));
    small_banner->show();
    small_banner->set_modulate(Color(1, 1, 1, 1));
    // One second at full strength plus the 0.3 seconds in which _process() fades it. A new message
    // simply restarts the count, so nothing has to be cancelled.
    _small_left = 1.3;
}

void BattleHud::hint(std::string text) {
    if (!_built) return;
    hint_label->set_text(text);
    if (text.empty()) {
        _hint_box->hide();
        return;
    }
    // The box grows with the wrapped lines, so a long (or translated) hint stays inside its border.
    double h = std::max(14.0, std::ceil(hint_label->text_size().y));
    // The text must be set before it is measured. A wrapped height of 30 gives a label of 304 by
    // 30 in a box of 320 by 46.
    hint_label->set_size(Vec2(HINT_W - 2 * HINT_PAD, h));
    _hint_box->set_size(Vec2(HINT_W, h + 2 * HINT_PAD));
    _hint_box->show();
}

void BattleHud::_process(double delta) {
    _clock += delta;
    // The pointer check covers frames that run before _build() has made the label.
    if (_small_left > 0.0 && small_banner) {
        _small_left -= delta;
        // Clamped to 1 until the last 0.3 seconds: 1.0 left gives full alpha, 0.15 left gives 0.5.
        small_banner->set_modulate(Color(1, 1, 1, std::clamp(_small_left / 0.3, 0.0, 1.0)));
        if (_small_left <= 0.0) small_banner->hide();
    }
}

void BattleHud::_on_card_pressed(int slot) {
    if (!battle || dialog) return;
    // Only the unit whose turn it is can be armed. Any other card answers with a notice, and only
    // when its charge is full.
    if (slot == battle->current) {
        battle->toggle_ss();
        return;
    }
    if (slot < 0 || slot >= static_cast<int>(battle->units.size())) return;
    BattleUnit* u = battle->units[static_cast<size_t>(slot)];
    if (u->ss_ready()) {
        banner_small(format("%s fires on its turn", get_str(u->form, "name")), Color::hex("#fff4b0"));
        if (Sfx* sfx = singleton<Sfx>()) sfx->play("error", 0.4);
    }
}

Task<void> BattleHud::ss_cutin(BattleUnit* u) {
    if (!_built || !u) co_return;
    const Rect2& arena = battle->arena;
    Color el = GameData::element_color(u->element);
    // Copied so that the band's hook draws from its own data and does not reach into the unit on
    // each frame.
    std::string form_id = u->form_id();
    Control* band = _root->make_child<Control>("SsCutin");
    band->set_rect(Rect2(360, arena.center().y - 60, 360, 120));
    band->set_mouse_filter(MouseFilter::Ignore);
    double* clock = &_clock;
    band->draw_hook = [el, form_id, clock](Canvas& c) {
        c.draw_rect(Rect2(0, 0, 360, 120), Color(0.04, 0.03, 0.06, 0.95));
        c.draw_rect(Rect2(0, 0, 360, 4), el);
        c.draw_rect(Rect2(0, 116, 360, 4), el);
        for (int i = 0; i < 6; ++i) {
            // x runs from -60 up to 360 and is subtracted from 360, so a streak enters beyond the
            // right edge, travels left and starts over. The i * 67 keeps the six apart: at clock 0
            // the first is at 420 and the second at 353.
            double x = std::fmod(*clock * 900.0 + i * 67.0, 420.0) - 60.0;
            c.draw_rect(Rect2(360 - x, 16 + i * 16, 40, 2), el.with_alpha(0.5));
        }
        if (GameData* gd = singleton<GameData>()) {
            auto tex = gd->sprite_for(form_id);
            if (tex) c.draw_texture_rect(TextureRegion(tex), Rect2(8, 4, 112, 112));
        }
    };
    Label* name =
        band->add_child(make_label(to_upper(get_str(u->ss, "name", "Strike Shot")), 12, el.lightened(0.4)));
    name->set_rect(Rect2(124, 44, 230, 16));
    Label* sub = band->add_child(make_label("STRIKE SHOT!", 8, UiTheme::TEXT));
    sub->set_rect(Rect2(124, 66, 230, 10));
    if (Sfx* sfx = singleton<Sfx>()) sfx->play("ss_ready", 0.8);
    auto tw = create_tween();
    tw->tween_value<double>([band](double x) { band->set_position(Vec2(x, band->position().y)); }, 360.0, 0.0,
                            0.18);
    // Without parallel mode the tweeners run one after another: in, hold, out, 0.78 seconds in all
    // before the caller goes on.
    tw->tween_interval(0.45);
    tw->tween_value<double>([band](double x) { band->set_position(Vec2(x, band->position().y)); }, 0.0,
                            -360.0, 0.15);
    co_await tw->finished;
    // Freed only after the tween has finished, since its steps use the plain band pointer.
    band->queue_free();
}

Task<void> BattleHud::boss_cutin(BattleEnemy* e, std::string attack) {
    if (!_built || !e) co_return;
    const Rect2& arena = battle->arena;
    Color el = GameData::element_color(e->element);
    Control* band = _root->make_child<Control>("BossCutin");
    band->set_rect(Rect2(360, arena.center().y - 70, 360, 140));
    band->set_mouse_filter(MouseFilter::Ignore);
    TextureRegion pic;
    if (GameData* gd = singleton<GameData>()) {
        // The picture is looked for from most to least specific: the skin's attack frame, then the
        // boss image for this shape and element, then the ordinary sprite of the form.
        if (!e->skin.empty()) pic = gd->boss_frame(e->skin, e->element, "attack", 1);
        if (!pic) {
            std::string img = format("assets/monsters/boss_%s_%s.png", get_str(e->form, "arch"), e->element);
            auto t = GameData::texture(img);
            pic = t ? TextureRegion(t) : TextureRegion(gd->sprite_for(get_str(e->form, "id")));
        }
    }
    double* clock = &_clock;
    band->draw_hook = [el, pic, clock](Canvas& c) {
        c.draw_rect(Rect2(0, 0, 360, 140), Color::hex("#3a0a12").with_alpha(0.95));
        // The shift wraps at 12 px, exactly one tooth, so the jump back to 0 cannot be seen. The
        // loop starts at -1 to fill the gap the shift opens on the left.
        double off = std::fmod(*clock * 60.0, 12.0);
        for (int i = -1; i < 32; ++i) {
            double x = i * 12.0 + off;
            Vec2 top[3] = {Vec2(x, 0), Vec2(x + 12, 0), Vec2(x + 6, 8)};
            Vec2 bot[3] = {Vec2(x, 140), Vec2(x + 12, 140), Vec2(x + 6, 132)};
            c.draw_polygon(std::span<const Vec2>(top, 3), Color::hex("#e84a5f"));
            c.draw_polygon(std::span<const Vec2>(bot, 3), Color::hex("#e84a5f"));
        }
        if (pic) {
            Vec2 s = pic.size();
            // Scales the longer side to 148 px, slightly more than the band's 140. A 64 by 32
            // picture gets k = 2.3125 and becomes 148 by 74, with its left edge at 204 and its top
            // at 33 before the tremble.
            double k = 148.0 / std::max(s.x, s.y);
            double tremble = std::sin(*clock * 40.0) * 1.5;
            c.draw_texture_rect(pic, Rect2(360 - 8 - s.x * k + tremble, 70 - s.y * k / 2, s.x * k, s.y * k));
        }
        c.draw_rect(Rect2(0, 4, 4, 132), el);
    };
    Label* boss_name = band->add_child(
        make_label(truncate_code_points(to_upper(e->shown_name()), 22), 6, Color::hex("#ffb0b8")));
    boss_name->set_rect(Rect2(12, 36, 196, 10));
    int size = 16;
    Label* atk = band->add_child(make_label(attack, size, Color::hex("#fff4b0")));
    atk->set_rect(Rect2(12, 52, 196, 24));
    // Steps through 16, 14, 12, 10 and 8 until the attack name fits its 196 px. At 8 it stops
    // regardless, so the loop always ends.
    while (size > 8 && atk->text_size().x > 196) {
        size -= 2;
        atk->add_theme_font_size_override("font_size", size);
    }
    Label* inc = band->add_child(make_label("INCOMING!", 8, UiTheme::BAD));
    inc->set_rect(Rect2(12, 84, 196, 10));
    if (Sfx* sfx = singleton<Sfx>()) sfx->play("warning", 0.7);
    if (Fx* fx = singleton<Fx>()) fx->flash(UiTheme::BAD, 0.35, 0.3);
    auto tw = create_tween();
    tw->tween_value<double>([band](double x) { band->set_position(Vec2(x, band->position().y)); }, 360.0, 0.0,
                            0.22)
        .set_trans(Trans::Back)
        .set_ease(EaseType::Out);
    tw->tween_interval(0.6);
    tw->tween_value<double>([band](double x) { band->set_position(Vec2(x, band->position().y)); }, 0.0,
                            -360.0, 0.18);
    co_await tw->finished;
    if (Fx* fx = singleton<Fx>()) fx->shake(8);
    band->queue_free();
}

// Sets up the state _dialog_button() builds on: the dialog pointer, the y of the first button and
// a choice of -1, meaning no answer yet. Buttons can therefore only be added after this call.
Control* BattleHud::_open_dialog(const std::string& title) {
    Layout* layout = singleton<Layout>();
    Vec2 screen = layout ? layout->size() : Vec2(360, 640);
    Control* dim = _root->make_child<Control>("Dialog");
    dim->set_rect(Rect2(0, 0, screen.x, screen.y));
    // Covers the whole screen and stops the pointer, so the cards and the pause button underneath
    // get no presses while a dialog is open.
    dim->set_mouse_filter(MouseFilter::Stop);
    dim->draw_hook = [screen](Canvas& c) {
        c.draw_rect(Rect2(0, 0, screen.x, screen.y), Color(0, 0, 0, 0.6));
    };
    double y = battle ? battle->arena.center().y - 90 : 200;
    Control* panel = dim->make_child<Control>("Panel");
    panel->set_rect(Rect2(40, y, 280, 60));
    panel->set_mouse_filter(MouseFilter::Ignore);
    panel->draw_hook = [panel](Canvas& c) {
        Vec2 s = panel->size();
        c.draw_rect(Rect2(Vec2(), s), UiTheme::INK);
        c.draw_rect(Rect2(2, 2, s.x - 4, s.y - 4), UiTheme::PANEL);
    };
    // The heading and what follows its first line break (the quest name, the question) are two
    // labels: a Chinese or Korean heading draws taller than the pixel font's line and would run
    // into a second line of the same label.
    std::string shown = tr(title);
    // The split comes after the translation, so the line break of the translated text counts. The
    // labels have auto-translation off because their text is already final.
    size_t nl = shown.find('\n');
    double line_y = 12;
    auto add_line = [&](const std::string& text, const char* name) {
        Label* l = panel->add_child(make_label(text, 10, UiTheme::GOLD));
        l->set_name(name);
        l->set_auto_translate(false);
        l->set_rect(Rect2(10, line_y, 260, 30));
        l->set_horizontal_alignment(HAlign::Center);
        l->set_autowrap(true);
        // What comes next starts under this one's wrapped lines (a long quest name takes more than one).
        double h = std::max(12.0, std::ceil(l->text_size().y));
        l->set_size(Vec2(260, h));
        line_y += h;
    };
    // With no line break nl is npos, and substr then returns the whole string as the title.
    add_line(shown.substr(0, nl), "Title");
    if (nl != std::string::npos) {
        line_y += TITLE_GAP;
        add_line(shown.substr(nl + 1), "Subtitle");
    }
    // Two one-line labels of the minimum height give 12 + 12 + 4 + 12 = 40, so the first button
    // starts at 60.
    _dialog_next_y = line_y + 2 * DIALOG_GAP;
    dialog = dim;
    _dialog_choice = -1;
    return panel;
}

// Looks the panel up by the name _open_dialog() gave it and returns null when no dialog is open.
// Buttons stack in call order, each moving _dialog_next_y down for the next.
template <class B>
B* BattleHud::_dialog_button(const std::string& text, Color color) {
    Control* panel = dialog ? dynamic_cast<Control*>(dialog->find_child("Panel", false)) : nullptr;
    if (!panel) return nullptr;
    B* b = panel->make_child<B>(text);
    UiTheme::style_button(b, color, 14);  // readable at arm's length on a phone
    double y = _dialog_next_y;
    // The face may need more than the usual height for its font: the next one goes under what it took.
    b->set_rect(Rect2(30, y, 220, DIALOG_BUTTON_H));
    double bottom = y + b->size().y;
    // Buttons of exactly 30 px starting at 60 end at 90 and 130, and the panel grows to 110 and
    // then 150.
    _dialog_next_y = bottom + DIALOG_GAP;
    // The panel ends 20 px under its lowest button.
    panel->set_size(Vec2(panel->size().x, std::max(panel->size().y, bottom + 20)));
    return b;
}

// Resolves to true only when the gems have really been spent, so the caller may revive the team
// without charging again.
Task<bool> BattleHud::ask_continue() {
    if (!_built) co_return false;
    _open_dialog("DEFEATED\nContinue the fight?");
    SaveGame* sg = singleton<SaveGame>();
    int64_t gems = sg ? get_int(sg->data, "gems", 0) : 0;
    Button* revive = _dialog_button<Button>(format("Revive (%d gems)", Battle::CONTINUE_GEMS), UiTheme::GOOD);
    Button* give_up = _dialog_button<Button>("Give up", UiTheme::PANEL_HI);
    // Uses the balance at opening time and only steers the button; spend_gems() below makes the
    // deciding check.
    revive->set_disabled(gems < Battle::CONTINUE_GEMS);
    revive->pressed.connect(this, [this] { _dialog_choice = 1; });
    give_up->pressed.connect(this, [this] { _dialog_choice = 0; });
    while (_dialog_choice < 0) co_await next_frame();
    bool yes = _dialog_choice == 1;
    // A battle that ended while the dialog stood open (a retreat) takes no gems.
    if (yes && battle && battle->ended()) yes = false;
    // Must stay after the ended() check: && stops at the first false, so a refused or outdated
    // answer never reaches spend_gems().
    if (yes && !(sg && sg->spend_gems(Battle::CONTINUE_GEMS))) yes = false;
    if (Sfx* sfx = singleton<Sfx>()) sfx->play("confirm", 0.6);
    dialog->queue_free();
    // Clearing the pointer is what lets card presses and the pause button work again.
    dialog = nullptr;
    co_return yes;
}

void BattleHud::open_pause() {
    // A co-op guest waiting for the host's continue may still leave.
    if (!battle || (battle->state == Battle::State::OVER && !battle->awaiting_host) || dialog) return;
    if (Sfx* sfx = singleton<Sfx>()) sfx->play("click", 0.6);
    if (tree()) tree()->set_paused(true);
    _open_dialog("PAUSED\n" + get_str(battle->quest, "name"));
    SaveGame* sg = singleton<SaveGame>();
    Button* resume = _dialog_button<Button>("Resume", UiTheme::GOOD);
    auto setting_on = [sg](const char* key) {
        // A setting that was never saved counts as on.
        return sg ? get_bool(get_map(sg->data, "settings"), key, true) : true;
    };
    // On/off switches: the track and knob tell the state, so the face keeps one look either way
    // (a toggled face would otherwise stay in its pressed-in look while on).
    auto make_switch = [this, &setting_on](const char* text, const char* key) {
        CheckButton* sw = _dialog_button<CheckButton>(text, UiTheme::PANEL_HI);
        sw->set_name(key);
        sw->add_theme_stylebox_override("pressed", sw->get_theme_stylebox("normal"));
        // Sets the starting position without the toggled signal, so merely opening the menu does
        // not write a setting.
        sw->set_pressed_no_signal(setting_on(key));
        return sw;
    };
    CheckButton* music = make_switch("Music", "music");
    CheckButton* sound = make_switch("Sound effects", "sfx");
    Button* back = _dialog_button<Button>("Retreat", UiTheme::BAD);
    // Captured by value in the button handlers, which run long after open_pause() has returned;
    // make_switch may hold a reference because it is used only inside this call.
    auto close = [this] {
        if (tree()) tree()->set_paused(false);
        if (dialog) dialog->queue_free();
        dialog = nullptr;
    };
    resume->pressed.connect(this, close);
    music->toggled.connect(this, [sg](bool on) {
        if (sg) sg->set_setting("music", Record(on));
    });
    sound->toggled.connect(this, [sg](bool on) {
        if (sg) sg->set_setting("sfx", Record(on));
    });
    back->pressed.connect(this, [this, close] {
        // The dialog goes and the tree is unpaused first, so retreat() starts in a running tree
        // with no dialog open.
        close();
        if (battle) battle->retreat();
    });
}

}  // namespace vt
