/*
 * Puts a panel of cheats over a screen: it changes currency, progress, events, speeds and store
 * settings in the live save. _ready first builds the sections as plain data, a label and an effect
 * for each action, and _layout then turns them into buttons. A press goes through run(), which
 * applies the effect, writes the save, refreshes the top bar and shows a toast. The full reset
 * takes another path, a coroutine that waits for an answer first. Toasts and the question belong
 * to the screen, so they have to be lifted above the menu.
 */
#include "harness/test_menu.h"

#include <algorithm>
#include <cmath>

#include "battle/sim.h"
#include "engine/core/random.h"
#include "engine/scene/scene_tree.h"
#include "engine/core/strings.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "services/gacha.h"
#include "services/game_data.h"
#include "services/notify.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/singleton.h"
#include "services/store.h"
#include "services/ui_theme.h"
#include "ui/home_screen.h"
#include "ui/screen.h"
#include "ui/touch_scroll.h"

namespace vt {

namespace {

// Returns a reference into the save, so callers can write through it. Anything that is not an
// object is replaced by an empty one first.
Record& settings_of(SaveGame& sg) {
    Record& s = sg.data["settings"];
    if (!s.is_object()) s = Record::object();
    return s;
}

// Never lowers the rank. From rank 7, (20, 0) gives max(7, 20) = 20 and (1, 5) gives max(12, 1) =
// 12; a rank of 25 stays 25 under (20, 0).
void add_rank(SaveGame& sg, int64_t to_at_least, int64_t plus) {
    Record& player = sg.data["player"];
    if (!player.is_object()) player = Record::object();
    player["rank"] = std::max(sg.rank() + plus, to_at_least);
}

// The monsters of the current deck, as records of the box to change in place.
std::vector<Record*> deck_monsters(SaveGame& sg) {
    // Entries that are no number become -1, and uids without a monster in the box are left out.
    // The pointers lead into the box, so use them before anything is added to it or removed from
    // it.
    std::vector<int64_t> uids;
    for (const auto& uid : sg.deck()) uids.push_back(to_int(uid, -1));
    std::vector<Record*> out;
    for (int64_t uid : uids)
        if (Record* m = sg.find_monster(uid)) out.push_back(m);
    return out;
}

// A form without a max_level, or with one below 1, counts as level 1.
int64_t max_level(const GameData& gd, const std::string& form) {
    return std::max<int64_t>(1, get_int(gd.form(form), "max_level", 1));
}

void max_party_levels(SaveGame& sg, const GameData& gd) {
    for (Record* m : deck_monsters(sg)) (*m)["level"] = max_level(gd, get_str(*m, "form"));
}

// Takes each deck monster to the end of its own evolution line. If that form is still below
// SIX_STAR, it is swapped for a random six-star form, which can belong to another family.
void party_to_six_star(SaveGame& sg, const GameData& gd) {
    std::vector<std::string> six;
    for (const auto& [id, form] : gd.forms.items())
        if (get_int(form, "rarity", 1) >= TestMenu::SIX_STAR) six.push_back(id);
    Record& dex = sg.data["dex"];
    if (!dex.is_object()) dex = Record::object();
    for (Record* m : deck_monsters(sg)) {
        std::string form = get_str(*m, "form");
        // Follows the chain until next_form gives an empty record, so the chains in the catalog
        // must come to an end.
        for (const Record* next = &gd.next_form(form); !next->empty(); next = &gd.next_form(form))
            form = get_str(*next, "id");
        // The list is tested for entries before the draw, since an empty one has no index to pick.
        // The monster then keeps its last form.
        if (get_int(gd.form(form), "rarity", 1) < TestMenu::SIX_STAR && !six.empty())
            form = six[global_rng().below(static_cast<uint32_t>(six.size()))];
        (*m)["form"] = form;
        (*m)["level"] = max_level(gd, form);
        // Setting the form directly does not enter it in the Dex, so that is done here.
        dex[form] = true;
    }
}

// "1.0x (now)" for the factor the setting holds.
std::string launch_label(double factor, double now) {
    // The stored factor is compared with a small tolerance, not exactly, to find the one in use.
    return format("%.1fx%s", factor, std::abs(factor - now) < 1e-6 ? " (now)" : "");
}

}  // namespace

// The high z index draws the menu over the screen, and Stop keeps touches from reaching the
// controls beneath it.
TestMenu::TestMenu() : Control("TestMenu") {
    set_z_index(Z);
    set_mouse_filter(MouseFilter::Stop);
}

// The screen has to be set before the menu joins the tree, because _ready builds nothing without
// it. The screen owns the menu; the returned pointer does not.
TestMenu* TestMenu::open(Screen& screen) {
    auto menu = std::make_unique<TestMenu>();
    menu->screen = &screen;
    return screen.add_child(std::move(menu));
}

// Outside a developer build the result is an empty function, so callers must test it before
// calling.
std::function<void(HomeScreen&)> TestMenu::gear_hook(bool developer_build) {
    if (!developer_build) return nullptr;
    return [](HomeScreen& home) { TestMenu::open(home); };
}

// Marks the quests whose id starts with the prefix as cleared once. An empty difficulty accepts
// every difficulty. Quests cleared before keep their record, so real clear counts and best turns
// are not overwritten.
void TestMenu::clear_quests(SaveGame& save, const GameData& gd, std::string_view prefix, std::string_view difficulty) {
    Record& cleared = save.data["cleared"];
    if (!cleared.is_object()) cleared = Record::object();
    for (const auto& q : gd.quest_list) {
        std::string id = get_str(q, "id");
        if (!starts_with(id, prefix)) continue;
        if (!difficulty.empty() && get_str(q, "difficulty") != difficulty) continue;
        if (!has_key(cleared, id)) cleared[id] = {{"clears", 1}, {"best_turns", 99}};
    }
}

// The fake store is asked first, so its name wins even when the real one is available too.
std::string TestMenu::store_mode() {
    auto* store = singleton<Store>();
    if (store && store->fake()) return "FAKE purchases";
    if (store && store->available()) return "Google Play";
    return "unavailable";
}

// Builds the headings and labels from the values at the moment of opening. They do not follow
// later changes: after a new launch factor is chosen, "(now)" stays on the old button until the
// menu is opened again. The effects hold references to the save and the catalog, so both must
// outlive the menu.
std::vector<TestMenu::Section> TestMenu::_build_sections() {
    SaveGame& sg = *singleton<SaveGame>();
    GameData& gd = *singleton<GameData>();
    auto* progress = singleton<Progress>();
    // The lambda keeps id as a bare pointer, which works because string literals are passed. Text
    // built at run time would have to be copied.
    auto item = [&sg](const char* id, int64_t n) { return [&sg, id, n] { sg.add_item(id, n); }; };
    std::vector<Section> out;

    out.push_back({"CURRENCY",
                   {{"+1000 gems", [&sg] { sg.data["gems"] = get_int(sg.data, "gems") + 1000; }},
                    {"+100k gold", [&sg] { sg.data["gold"] = get_int(sg.data, "gold") + 100000; }},
                    {"Fill stamina", [&sg] { sg.data["stamina"] = std::max<int64_t>(sg.stamina(), sg.max_stamina()); }},
                    {"+10 tickets", item("summon_ticket", 10)},
                    {"+20 EXP orbs L", item("exp_l", 20)},
                    {"+10 prisms", item("prism", 10)}}});

    out.push_back({"PROGRESS",
                   {{"Rank 20", [&sg] { add_rank(sg, 20, 0); }},
                    {"Rank +5", [&sg] { add_rank(sg, 1, 5); }},
                    {"Skip tutorial", [&sg, &gd] { clear_quests(sg, gd, "tut_"); }},
                    {"Clear story (Normal)", [&sg, &gd] { clear_quests(sg, gd, "story_", "normal"); }},
                    {"Unlock all story regions", [&sg] { sg.data["debug_story_open"] = true; }},
                    {"Lock story again", [&sg] { sg.data.erase("debug_story_open"); }},
                    {"Random 5-star",
                     [this, &sg, &gd] {
                         auto* gacha = singleton<Gacha>();
                         // With no Gacha service the pool is an empty array, so both cases end at
                         // the same test and no monster is added.
                         Record pool = gacha ? gacha->pool(5) : Record::array();
                         if (pool.empty()) return;
                         const Record& drawn = pool[global_rng().below(static_cast<uint32_t>(pool.size()))];
                         std::string id = drawn.is_string() ? drawn.get<std::string>() : std::string();
                         sg.obtain(id, 1);
                         _toast(format("Got %s", get_str(gd.form(id), "name", id)));
                     }},
                    {"Max party levels", [&sg, &gd] { max_party_levels(sg, gd); }},
                    {"Party to 6-star",
                     [this, &sg, &gd] {
                         party_to_six_star(sg, gd);
                         _toast("Party is now 6-star");
                     }}}});

    // The schedule is overridden by the debug_event key. Erasing the key, not emptying it, gives
    // control back to the real schedule.
    Section weekly{format("WEEKLY EVENT (this week: %s)",
                          progress ? get_str(progress->weekly_event(), "name") : std::string("?")),
                   {{"Real schedule", [&sg] { sg.data.erase("debug_event"); }}}};
    if (progress)
        for (const auto& ev : progress->WEEKLY_EVENTS) {
            // Copied by value into the effect, since ev belongs to the loop and the button is
            // pressed long after it.
            std::string id = get_str(ev, "id");
            weekly.actions.push_back({get_str(ev, "name", id), [&sg, id] { sg.data["debug_event"] = id; }});
        }
    out.push_back(std::move(weekly));

    // A save without the factor counts as 1.0, so the 1.0 button, if offered, is marked as
    // current.
    double launch = get_real(settings_of(sg), "launch_mult2", 1.0);
    Section speed{format("STRIKER LAUNCH SPEED (now %.1fx, base %.2f per SPD, solo only)", launch, BattleSim::SPEED_SCALE),
                  {}};
    for (double f : LAUNCH_FACTORS)
        speed.actions.push_back({launch_label(f, launch), [&sg, f] { settings_of(sg)["launch_mult2"] = f; }});
    out.push_back(std::move(speed));

    Section game{"GAME SPEED", {}};
    for (double s : GAME_SPEEDS)
        game.actions.push_back({format("%dx", static_cast<int>(s)), [&sg, s] { sg.set_setting("speed", s); }});
    out.push_back(std::move(game));

    out.push_back({"NOTIFICATIONS",
                   {{"Test notification (10 s)",
                     [this] {
                         if (auto* notify = singleton<Notify>()) _toast(notify->test(10));
                     }},
                    {"Ask permission again", [&sg] {
                         sg.data.erase("notify_asked");
                         if (auto* notify = singleton<Notify>()) notify->request_permission_once();
                     }}}});

    out.push_back({format("STORE (now: %s)", store_mode()),
                   {{"Fake purchases ON", [&sg] { settings_of(sg)["fake_store"] = true; }},
                    {"Fake purchases OFF", [&sg] { settings_of(sg)["fake_store"] = false; }},
                    {"Reset purchases", [&sg] {
                         sg.data.erase("bought");
                         sg.data.erase("pass_until");
                     }}}});
    return out;
}

// The sections must exist before _layout, which reads them to place the buttons.
void TestMenu::_ready() {
    if (!screen) return;
    set_rect(screen->display_rect());
    _sections = _build_sections();
    _layout();
}

// Stacks the entries from top to bottom with one running y. place_label moves y on by itself, but
// place_button does not, so whoever places a button must add its height and the gap.
void TestMenu::_layout() {
    Rect2 d = screen->display_rect();
    auto* dim = make_child<ColorRect>(Color(0, 0, 0, DIM), "Dim");
    dim->set_rect(Rect2(Vec2(), d.size));
    // The dimming layer takes no touches itself and leaves them to the menu.
    dim->set_mouse_filter(MouseFilter::Ignore);

    // The list starts below the top bar, in the screen's coordinates (the menu's origin is the
    // top of the window, T above the screen's).
    double top = -d.position.y + Screen::TOP_BAR_H + GAP;
    auto* scroll = make_child<TouchScroll>("TestMenuList");
    // The scroll bar stands in the margin right of the buttons, not over them.
    scroll->set_rect(Rect2((d.size.x - WIDTH) * 0.5, top, WIDTH + 2 * GAP, d.size.y - top - GAP));
    auto* box = scroll->make_child<Control>("Entries");
    box->set_mouse_filter(MouseFilter::Pass);

    auto* theme = singleton<UiTheme>();
    double y = 0;
    auto place_label = [&](const std::string& text, int size, Color color, bool small) {
        Label* l = Screen::add_text(box, text, Rect2(0, y, WIDTH, 14), size, color, small, true);
        // The label is created first and measured afterwards. Text taller than the minimum of 10
        // or 20 makes the label grow and pushes the rest down.
        double h = std::max(small ? 10.0 : 20.0, l->text_size().y);
        l->set_size(Vec2(WIDTH, h));
        y += h + GAP;
    };
    auto place_button = [&](const std::string& text, Color color, int size, Rect2 r) {
        Button* b = screen->plain_button(text, color, size, box);
        b->set_clip_text(true);
        if (size < 16 && theme && theme->font_small()) b->add_theme_font_override("font", theme->font_small());
        b->set_rect(r);
        return b;
    };

    place_label("TEST MENU", 16, UiTheme::GOLD, false);
    place_label("Testing only. Changes are saved to this device's save.", 8, UiTheme::MUTED, true);
    for (size_t s = 0; s < _sections.size(); ++s) {
        place_label(_sections[s].heading, 8, UiTheme::GOLD, true);
        const auto& actions = _sections[s].actions;
        for (size_t i = 0; i < actions.size(); ++i) {
            // Two columns: even indices stand at x 0, odd ones at ACTION_W + GAP.
            double x = static_cast<double>(i % 2) * (ACTION_W + GAP);
            Button* b = place_button(actions[i].label, UiTheme::PANEL_HI, 8, Rect2(x, y, ACTION_W, ACTION_H));
            b->set_name("Action_" + actions[i].label);
            // Keeps the two indices instead of a reference to the action and checks them again on
            // the press, so a changed section list cannot lead to a dangling entry.
            b->pressed.connect(this, [this, s, i] {
                if (s < _sections.size() && i < _sections[s].actions.size()) run(_sections[s].actions[i]);
            });
            // The label alone is the key, so labels must differ across all sections; otherwise the
            // later button replaces the earlier one in the lookup.
            _buttons[actions[i].label] = NodeRef<Button>(b);
            // Moves down after a full row or after the last action. With three actions that is
            // after the second and the third, so a half-filled row still takes its height.
            if (i % 2 == 1 || i + 1 == actions.size()) y += ACTION_H + GAP;
        }
    }
    place_label("DANGER", 8, UiTheme::BAD, true);
    Button* wipe = place_button("Reset save (fresh start)", UiTheme::BAD, 16, Rect2(0, y, WIDTH, 40));
    wipe->set_name("Wipe");
    wipe->pressed.connect(this, [this] { spawn(_ask_wipe()); });
    _wipe = NodeRef<Button>(wipe);
    y += 40 + GAP;
    Button* close = place_button("Close", UiTheme::PANEL_HI, 16, Rect2(0, y, WIDTH, 44));
    close->set_name("Close");
    close->pressed.connect(this, [this] { _close_menu(); });
    _close = NodeRef<Button>(close);
    y += 44 + GAP;
    // The list can only scroll as far as its content is high, so the final y becomes the height of
    // the box.
    box->set_custom_minimum_size(Vec2(WIDTH, y));
    box->set_size(Vec2(WIDTH, y));
}

// The effect comes first, so that the saved state and the refreshed top bar both contain it.
// Effects change only the save in memory and rely on this method to write it. The "Done" toast
// comes last and stands below a toast from the effect.
void TestMenu::run(const Action& action) {
    if (action.effect) action.effect();
    if (auto* sg = singleton<SaveGame>()) sg->save();
    if (screen) screen->refresh_top();
    Screen::sound("coin", 0.6);
    _toast("Done: " + action.label);
}

// Returns null for an unknown label. The text must match exactly, including the " (now)" on the
// launch factor in use.
Button* TestMenu::action_button(const std::string& label) const {
    auto it = _buttons.find(label);
    return it == _buttons.end() ? nullptr : it->second.get();
}

void TestMenu::_toast(const std::string& text) {
    if (!screen) return;
    screen->toast(text);
    Control* shown = _lift_newest();
    // An action's own toast ("Got ...") and its "Done" stand together: the later one goes below.
    if (Control* before = _last_toast.get(); shown && before && !before->is_queued_for_deletion())
        shown->set_position(Vec2(shown->position().x, before->position().y + before->size().y + 4));
    _last_toast = NodeRef<Control>(shown);
}

// Raises the toast or dialog that the screen has just added, which would otherwise be hidden
// behind the menu. It takes the screen's last child, so call it right after the addition. If the
// last child is the menu itself, nothing was added and the result is null.
Control* TestMenu::_lift_newest() {
    if (!screen || screen->children().empty()) return nullptr;
    auto* top = dynamic_cast<Control*>(screen->children().back().get());
    if (!top || top == this) return nullptr;
    top->set_z_index(Z + 10);
    // The labels hold finished text, so automatic translation is switched off for the direct
    // children.
    for (const auto& c : top->children())
        if (auto* l = dynamic_cast<Label*>(c.get())) l->set_auto_translate(false);
    return top;
}

// Asks the question and stores the index of the chosen option. The shared pointer keeps the result
// alive for both coroutines, whichever of them ends first.
Task<> TestMenu::_question(Screen* screen, std::shared_ptr<int> pick) {
    std::vector<Screen::Option> options;
    // The order is part of the contract with _ask_wipe, which takes 0 for "Wipe" and anything
    // above it for a refusal.
    options.push_back({"Wipe", UiTheme::BAD});
    options.push_back({"Cancel", UiTheme::PANEL_HI});
    *pick = co_await screen->confirm(WIPE_QUESTION, std::move(options));
}

// Waits for the answer one frame at a time, with -1 meaning that none has come yet. The screen is
// copied into a local before the first wait, and no member of the menu is used after it.
Task<> TestMenu::_ask_wipe() {
    Screen* s = screen;
    if (!s) co_return;
    auto pick = std::make_shared<int>(-1);
    spawn(_question(s, pick));  // runs at once: the question stands when spawn returns
    _lift_newest();
    while (*pick < 0) co_await next_frame();
    if (*pick != 0) co_return;
    if (auto* sg = singleton<SaveGame>()) {
        // The empty save is written at once, so closing the game now does not bring the old one
        // back.
        sg->reset();
        sg->save();
    }
    if (s->main) s->main->go_to("onboard");
}

void TestMenu::_close_menu() {
    // Read before queue_free, so that the navigation below does not depend on the menu any more.
    Screen* s = screen;
    queue_free();
    if (s && s->main) s->main->go_to("home");
}

}  // namespace vt
