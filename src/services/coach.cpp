/*
 * Shows one tutorial or message dialog at a time over a paused game and lets callers await its
 * end. introduce() and say() wait while another dialog is showing, then _show() stores the texts,
 * _open_dialog() builds the nodes and the coroutine sleeps on the closed signal. press_button(),
 * reached from the button or the automatic timer, removes the dialog, restores the earlier pause
 * state and emits closed, which wakes both the owner and those still waiting. Lessons differ from
 * plain messages in that their keys are recorded in the save, so each is introduced once per save.
 */
#include "services/coach.h"

#include <algorithm>

#include "engine/core/args.h"
#include "engine/core/build_flags.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/render/canvas.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/style_box_flat.h"
#include "engine/ui/texture_rect.h"
#include "services/game_data.h"
#include "services/layout.h"
#include "services/save_game.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "services/ui_theme.h"

namespace vt {

const std::vector<Coach::Lesson> Coach::LESSONS = {
    // Battle: the shot.
    {"aim", "Launch!", "Drag anywhere and let go: your monster flies the opposite way. Pull further for a stronger shot.", "sword"},
    {"walls", "Ricochet", "Monsters bounce off the arena walls. Use the angles to hit enemies more than once.", "star"},
    {"element", "Element advantage", "Fire beats wood, wood beats water, water beats fire; light and dark beat each other. Hits with advantage deal 1.33x damage, hits against it only 0.66x.", "gem"},
    {"timer", "Attack countdown", "The number over an enemy counts down each turn. At 0 it attacks, so defeat the lowest counters first.", "heart"},
    {"team_hp", "Team HP", "Your whole party shares one HP bar. When it runs out, the battle is lost.", "heart"},
    {"combo", "Bump combos", "Touch an ally during your shot to fire its combo. Plan shots that bump the whole team.", "star"},
    {"speed_up", "Speed up!", "Every ally you bump speeds your shot up by 10%. Bump the whole team to cross the arena fast.", "stamina"},
    {"strike_shot", "Strike Shot ready!", "Your monster's Strike Shot is charged. Tap its portrait before you launch to unleash it.", "star"},
    {"pierce", "Pierce vs bounce", "Bouncers rebound off enemies; piercers fly straight through them. Aim each kind its own way.", "sword"},
    {"gauge", "Gauge shot", "The power gauge swings while you aim. Let go when it is full for a stronger hit.", "star"},
    {"weak_point", "Weak points", "Glowing weak points take 3x damage. Hit them to break bosses fast.", "star"},
    {"boss", "Boss battle", "A boss waits in the last wave. It hits hard, so keep your team HP up and aim for weak points.", "sword"},
    {"crit", "Critical hit", "Every hit has a 5% chance to land a critical for extra damage.", "star"},
    {"low_hp", "Low HP!", "Your team is close to defeat. Pick up hearts and defeat the enemies about to attack.", "heart"},
    {"luck_skill", "Luck skill", "At each launch a monster may trigger its luck skill: 12% of the time at luck 0, up to 30% at luck 99.", "star"},
    {"connect", "Connect skill", "Build a team that meets a monster's condition to switch on its connect skill.", "gem"},
    {"continue", "Defeated", "Your team fell. Spend 5 gems to continue the battle, or give up and try again later.", "gem"},
    // Battle: what a wave holds.
    {"damage_wall", "Damage walls", "Glowing walls hurt your monster when it bounces off them. Aim away from them.", "heart"},
    {"shield", "Shields", "A shield absorbs damage until it breaks. Keep hitting to crack it open.", "lock"},
    {"armored", "Armored enemy", "Armor cuts the damage of every hit. Bring strong hitters or the right element.", "lock"},
    {"drone", "Laser drones", "Drones fire lasers across the arena. Take them out before they shoot.", "sword"},
    {"link", "Linked enemies", "Linked enemies share their fate. Defeat all of them, or they bring each other back.", "star"},
    {"summon", "Summoner", "This enemy calls in reinforcements. Defeat it first to stop the flood.", "egg"},
    {"repel", "Repulsion burst", "This enemy pushes your monsters away when it attacks. Expect your team to scatter.", "warn"},
    {"revive", "Reviver", "This enemy brings fallen allies back. Defeat it before the others.", "egg"},
    // Battle: hazards, panels and items.
    {"gravity", "Gravity barrier", "Gravity barriers slow your shot while it is inside them. Shoot around them.", "stamina"},
    {"warp", "Warps", "Warps send your monster out of another warp. Use them to reach hidden enemies.", "gem"},
    {"mine", "Mines", "Mines explode when your monster touches them and hurt your team. Flying monsters float over them.", "chest"},
    {"hex", "Hex circles", "Hex circles curse the monster that crosses them: its combos weaken and its Strike Shot waits.", "star"},
    {"wind", "Wind", "Wind moves your active monster before each turn. Check where it lands before you aim.", "stamina"},
    {"block", "Blocks", "Blocks stand in the way. Bounce off them to reach enemies behind.", "lock"},
    {"bounce_block", "Orange obstructor", "Orange obstructors stop bouncing monsters. Piercers pass right through.", "lock"},
    {"pierce_block", "Blue obstructor", "Blue obstructors stop piercing monsters. Bouncers pass right through.", "lock"},
    {"laser_barrier", "Laser barrier", "Laser barriers block combo lasers. Bump allies whose lasers have a clear line.", "star"},
    {"speed_up_panel", "Speed panel", "Speed panels make your shot faster or slower, once per panel per shot.", "stamina"},
    {"heal_panel", "Heal panel", "Every time your monster enters a heal panel, your team HP is restored.", "heart"},
    {"heart", "Heart", "Defeated enemies may drop a heart. Touch it to heal your team.", "heart"},
    {"sword", "Sword", "Touch a sword and your monster's next shot hits harder.", "sword"},
    {"hourglass", "Hourglass", "Touch an hourglass to charge every Strike Shot of your team.", "star"},
    {"guide", "Guide", "Touch a guide to see a long aim line for your next three shots.", "star"},
    // Battle: statuses.
    {"poison", "Poison", "Poison drains 2.5% of your team HP every turn until it wears off.", "heart"},
    {"paralyze", "Paralysis", "A paralyzed monster loses its turn. The next monster in your party shoots instead.", "stamina"},
    {"hexed", "Cursed", "A cursed monster's combos hit at 30% power and its Strike Shot cannot fire until the curse ends.", "star"},
    // Screens.
    {"stamina", "Stamina", "Quests cost stamina. It refills by 1 every 3 minutes, or at once with gems.", "stamina"},
    {"box", "Monster box", "All your monsters live here. Build decks of four and pick the one to lead.", "egg"},
    {"fusion", "Power Up", "Feed monsters or items to a monster to raise its level.", "egg"},
    {"evolve", "Evolution", "At max level, a monster can evolve into a stronger form with the right materials.", "star"},
    {"runes", "Runes", "Runes add bonuses to the monster that holds them. Higher grades give more.", "gem"},
    {"sigils", "Sigils", "Sigils give your whole account lasting bonuses. Unlock them with sigil stones.", "gem"},
    {"summon_machine", "Summon", "Spend gems or tickets to summon new monsters. Rare ones are guaranteed after enough pulls.", "gem"},
    {"quests_menu", "Quests", "Pick a region and a quest. Clear story quests to open new features.", "sword"},
    {"hazard_icons", "Hazard icons", "These icons show the hazards of a quest. Hold one to read what it does.", "warn"},
    {"arena_menu", "Arena", "Test your team in the boss rush, the tower and the stadium against other players.", "sword"},
};

// The result points into the static table, so it stays valid across the waits in introduce(). An
// unknown key gives null, which introduce() takes as nothing to show.
const Coach::Lesson* Coach::lesson(std::string_view key) {
    for (const auto& l : LESSONS)
        if (key == l.key) return &l;
    return nullptr;
}

// The dialog pauses the tree itself, so this node has to keep processing during a pause.
Coach::Coach() : Node(NAME) { set_process_mode(ProcessMode::Always); }

// Clearing enabled silences introduce() only; say() does not look at it. With auto_dismiss the
// dialogs still open, but a timer presses their button.
void Coach::_ready() {
    const Args& args = user_args();
    if (args.has("--balance") || args.has_prefix("--coop-test")) enabled = false;
    // The variable starts automatic play only in developer builds, so only there does it count here.
    bool autotest_env = DEVELOPER_BUILD && !env_var("VANTARO_AUTOTEST").empty();
    if (args.has("--autotest") || autotest_env) auto_dismiss = true;
}

// Only the presence of the key counts, not its value. Without a save service nothing counts as
// seen.
bool Coach::seen(std::string_view key) const {
    auto* save = singleton<SaveGame>();
    return save && has_key(get_ref(save->data, SAVE_KEY), key);
}

// The entry is turned into an object first when it is absent or of another type, because the key
// is written into it. Saving at once keeps the mark even if the game ends right after.
void Coach::mark(std::string_view key) {
    auto* save = singleton<SaveGame>();
    if (!save) return;
    Record& marks = save->data[SAVE_KEY];
    if (!marks.is_object()) marks = Record::object();
    marks[std::string(key)] = true;
    save->save();
}

// A disabled coach returns before marking, so the lesson stays unseen and can appear in a later
// run. The key is tested again after the wait because two calls for "aim" may both pass the first
// test while another dialog is open: the first to resume marks it, and the second then finds it
// seen and ends.
Task<void> Coach::introduce(std::string key) {
    const Lesson* l = lesson(key);
    if (!enabled || !l || seen(key)) co_return;
    NodeRef<Coach> self(this);
    while (self && self->_showing) co_await self->closed;
    if (!self || self->seen(key)) co_return;
    self->mark(key);  // before the dialog: closing the game mid-lesson still counts it
    co_await self->_show(l->title, l->text, l->icon, BUTTON);
}

// Nothing is marked here, so the same message can be shown any number of times. The wait is a loop
// because one close wakes all who wait: with B and C both waiting, B may open its dialog first,
// and C then finds _showing set again and waits for the next close.
Task<void> Coach::say(std::string title, std::string text, std::string icon, std::string button) {
    NodeRef<Coach> self(this);
    while (self && self->_showing) co_await self->closed;
    if (!self) co_return;
    co_await self->_show(std::move(title), std::move(text), std::move(icon), std::move(button));
}

// Must be entered only while no dialog is showing, since it overwrites the stored texts and opens
// a new layer; introduce() and say() see to that.
Task<void> Coach::_show(std::string title, std::string text, std::string icon, std::string button) {
    _title = std::move(title);
    _text = std::move(text);
    _icon = std::move(icon);
    _button = std::move(button);
    _open_dialog();
    // Only one dialog is open at a time, so the next close is this one's.
    co_await closed;
}

// Builds the dialog from the stored texts, top to bottom: y runs down the panel as each row is
// placed, and the panel's height is known only at the end.
void Coach::_open_dialog() {
    _showing = true;
    SceneTree* t = tree();
    // Read before pausing, so that press_button() can put back what was there: a game already
    // paused stays paused after the dialog closes.
    _was_paused = t && t->paused();
    if (t) t->set_paused(true);
    // The button and timer handlers keep this number and act only while it is current. If dialog 4
    // is closed by hand and 5 opens, the timer left over from 4 does not close 5.
    uint64_t id = ++_dialog_id;

    _layer = make_child<CanvasLayer>(LAYER, "CoachLayer");
    Vec2 size = singleton<Layout>() ? singleton<Layout>()->size() : Vec2(Layout::WIDTH, Layout::MIN_HEIGHT);
    // The dim layer covers the whole screen and stops every touch to what lies beneath.
    auto* dim = _layer->make_child<ColorRect>();
    dim->set_color(Color(0, 0, 0, 0.55));
    dim->set_rect(Rect2(Vec2(), size));
    dim->set_mouse_filter(MouseFilter::Stop);

    auto* theme = singleton<UiTheme>();
    auto style = UiTheme::box(UiTheme::PANEL, UiTheme::GOLD, 3, 4, 12);
    auto* panel = _layer->make_child<Panel>();
    panel->add_theme_stylebox_override("panel", style);
    // The height of 1000 is a placeholder: only the left and top insets and the content width are
    // used from this rectangle.
    Rect2 content = style->content_rect(Rect2(0, 0, PANEL_WIDTH, 1000));
    double x = content.position.x, y = content.position.y;

    std::shared_ptr<Texture> icon_tex;
    // Three ways to name a picture: "form:" plus an id asks the game data for that form's sprite,
    // "sprite:" plus a path loads that path, and a bare name such as "sword" loads
    // assets/ui/sword.png. The offsets 5 and 7 are the lengths of the prefixes. A form icon
    // without game data leaves the texture null.
    if (starts_with(_icon, "form:")) {
        if (auto* gd = singleton<GameData>()) icon_tex = gd->sprite_for(_icon.substr(5));
    } else if (starts_with(_icon, "sprite:")) {
        icon_tex = load_texture(_icon.substr(7));
    } else {
        icon_tex = load_texture(format("assets/ui/%s.png", _icon));
    }
    auto* icon = panel->make_child<TextureRect>(TextureRegion(icon_tex));
    icon->set_expand(false);
    icon->set_stretch_mode(StretchMode::KeepAspectCentered);
    icon->set_rect(Rect2(x, y, ICON_SIZE, ICON_SIZE));
    icon->set_mouse_filter(MouseFilter::Ignore);

    // A missing theme service falls back to a plain label, so the dialog still opens and can be
    // closed.
    auto title = theme ? theme->label(_title, 8, UiTheme::GOLD, true) : std::make_unique<Label>(_title);
    title->set_uppercase(true);
    title->set_autowrap(true);
    title->set_vertical_alignment(VAlign::Center);
    title->set_rect(Rect2(x + ICON_SIZE + 8, y, content.size.x - ICON_SIZE - 8, ICON_SIZE));
    title->set_mouse_filter(MouseFilter::Ignore);
    panel->add_child(std::move(title));
    y += ICON_SIZE + 8;

    auto text = theme ? theme->label(_text, 16) : std::make_unique<Label>(_text);
    text->set_autowrap(true);
    // The width has to be set before the text is measured, because the wrapped height depends on
    // it. The height of 20 is provisional.
    text->set_size(Vec2(TEXT_WIDTH, 20));
    text->set_position(Vec2(x, y));
    text->set_mouse_filter(MouseFilter::Ignore);
    Label* text_label = panel->add_child(std::move(text));
    // The measured height places everything below: a text 60 high moves the button down by 60 + 12
    // = 72, and an empty one still takes 20.
    double text_h = std::max(20.0, text_label->text_size().y);
    text_label->set_size(Vec2(TEXT_WIDTH, text_h));
    y += text_h + 12;

    auto* button = panel->make_child<Button>(_button);
    UiTheme::style_button(button, UiTheme::GOOD, 16);
    button->set_rect(Rect2(x, y, TEXT_WIDTH, BUTTON_HEIGHT));
    NodeRef<Coach> self(this);
    // Holding a NodeRef instead of the bare pointer lets the handler notice that the coach is
    // gone.
    button->pressed.connect(this, [self, id] {
        if (self && self->_showing && self->_dialog_id == id) self->press_button();
    });
    y += BUTTON_HEIGHT;

    // y started below the top inset and so already includes it; only the bottom margin and border
    // are still to be added.
    double height = y + style->content_margin(SIDE_BOTTOM) + style->border_width(SIDE_BOTTOM);
    // The top edge hangs from the middle of the screen whatever the height, so a longer text grows
    // the panel downward. Rounding down keeps the edge on a whole unit: a screen 1281 high gives
    // 640, not 640.5.
    double top = std::floor(size.y / 2) - PANEL_ABOVE_MIDDLE;
    panel->set_rect(Rect2((size.x - PANEL_WIDTH) / 2, top, PANEL_WIDTH, height));
    // Pops in about its centre.
    panel->set_pivot_offset(Vec2(PANEL_WIDTH / 2, height / 2));
    panel->set_scale(Vec2(0.85, 0.85));
    _panel = panel;
    // The panel can be closed before the 0.15 second tween ends, so the step tests a reference.
    // The Back curve carries the scale a little past 1.0 before it settles there.
    NodeRef<Panel> ref(panel);
    auto tw = panel->create_tween();
    tw->tween_value<double>([ref](double k) {
        if (ref) ref->set_scale(Vec2(k, k));
    }, 0.85, 1.0, 0.15).set_trans(Trans::Back).set_ease(EaseType::Out);
    if (auto* sfx = singleton<Sfx>()) sfx->play("open", 0.7);

    // Goes through press_button() like a real press, so the pause state and the waiting callers
    // are handled the same way. Without a tree there is no timer and the dialog waits for a press.
    if (auto_dismiss && t) {
        auto timer = t->create_timer(AUTO_DISMISS_SECONDS, TimerMode{true, true});
        timer->timeout.connect(this, [self, id] {
            if (self && self->_showing && self->_dialog_id == id) self->press_button();
        });
    }
}

// A call with no dialog open does nothing, so a second press cannot restore the pause state or
// emit closed twice.
void Coach::press_button() {
    if (!_showing) return;
    if (auto* sfx = singleton<Sfx>()) sfx->play("confirm", 0.6);
    if (_layer) {
        // Freed at the frame's end: the press may come from inside the dialog's own handler.
        _layer->hide();
        _layer->queue_free();
        // Cleared at once although the node lives until the frame ends, because a waiting caller
        // may open the next dialog, with its own layer, as soon as closed is emitted.
        _layer = nullptr;
        _panel = nullptr;
    }
    // The order matters: the pause state is restored and _showing cleared before the signal. A
    // waiter woken while _showing was still set would go back to waiting for another close, and
    // one that opened its dialog before the restore would have its own pause undone.
    if (SceneTree* t = tree()) t->set_paused(_was_paused);
    _showing = false;
    closed.emit();
}

}  // namespace vt
