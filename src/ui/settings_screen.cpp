/*
 * Builds the settings list from the stored save, writes changes back as they happen, and runs the
 * account's server calls as coroutines. build() sets _list first; the row helpers then append to
 * it in call order and file their controls by key or label. Backup, restore, code creation and
 * claim share _busy: they return if it is set, raise it before their first wait and lower it
 * afterwards. After a wait they test a NodeRef to the screen before touching a member, since the
 * screen may be gone by then. Restore and claim both finish in _after_download().
 */
#include "ui/settings_screen.h"

#include <cmath>
#include <ctime>

#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/ui/check_button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/h_slider.h"
#include "engine/ui/panel.h"
#include "engine/ui/style_box_flat.h"
#include "services/lang.h"
#include "services/net.h"
#include "services/notify.h"
#include "services/save_game.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "ui/home_screen.h"

namespace vt {

namespace {

const char* const CREDITS =
    "Vantaro is made by a small team who love flicking monsters at other monsters. Built with SDL2, "
    "SDL_ttf, nlohmann-json and Boost.Beast. Thank you for playing!";

// Drops the fraction of a second and formats in UTC, so the text does not depend on the device's
// time zone: 86400.5 gives "1970-01-02 00:00:00". gmtime_r fills this function's own tm instead of
// a shared one, and the 19 characters of a four-digit year fit the buffer.
std::string utc_text(double unix) {
    std::time_t t = static_cast<std::time_t>(std::floor(unix));
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

}  // namespace

// --- Texts ---------------------------------------------------------------------------------------

std::string SettingsScreen::cloud_status(const std::string& account_id, double backup_time) {
    // The missing account is answered first, so a backup time without an id is not shown. Below, a
    // time of 0 or less reads as never, and an id shorter than eight characters is shown whole, as
    // substr stops at its end.
    if (account_id.empty()) return tr("Not connected yet. Back up once to create your online ID.");
    std::string when = backup_time > 0 ? utc_text(backup_time) : tr("never");
    return format(tr("Online ID %s  |  last backup %s"), account_id.substr(0, 8), when);
}

// Reads both values from the services at each call, which lets back_up() call it again for fresh
// text. A missing Net counts as no account, and a missing save or time as never backed up.
std::string SettingsScreen::_cloud_status() {
    const Net* net = singleton<Net>();
    const SaveGame* save = singleton<SaveGame>();
    std::string id = net ? get_str(net->account(), "id") : "";
    double when = save ? get_real(save->data, "cloud_backup", 0.0) : 0.0;
    return cloud_status(id, when);
}

std::string SettingsScreen::site_host() {
    std::string host = Net::DEFAULT_BASE;
    // The scheme has to go first: the second search stops at a colon, and would otherwise cut at
    // the one in "://" and leave just the scheme's name. The rest is then cut at a port, path,
    // query or fragment, so "host:8080/x" gives "host".
    size_t scheme = host.find("://");
    if (scheme != std::string::npos) host = host.substr(scheme + 3);
    size_t end = host.find_first_of("/:?#");
    if (end != std::string::npos) host = host.substr(0, end);
    return host;
}

// --- Building ------------------------------------------------------------------------------------

void SettingsScreen::build() {
    top_bar(true, "SETTINGS");
    auto* list = make_child<ScrollColumn>("SettingsList", LIST_W, GAP);
    list->set_rect(Rect2(12, TOP_BAR_H + 8, LIST_W + 6, H - TOP_BAR_H - 14));
    // Has to be set before any row is made, because the helpers called below reach the column
    // through _list.
    _list = NodeRef<ScrollColumn>(list);
    Control* box = list->entries();

    _language_row();
    _slider("Music", "music_vol", "music", 0.6);
    _slider("Sound effects", "sfx_vol", "sfx", 0.8);
    _toggle("Reduce flashing & shake", "reduced");
    const Notify* notify = singleton<Notify>();
    if (notify && notify->supported()) _toggle("Reminders (stamina, gifts, events)", "notify");

    auto* line = box->make_child<ColorRect>(UiTheme::EDGE, "Separator");
    line->set_mouse_filter(MouseFilter::Ignore);
    line->set_size(Vec2(LIST_W, 2));
    _list->add(line, 2);
    Label* version = add_text(box, format(tr("Vantaro v%s"), HomeScreen::own_version()), Rect2(4, 0, LIST_W - 8, 20),
                               16, UiTheme::MUTED);
    version->set_name("Version");
    _list->add(version, 20);
    Label* updates = add_text(box, tr("Updates: ") + site_host(), Rect2(4, 0, LIST_W - 8, 20), 16, UiTheme::MUTED);
    updates->set_name("Updates");
    _list->add(updates, 20);

    _account_rows();

    Label* credits = add_label(box, CREDITS, Rect2(4, 0, LIST_W - 8, 20), 16, UiTheme::MUTED, false, true);
    credits->set_name("Credits");
    // The credits wrap, so the row takes their measured height when that is more than the 20 the
    // label was made with.
    _list->add(credits, std::max(20.0, credits->text_size().y));
}

void SettingsScreen::_language_row() {
    Control* box = _list->entries();
    _list->add(add_label(box, "LANGUAGE", Rect2(4, 0, LIST_W - 8, 14), 8, UiTheme::GOLD, true), 14);
    auto* row = box->make_child<Control>("Languages");
    row->set_mouse_filter(MouseFilter::Pass);
    row->set_size(Vec2(LIST_W, 40));
    const Lang* lang = singleton<Lang>();
    const std::string current = lang ? lang->code : "en";
    // The buttons share what the gaps of 8 leave over: four languages would get (336 - 3 * 8) / 4
    // = 78 each.
    const double w = (LIST_W - 8.0 * (Lang::LANGS.size() - 1)) / static_cast<double>(Lang::LANGS.size());
    double x = 0;
    for (const auto& info : Lang::LANGS) {
        const std::string code = info.code;
        // Each language under its own name.
        Button* b = plain_button(info.name, code == current ? UiTheme::ACCENT : UiTheme::PANEL_HI, 16, row);
        b->set_name("Lang_" + code);
        b->set_rect(Rect2(x, 0, w, 40));
        b->pressed.connect(this, [this, code] {
            Lang* l = singleton<Lang>();
            // A press on the language already in use changes nothing and makes no sound.
            if (!l || l->code == code) return;
            sound("confirm");
            l->apply(code);
            // Texts are translated while the screen is being built, so it is opened again to show
            // them in the new language.
            if (main) main->go_to("settings");
        });
        _langs[code] = NodeRef<Button>(b);
        x += w + 8;
    }
    _list->add(row, 40);
}

// Two settings stand behind one slider: key holds the level as a fraction, and flag says whether
// that sound is on at all. With the flag off the slider starts at 0 whatever level is stored. With
// it on, a stored 0.6 starts at 60, and a missing level starts at fallback.
HSlider* SettingsScreen::_slider(const std::string& text, const std::string& key, const std::string& flag,
                                 double fallback) {
    const SaveGame* save = singleton<SaveGame>();
    const Record& settings = save ? get_ref(save->data, "settings") : Record();
    const bool on = get_bool(settings, flag, true);
    // Rounded, not cut: 0.29 * 100.0 comes out just under 29 in floating point, and a bare cast
    // would show 28%.
    const int start = on ? static_cast<int>(std::lround(get_real(settings, key, fallback) * 100.0)) : 0;

    auto* row = _list->entries()->make_child<Panel>("Slider_" + key);
    row->set_mouse_filter(MouseFilter::Pass);
    add_label(row, text, Rect2(10, 6, 240, 20), 16);
    Label* pct = add_text(row, format("%d%%", start), Rect2(LIST_W - 80, 6, 70, 20), 16, UiTheme::MUTED);
    pct->set_horizontal_alignment(HAlign::Right);
    auto* s = row->make_child<HSlider>("Slider");
    s->set_min(0);
    s->set_max(100);
    s->set_step(5);
    // Set without a signal, so opening the screen does not write to the save.
    s->set_value_no_signal(start);
    s->set_rect(Rect2(10, 32, LIST_W - 20, 20));
    NodeRef<Label> pct_ref(pct);
    // The closure holds a NodeRef to the percent label and tests it at each change, so it does not
    // depend on the label still being there.
    s->value_changed.connect(this, [pct_ref, key, flag](double v) {
        if (Label* p = pct_ref.get()) p->set_text(format("%d%%", static_cast<int>(std::lround(v))));
        SaveGame* sv = singleton<SaveGame>();
        if (!sv) return;
        // A save may have no settings object yet. Indexing another kind of value by key would
        // throw, so an empty object is put in its place first.
        if (!sv->data["settings"].is_object()) sv->data["settings"] = Record::object();
        // Stored as a fraction, 60 becoming 0.6, and written before set_setting() so that the call
        // below works with the new level. At 0 the flag goes off, and moving the slider up again
        // turns it back on.
        sv->data["settings"][key] = v / 100.0;
        sv->set_setting(flag, v > 0);  // applies the volumes and saves
    });
    // One sound when the drag ends, where value_changed would give one for each step passed on the
    // way.
    s->drag_ended.connect(this, [](bool) {
        if (auto* sfx = singleton<Sfx>()) sfx->play("select", 0.8, 0.0);
    });
    _sliders[key] = NodeRef<HSlider>(s);
    _percents[key] = NodeRef<Label>(pct);
    row->set_size(Vec2(LIST_W, 60));
    _list->add(row, 60);
    return s;
}

CheckButton* SettingsScreen::_toggle(const std::string& text, const std::string& key) {
    const SaveGame* save = singleton<SaveGame>();
    const bool on = save ? get_bool(get_ref(save->data, "settings"), key, true) : true;
    auto* t = _list->entries()->make_child<CheckButton>(text, "Toggle_" + key);
    t->set_toggle_mode(true);
    // The stored state goes in without a signal, so building the row neither saves nor plays the
    // sound below.
    t->set_pressed_no_signal(on);
    // The five looks differ in the border alone, EDGE under the pointer and INK otherwise, so the
    // box itself does not tell whether the toggle is on.
    t->add_theme_stylebox_override("normal", UiTheme::box(UiTheme::PANEL, UiTheme::INK, 2, 3, 10));
    t->add_theme_stylebox_override("hover", UiTheme::box(UiTheme::PANEL, UiTheme::EDGE, 2, 3, 10));
    t->add_theme_stylebox_override("pressed", UiTheme::box(UiTheme::PANEL, UiTheme::INK, 2, 3, 10));
    t->add_theme_stylebox_override("hover_pressed", UiTheme::box(UiTheme::PANEL, UiTheme::EDGE, 2, 3, 10));
    t->add_theme_stylebox_override("focus", UiTheme::box(UiTheme::PANEL, UiTheme::INK, 2, 3, 10));
    t->set_size(Vec2(LIST_W, 44));
    t->toggled.connect(this, [key](bool state) {
        if (SaveGame* sv = singleton<SaveGame>()) sv->set_setting(key, state);
        if (auto* sfx = singleton<Sfx>()) sfx->play("select", 0.6);
    });
    _toggles[key] = NodeRef<CheckButton>(t);
    _list->add(t, 44);
    return t;
}

void SettingsScreen::_account_rows() {
    Control* box = _list->entries();
    _list->add(add_label(box, "CLOUD & ACCOUNT", Rect2(4, 0, LIST_W - 8, 14), 8, UiTheme::GOLD, true), 14);
    Label* status = add_text(box, _cloud_status(), Rect2(4, 0, LIST_W - 8, 14), 8, UiTheme::MUTED, true, true);
    status->set_name("CloudStatus");
    _status = NodeRef<Label>(status);
    // Room for two lines: the status is rewritten after a backup and may grow.
    _list->add(status, std::max(28.0, status->text_size().y));

    auto* name_row = box->make_child<Control>("NameRow");
    name_row->set_mouse_filter(MouseFilter::Pass);
    name_row->set_size(Vec2(LIST_W, 44));
    auto* field = name_row->make_child<LineEdit>("Name");
    field->set_max_length(NAME_LIMIT);
    const SaveGame* save = singleton<SaveGame>();
    field->set_text(save ? get_str(get_ref(save->data, "player"), "name") : "");
    field->set_rect(Rect2(0, 0, LIST_W - 120, 44));
    _name = NodeRef<LineEdit>(field);
    Button* rn = button("Rename", UiTheme::PANEL_HI, 16, name_row);
    rn->set_name("Rename");
    rn->set_rect(Rect2(LIST_W - 112, 0, 112, 44));
    // One closure serves both the button and the field's submit. It reads the field when it runs,
    // so the name sent is the one typed by then.
    auto do_rename = [this] {
        if (LineEdit* f = _name.get()) spawn(rename(f->text()));
    };
    rn->pressed.connect(this, do_rename);
    bind_submit(field, do_rename, "Rename");
    _rename = NodeRef<Button>(rn);
    _list->add(name_row, 44);

    auto* grid = box->make_child<Control>("Actions");
    grid->set_mouse_filter(MouseFilter::Pass);
    const double w = (LIST_W - 8) / 2;
    // Two columns of 164 with a gap of 8, where the integer division i / 2 gives the row. Button 3
    // lands at x = 172, y = 52 and ends at 96, the height given to the grid below.
    for (int i = 0; i < 4; ++i) {
        const std::string label = ACTIONS[i];
        Button* b = button(label, ACTION, 16, grid);
        b->set_name(format("Action%d", i));
        b->set_rect(Rect2((i % 2) * (w + 8), (i / 2) * 52, w, 44));
        _actions[label] = NodeRef<Button>(b);
    }
    // These labels must match ACTIONS letter for letter, because the loop above filed the buttons
    // under them. Changing a text in one place means changing it in the other.
    _actions["Back up now"]->pressed.connect(this, [this] { spawn(back_up()); });
    _actions["Restore backup"]->pressed.connect(this, [this] { spawn(restore()); });
    _actions["Transfer code"]->pressed.connect(this, [this] { spawn(show_transfer_code()); });
    _actions["Enter code"]->pressed.connect(this, [this] { _enter_code(); });
    grid->set_size(Vec2(LIST_W, 96));
    _list->add(grid, 96);

    Button* reset = button("Reset save data", UiTheme::BAD, 16, box);
    reset->set_name("Reset");
    reset->set_size(Vec2(LIST_W, 44));
    reset->pressed.connect(this, [this] { spawn(_reset()); });
    _reset_btn = NodeRef<Button>(reset);
    _list->add(reset, 44);
}

Button* SettingsScreen::language_button(const std::string& code) const { return find_named(_langs, code); }

HSlider* SettingsScreen::slider(const std::string& key) const { return find_named(_sliders, key); }

Label* SettingsScreen::percent(const std::string& key) const { return find_named(_percents, key); }

CheckButton* SettingsScreen::toggle(const std::string& key) const { return find_named(_toggles, key); }

Button* SettingsScreen::action_button(const std::string& label) const { return find_named(_actions, label); }

// --- Account actions -----------------------------------------------------------------------------

void SettingsScreen::_set_busy(bool on) {
    // The flag turns away calls made from code, and the disabled buttons turn away presses. Each
    // reference is tested because it can be empty: _claim refers to nothing until the code layer
    // is first opened.
    _busy = on;
    for (auto& [label, ref] : _actions)
        if (Button* b = ref.get()) b->set_disabled(on);
    if (Button* b = _claim.get()) b->set_disabled(on);
}

Task<> SettingsScreen::back_up() {
    Net* net = singleton<Net>();
    if (_busy || !net) co_return;
    // Raised before the first wait, so a second call that arrives while the server is answering
    // stops at the check above.
    _set_busy(true);
    NodeRef<Control> self(this);
    toast("Backing up...");
    bool ok = co_await net->cloud_backup();
    if (!self) co_return;
    _set_busy(false);
    if (ok) toast("Backed up to the cloud", UiTheme::GOOD);
    else toast("Offline: backup failed", UiTheme::BAD);
    // Rewritten after success and failure alike, from what Net and the save hold at this moment.
    if (Label* s = _status.get()) s->set_text(_cloud_status());
}

Task<> SettingsScreen::restore() {
    Net* net = singleton<Net>();
    if (_busy || !net) co_return;
    _set_busy(true);
    NodeRef<Control> self(this);
    std::vector<Option> options = {Option{std::string("Restore"), UiTheme::BAD},
                                   Option{std::string("Cancel"), UiTheme::PANEL_HI}};
    // The flag is already up while the question is open, so the other account calls stay blocked
    // until it is answered. The answer is an index into options: 0 is Restore, and any other value
    // lowers the flag and leaves the save as it is.
    int pick = co_await confirm(std::string("Replace this device's progress with your cloud backup?"), options);
    if (!self) co_return;
    if (pick != 0) {
        _set_busy(false);
        co_return;
    }
    bool ok = co_await net->cloud_restore();
    if (!self) co_return;
    _set_busy(false);
    if (ok) _after_download();
    else toast("No backup found", UiTheme::BAD);
}

Task<> SettingsScreen::show_transfer_code() {
    Net* net = singleton<Net>();
    if (_busy || !net) co_return;
    _set_busy(true);
    NodeRef<Control> self(this);
    toast("Creating code...");
    std::string code = co_await net->transfer_code();
    if (!self) co_return;
    // Lowered before the dialog opens, so reading the code does not hold up the other account
    // actions. An empty code means that none was created, and then no dialog is shown.
    _set_busy(false);
    if (code.empty()) {
        toast("Offline: try again later", UiTheme::BAD);
        co_return;
    }
    co_await code_dialog(code);
}

Task<> SettingsScreen::code_dialog(std::string code) {
    std::string text = tr("Transfer code (valid 24 h):") + "\n\n" + code + "\n\n" +
                       tr("Enter it on your new device. This device will be signed out once it is used.");
    std::vector<Option> ok = {Option{std::string("OK"), UiTheme::PANEL_HI}};
    // The text and the options are locals of this coroutine, so they live until the dialog is
    // answered. Nothing touches the screen after the wait, so no NodeRef is needed here.
    co_await confirm(text, ok);
}

void SettingsScreen::_enter_code() {
    // One layer at a time: the call is ignored while _code_layer still refers to one.
    if (_busy || _code_layer) return;
    // Under the toasts (z 30): a refused code is toasted while the layer stays open.
    Control* dim = add_dim(0.7, CODE_LAYER_Z);
    dim->set_name("CodeLayer");
    _code_layer = NodeRef<Control>(dim);
    Rect2 d = display_rect();
    auto* box = dim->make_child<Panel>("CodeBox");
    box->add_theme_stylebox_override("panel", UiTheme::box(UiTheme::PANEL, UiTheme::GOLD, 2, 3, 12));
    const double w = 300, h = 212;
    // Centres the box: on a 360 x 640 display its corner is at ((360 - 300) / 2, (640 - 212) / 2)
    // = (30, 214).
    box->set_rect(Rect2((d.size.x - w) * 0.5, (d.size.y - h) * 0.5, w, h));
    Label* title = add_label(box, "Enter transfer code", Rect2(12, 14, w - 24, 22), 16, UiTheme::GOLD);
    title->set_horizontal_alignment(HAlign::Center);
    auto* field = box->make_child<LineEdit>("Code");
    field->set_max_length(CODE_LIMIT);
    field->add_theme_font_size_override("font_size", 24);
    field->set_rect(Rect2(40, 46, w - 80, 48));
    _code = NodeRef<LineEdit>(field);
    Button* go = button("Transfer here", UiTheme::GOOD, 16, box);
    go->set_name("TransferHere");
    go->set_rect(Rect2(12, 106, w - 24, 40));
    _claim = NodeRef<Button>(go);
    Button* cancel = button("Cancel", UiTheme::PANEL_HI, 16, box);
    cancel->set_name("Cancel");
    cancel->set_rect(Rect2(12, 156, w - 24, 40));
    auto submit = [this] {
        if (LineEdit* f = _code.get()) spawn(claim(f->text()));
    };
    go->pressed.connect(this, submit);
    bind_submit(field, submit, "Transfer");
    cancel->pressed.connect(this, [this] {
        // Cancel is ignored during a claim, so the layer stays until the server's answer decides
        // whether it closes.
        if (_busy) return;
        if (Control* layer = _code_layer.get()) layer->queue_free();
        // Cleared by hand because queue_free() removes the node later. Without this, _enter_code()
        // would still see a layer until then.
        _code_layer = NodeRef<Control>();
    });
    field->grab_focus();
}

// Takes the code by value, so the coroutine keeps its own copy across the wait whatever happens to
// the field it came from. The server call answers with an error text, and an empty one means
// success. On an error the layer stays open for another try.
Task<> SettingsScreen::claim(std::string code) {
    Net* net = singleton<Net>();
    if (_busy || !net) co_return;
    _set_busy(true);
    NodeRef<Control> self(this);
    std::string error = co_await net->claim_transfer(code);
    if (!self) co_return;
    _set_busy(false);
    if (!error.empty()) {
        toast(error, UiTheme::BAD);
        co_return;
    }
    if (Control* layer = _code_layer.get()) layer->queue_free();
    _code_layer = NodeRef<Control>();
    _after_download();
}

void SettingsScreen::_after_download() {
    if (Lang* lang = singleton<Lang>()) {
        const SaveGame* save = singleton<SaveGame>();
        // Read here, after the server call has finished, because the save now holds the downloaded
        // settings. No save service gives the same empty text as a save without a language.
        const std::string wanted = save ? get_str(get_ref(save->data, "settings"), "lang") : "";
        // A downloaded save without a language keeps the one in use, stored so the next start agrees.
        lang->apply(wanted.empty() ? lang->code : wanted, wanted.empty());
    }
    if (main) main->go_to("home");
}

Task<> SettingsScreen::rename(std::string name) {
    Net* net = singleton<Net>();
    if (!net) co_return;
    // Renaming leaves _busy alone, so it neither waits for the account actions nor blocks them. If
    // the screen is gone when the call ends, just the toast is dropped.
    NodeRef<Control> self(this);
    // Stored locally at once; the server is told when it can be (one shared account creation).
    co_await net->rename(name);
    if (self) toast("Name saved", UiTheme::GOOD);
}

Task<> SettingsScreen::_reset() {
    NodeRef<Control> self(this);
    std::vector<Option> options = {Option{std::string("Erase"), UiTheme::BAD},
                                   Option{std::string("Cancel"), UiTheme::PANEL_HI}};
    int pick = co_await confirm(std::string("Erase all progress and start over?"), options);
    // Cancel or a closed screen ends here with nothing erased. The reset below comes before the
    // change of screen, so onboarding starts from the erased save.
    if (!self || pick != 0) co_return;
    if (SaveGame* save = singleton<SaveGame>()) save->reset();
    if (main) main->go_to("onboard");
}

}  // namespace vt
