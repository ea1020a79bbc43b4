/*
 * Runs the first-run flow as a chain of steps that share one layer. Each step empties the layer
 * through _clear, records its name in `_step`, then builds its own controls, whose handlers call
 * the next step. Controls needed later are held as NodeRefs, because the step that made them may
 * be gone by the time they are asked for. The name goes to the save as soon as it is submitted;
 * the monster, deck and onboarded flag are written together once a starter is confirmed. The last
 * stretch runs as a task of the coach, not of this screen.
 */
#include "ui/onboard_screen.h"

#include <cmath>

#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/scene/tween.h"
#include "services/coach.h"
#include "services/fx.h"
#include "services/lang.h"
#include "services/save_game.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "ui/monster_parade.h"

namespace vt {

// Builds the layer before any step, since each step clears and fills it. Without a Lang service
// the flow opens on the language step, as it does when no language was chosen.
void OnboardScreen::build() {
    if (auto* sfx = singleton<Sfx>()) sfx->bgm("title");
    auto* layer = make_child<Control>("Steps");
    layer->set_rect(Rect2(0, 0, 360, H));
    layer->set_mouse_filter(MouseFilter::Ignore);
    _layer = NodeRef<Control>(layer);
    auto* lang = singleton<Lang>();
    if (lang && lang->chosen()) _welcome();
    else _lang_step();
}

StarterCard* OnboardScreen::card(int i) const {
    return i >= 0 && i < static_cast<int>(_cards.size()) ? _cards[static_cast<size_t>(i)].get() : nullptr;
}

// The children are queued for freeing, not deleted on the spot, because a step often changes from
// inside the handler of a button in this very layer. Resetting the refs makes detail(),
// go_button() and name_field() answer null until a step builds them again. `_pick` is left alone
// here; _starter_step resets it.
void OnboardScreen::_clear() {
    if (Control* layer = _layer.get())
        for (const auto& c : layer->children()) c->queue_free();
    _cards.clear();
    _detail.reset();
    _go.reset();
    _name.reset();
}

// The label starts 20 high and then grows to its wrapped text, so callers can place what follows
// by its size.
Label* OnboardScreen::_centred(const std::string& text, double y, int size, Color color, bool small, bool translate) {
    Rect2 r(20, y, 320, 20);
    Label* l = translate ? add_label(_layer.get(), text, r, size, color, small, true)
                         : add_text(_layer.get(), text, r, size, color, small, true);
    l->set_horizontal_alignment(HAlign::Center);
    l->set_size(Vec2(320, std::max(20.0, l->text_size().y)));
    return l;
}

void OnboardScreen::_lang_step() {
    _clear();
    _step = "lang";
    double y = 150 + mid;
    // Shown as given in three languages, since there is no chosen one to translate into yet.
    _centred("Language\n\u8bed\u8a00\n\uc5b8\uc5b4", y, 16, UiTheme::GOLD, false, false);
    y += 90;
    bool first = true;
    for (const auto& info : Lang::LANGS) {
        Button* b = plain_button(info.name, first ? UiTheme::ACCENT : UiTheme::PANEL_HI, 24, _layer.get());
        b->set_name(format("Lang_%s", info.code));
        b->set_rect(Rect2(60, y, 240, 56));
        std::string code = info.code;
        // The code is captured by value because the handler runs long after the loop ends. The
        // language is applied before _welcome, which builds its texts anew.
        b->pressed.connect(this, [this, code] {
            sound("confirm", 1.0);
            if (auto* lang = singleton<Lang>()) lang->apply(code);
            _welcome();
        });
        y += 68;
        first = false;
    }
}

void OnboardScreen::_welcome() {
    _clear();
    _step = "welcome";
    double y = 110 + mid;
    Label* logo = _centred("VANTARO", y, 24, UiTheme::ACCENT, true, false);
    logo->add_theme_constant_override("outline_size", 6);
    logo->add_theme_color_override("font_outline_color", UiTheme::INK);
    _centred("Pull back. Let go. Ricochet your monster squad to victory.", y + 44, 16, UiTheme::MUTED);
    auto* parade = _layer->make_child<MonsterParade>();
    parade->set_rect(Rect2(0, y + 120, 360, 110));
    Button* start = button("Tap to start", UiTheme::ACCENT, 24, _layer.get());
    start->set_name("Start");
    start->set_rect(Rect2(50, H - 150, 260, 64));
    // Half of 260 by 64, so the pulse scales the button about its centre.
    start->set_pivot_offset(Vec2(130, 32));
    NodeRef<Button> ref(start);
    auto pulse = start->create_tween();
    // The tween reaches the button through a NodeRef, so a tick that comes after the step was
    // cleared does nothing.
    auto set = [ref](const double& s) {
        if (Button* b = ref.get()) b->set_scale(Vec2(s, s));
    };
    pulse->tween_value<double>(set, 1.0, 1.04, 0.6).set_trans(Trans::Sine);
    pulse->tween_value<double>(set, 1.04, 1.0, 0.6).set_trans(Trans::Sine);
    pulse->set_loops();
    start->pressed.connect(this, [this] { _name_step(); });
}

void OnboardScreen::_name_step() {
    _clear();
    _step = "name";
    double y = 150 + mid;
    _centred("WHAT SHOULD WE CALL YOU?", y, 8, UiTheme::GOLD, true);
    _centred("Your Striker name shows on leaderboards and in co-op.", y + 24, 16, UiTheme::MUTED);
    auto* field = _layer->make_child<LineEdit>("Name");
    field->set_placeholder(DEFAULT_NAME);
    field->set_max_length(NAME_LIMIT);
    field->add_theme_font_size_override("font_size", 24);
    field->set_alignment(HAlign::Center);
    field->set_rect(Rect2(40, y + 80, 280, 52));
    _name = NodeRef<LineEdit>(field);
    // Submitting the field and pressing the button both lead to _submit_name.
    bind_submit(field, [this] { _submit_name(); }, "Continue");
    Button* go = button("Continue", UiTheme::ACCENT, 16, _layer.get());
    go->set_name("Continue");
    go->set_rect(Rect2(80, y + 150, 200, 52));
    go->pressed.connect(this, [this] { _submit_name(); });
    _go = NodeRef<Button>(go);
    field->grab_focus();
}

void OnboardScreen::_submit_name() {
    // The first submit moves `_step` on to "starter", so a second one arriving from the other
    // route stops here.
    if (_step != "name") return;
    std::string name = _name ? trim(_name->text()) : "";
    // A name of spaces alone is trimmed to nothing and becomes "Striker".
    if (name.empty()) name = DEFAULT_NAME;
    if (auto* save = singleton<SaveGame>()) {
        // A save whose player entry is missing or of another type gets a fresh object, so the name
        // can be stored under it.
        if (!save->data["player"].is_object()) save->data["player"] = Record::object();
        save->data["player"]["name"] = name;
        save->save();
    }
    _starter_step();
}

// Builds the cards in the order of GameData::STARTERS, so an index means the same starter in
// `_cards`, `_pick` and the table. The choose button stays disabled until _select has set a pick.
void OnboardScreen::_starter_step() {
    _clear();
    _step = "starter";
    _pick = -1;
    double y = 70 + mid;
    _centred("CHOOSE YOUR PARTNER", y, 8, UiTheme::GOLD, true);
    Label* sub = _centred("Your first monster. Each one plays differently; you'll meet the others later.", y + 20, 16,
                          UiTheme::MUTED);
    // The cards start under the subtitle's last line with room for the selected one's lift.
    double cards_y = std::max(y + 80, sub->position().y + sub->size().y + StarterCard::LIFT + 4);
    // Three cards of 104 with gaps of 10 take 332 of the 360, so x0 is 14 and the cards start at
    // 14, 128 and 242.
    const double w = 104, gap = 10, x0 = (360 - 3 * w - 2 * gap) * 0.5;
    for (size_t i = 0; i < GameData::STARTERS.size(); ++i) {
        auto* c = _layer->make_child<StarterCard>(GameData::STARTERS[i]);
        c->set_name(format("Card%d", static_cast<int>(i)));
        c->set_rect(Rect2(x0 + i * (w + gap), cards_y, w, 190));
        int idx = static_cast<int>(i);
        c->tapped.connect(this, [this, idx] { _select(idx); });
        _cards.emplace_back(c);
    }
    Label* detail = _centred("Tap a monster to learn about it.", cards_y + 210, 16, UiTheme::TEXT);
    // The detail fills the space down to 10 above the button, with 40 as its least height.
    detail->set_size(Vec2(320, std::max(40.0, H - 100 - (cards_y + 210))));
    detail->set_vertical_alignment(VAlign::Top);
    _detail = NodeRef<Label>(detail);
    Button* go = button("Choose", UiTheme::ACCENT, 16, _layer.get());
    go->set_name("Choose");
    go->set_rect(Rect2(40, H - 90, 280, 56));
    go->set_disabled(true);
    go->pressed.connect(this, [this] { spawn(_confirm()); });
    _go = NodeRef<Button>(go);
}

// Public and also driven without a tap, so the index is checked before it is used. An index out of
// range leaves the former pick standing.
void OnboardScreen::_select(int i) {
    if (i < 0 || i >= static_cast<int>(GameData::STARTERS.size())) return;
    _pick = i;
    sound("select", 0.7);
    for (size_t k = 0; k < _cards.size(); ++k)
        if (StarterCard* c = _cards[k].get()) c->selected = static_cast<int>(k) == i;
    const auto& st = GameData::STARTERS[static_cast<size_t>(i)];
    auto* gd = singleton<GameData>();
    const Record& f = gd ? gd->form(st.form) : Record();
    const Record& ss = get_map(f, "ss");
    std::string name = tr(get_str(f, "name", st.form));
    if (Label* d = _detail.get()) {
        // The text is put together from translated pieces, so the label must not translate the
        // result again.
        d->set_auto_translate(false);
        d->set_text(format(tr("%s - %s (%s)\n%s\nStrike Shot: %s - %s"), name, tr(st.role),
                           tr(capitalize(get_str(f, "element"))), tr(st.pitch), tr(get_str(ss, "name")),
                           gd ? tr(gd->ss_text(get_str(ss, "type"))) : ""));
    }
    if (Button* go = _go.get()) {
        go->set_disabled(false);
        go->set_auto_translate(false);
        go->set_text(tr("Choose ") + name);
    }
}

Task<> OnboardScreen::_confirm() {
    if (_pick < 0) co_return;
    auto* gd = singleton<GameData>();
    const auto& st = GameData::STARTERS[static_cast<size_t>(_pick)];
    std::string name = tr(gd ? get_str(gd->form(st.form), "name", st.form) : st.form);
    std::vector<Option> options = {{"Let's go!", UiTheme::ACCENT}, {"Look again", UiTheme::PANEL_HI}};
    int answer = co_await confirm(format(tr("Begin your journey with %s?"), name), options);
    // The answer is the index of the option, so 0 is "Let's go!"; with any other answer the cards
    // stay up for another pick.
    if (answer == 0) begin_with(_pick);
}

// Writes the whole result of the flow and saves once, after all fields are set. Without a SaveGame
// it returns before changing anything, and the screen stays.
void OnboardScreen::begin_with(int i) {
    if (i < 0 || i >= static_cast<int>(GameData::STARTERS.size())) return;
    std::string form = GameData::STARTERS[static_cast<size_t>(i)].form;
    auto* save = singleton<SaveGame>();
    if (!save) return;
    Record m = save->add_monster(form, 5);
    // The list is edited as a copy and written back below. Deck 0 is replaced by one holding just
    // the new monster and later decks are kept; an empty list first gets a deck to replace.
    Record decks = get_list(save->data, "decks");
    if (decks.empty()) decks.push_back(Record::array());
    decks[0] = Record::array({get_int(m, "uid")});
    save->data["decks"] = decks;
    save->data["starter"] = form;
    save->data["onboarded"] = true;
    save->save();
    sound("fanfare", 1.0);
    auto* gd = singleton<GameData>();
    if (auto* fx = singleton<Fx>()) fx->flash(GameData::element_color(gd ? get_str(gd->form(form), "element") : ""), 0.5);
    // The dialog and the quest start belong to the coach, which lives on: nothing resumes inside
    // this screen once the battle has replaced it.
    if (auto* coach = singleton<Coach>()) coach->spawn(_begin(form));
}

// The form is taken by value so that it lives in the task across the wait. After the co_await the
// screen may be gone, so from there on the code uses locals and services and no member of the
// screen.
Task<> OnboardScreen::_begin(std::string form) {
    auto* coach = singleton<Coach>();
    auto* gd = singleton<GameData>();
    Main* m = main;
    // `main` is read before the wait and kept as a reference that turns null if the node goes, in
    // which case no quest is started.
    NodeRef<Node> root_ref(m);
    std::string name = tr(gd ? get_str(gd->form(form), "name", form) : form);
    if (coach)
        co_await coach->say(format(tr("%s joined you!"), name),
                            "Let's head to the Training Grounds. Clear three short dungeons and a new ally will join "
                            "you after each one, until your team of four is complete.",
                            "form:" + form, "To the Training Grounds!");
    if (auto* main_node = static_cast<Main*>(root_ref.get()); main_node && singleton<GameData>())
        main_node->start_quest(singleton<GameData>()->tutorial_quest(1));
}

}  // namespace vt
