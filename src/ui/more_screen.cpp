// The frame of the more screen (tabs, the scrolling column and its row helpers) and the Missions and
// Gifts tabs with the promo-code box. The Runes and Sigils tabs are in more_screen_endgame.cpp, the
// Dex, Profile and Events tabs in more_screen_record.cpp.
#include "ui/more_screen.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/ui/box_container.h"
#include "engine/ui/panel.h"
#include "engine/ui/style_box_flat.h"
#include "services/coach.h"
#include "services/missions.h"
#include "services/save_game.h"
#include "services/sfx.h"
#include "services/singleton.h"

namespace vt {

namespace {

// Vertical layout of the frame: two tab rows of 28 from 46 on, then 4 and 8 of spacing, put the
// list's top at 46 + 56 + 12 = 114.
constexpr double TABS_Y = 46.0;
constexpr double TAB_H = 28.0;
constexpr double BODY_Y = TABS_Y + 2 * TAB_H + 4 + 8;
// Width of a row's text column: the row less its padding, a gap and the button.
constexpr double TEXT_W = MoreScreen::ROW_W - 2 * MoreScreen::ROW_PAD - 8 - MoreScreen::BTN_W;

// The table is built on first use and returned by reference, so it lives as long as the program
// and callers must not change it.
const std::vector<Screen::Tab>& more_tabs() {
    static const std::vector<Screen::Tab> tabs = {
        {"Missions", "missions", ""}, {"Gifts", "gifts", ""},     {"Runes", "runes", "runes"},
        {"Sigils", "sigils", "sigils"}, {"Dex", "dex", ""},         {"Profile", "profile", ""},
        {"Events", "events", ""},     {"Settings", "settings", ""}};
    return tabs;
}

// Number of waiting gifts for the tab's counter; 0 when there is no save service.
int mail_count() {
    auto* save = singleton<SaveGame>();
    return save ? static_cast<int>(get_list(save->data, "mail").size()) : 0;
}

}  // namespace

// Sets up the fixed frame once; later only the column inside the scroll is replaced. The tab
// buttons and the scroll must be stored before _show runs, because _reset_body relabels the tabs
// and gives up without a scroll.
void MoreScreen::build() {
    top_bar(true, "MORE");
    auto shown = gated_tabs(more_tabs(), Rect2(8, TABS_Y, ROW_W, TAB_H), [this](const std::string& key) {
        // Settings is a screen of its own: the press leaves this one and does not touch _tab or
        // the rows.
        if (key == "settings") {
            if (main) main->go_to("settings");
            return;
        }
        _show(key);
    }, 2);
    for (auto& [key, b] : shown) {
        // Narrow side margins, so a counter like "Missions !" fits its quarter of the row.
        for (const char* state : {"normal", "hover", "pressed", "disabled"})
            if (auto sb = b->get_theme_stylebox(state)) {
                sb->set_content_margin(SIDE_LEFT, 2);
                sb->set_content_margin(SIDE_RIGHT, 2);
            }
        _tab_btns[key] = NodeRef<Button>(b);
    }

    auto* scroll = make_child<ScrollColumn>("MoreList", ROW_W, ROW_GAP);
    scroll->set_bar_hidden(true);
    scroll->set_rect(Rect2(8, BODY_Y, ROW_W, H - 6 - BODY_Y));
    _scroll = NodeRef<ScrollColumn>(scroll);
    // A caller may name the first tab in args. Both a missing and an empty name open Missions.
    std::string tab = args ? get_str(*args, "tab", "missions") : "missions";
    _show(tab.empty() ? "missions" : tab);
}

Button* MoreScreen::tab_button(const std::string& key) const {
    auto it = _tab_btns.find(key);
    return it == _tab_btns.end() ? nullptr : it->second.get();
}

// Each branch refills the column from current data, so pressing the open tab again refreshes it. A
// key that matches no branch is stored in _tab but leaves the old rows standing.
void MoreScreen::_show(const std::string& key) {
    sound("select", 0.5);
    _tab = key;
    if (key == "missions") {
        _missions();
    } else if (key == "gifts") {
        _gifts();
    } else if (key == "dex") {
        _dex();
    } else if (key == "profile") {
        // Two keys lead to the same rows; _tab keeps the one that was asked for.
        _profile();
    } else if (key == "events" || key == "updates") {
        _events();
    } else if (key == "runes") {
        // The introduction is spawned on the coach rather than on this screen, so it is not one of
        // this screen's own coroutines and does not hold up the rows built next.
        if (auto* coach = singleton<Coach>()) coach->spawn(coach->introduce("runes"));
        _runes();
    } else if (key == "sigils") {
        if (auto* coach = singleton<Coach>()) coach->spawn(coach->introduce("sigils"));
        _sigils();
    }
}

// Writes the counters into the tab names. Called from _reset_body and after a redeemed code, so
// the marks follow the data without rebuilding the tabs. A tab without a button is skipped.
void MoreScreen::_label_tabs() {
    auto* missions = singleton<Missions>();
    if (Button* b = tab_button("missions")) {
        // The text is already translated and may carry a counter. Looking up the joined text, such
        // as the name with (3) after it, would find no entry, so automatic translation is switched
        // off.
        b->set_auto_translate(false);
        b->set_text(tr("Missions") + (missions && missions->claimable_count() > 0 ? " !" : ""));
    }
    if (Button* b = tab_button("gifts")) {
        int n = mail_count();
        b->set_auto_translate(false);
        b->set_text(tr("Gifts") + (n > 0 ? format(" (%d)", n) : ""));
    }
}

// Every tab builder starts here to get an empty column. Null means there is no scroll, and the
// caller must then stop.
VBoxContainer* MoreScreen::_reset_body() {
    _label_tabs();
    ScrollColumn* scroll = _scroll.get();
    if (!scroll) return nullptr;
    // The promo field and its button belong to the old rows. Clearing both keeps a code that is
    // still being redeemed from reaching for them; _promo_row sets them again when the Gifts tab
    // is built.
    _code = NodeRef<LineEdit>();
    _redeem_btn = NodeRef<Button>();
    VBoxContainer* v = scroll->restart();
    _body = NodeRef<VBoxContainer>(v);
    // A newly opened tab starts at the top. During _rebuild_keep_scroll the flag holds this back,
    // as the old offset is to be restored.
    if (!_keeping_scroll) scroll->set_scroll_vertical(0);
    return v;
}

// Wraps a rebuild after a claim so the list does not jump. The offset is read before build runs,
// since the rows it belongs to are replaced there. The flag covers only the synchronous build and
// must be off again afterwards, or the next tab would not open at its top.
void MoreScreen::_rebuild_keep_scroll(const std::function<void()>& build) {
    TouchScroll* scroll = _scroll.get();
    double at = scroll ? scroll->scroll_vertical() : 0.0;
    _keeping_scroll = true;
    build();
    _keeping_scroll = false;
    if (scroll) scroll->set_scroll_vertical(at);
    // The new rows get their sizes in the next layout pass; put the list back once more after it.
    spawn(_restore_scroll(at));
}

// The scroll is looked up again after the wait instead of being passed in, so one that has gone in
// the meantime is simply skipped.
Task<> MoreScreen::_restore_scroll(double offset) {
    co_await next_frame();
    if (TouchScroll* s = _scroll.get()) s->set_scroll_vertical(offset);
}

// Builds a text column with a button at its right and returns the button, not the row, so callers
// can name, disable and connect it. Texts are shown as handed in; callers translate them first.
Button* MoreScreen::_row(Control* v, const std::string& title, const std::string& sub, const std::string& btn_text,
                         Color btn_color) {
    auto* row = v->make_child<Panel>("Row");
    row->add_theme_stylebox_override("panel", UiTheme::box(UiTheme::PANEL, UiTheme::INK, 2, 0, 0));
    row->set_mouse_filter(MouseFilter::Pass);
    Label* t = add_text(row, title, Rect2(ROW_PAD, ROW_PAD, TEXT_W, 18), 16, UiTheme::TEXT, false, true);
    t->set_name("Title");
    // Measured after wrapping: a title of two lines pushes the subtitle down and makes the row
    // taller, while a short one still takes 18.
    double th = std::max(18.0, t->text_size().y);
    t->set_size(Vec2(TEXT_W, th));
    double y = ROW_PAD + th;
    if (!sub.empty()) {
        Label* s = add_text(row, sub, Rect2(ROW_PAD, y + 2, TEXT_W, 12), 8, UiTheme::MUTED, true, true);
        s->set_name("Sub");
        double sh = std::max(12.0, s->text_size().y);
        s->set_size(Vec2(TEXT_W, sh));
        y += 2 + sh;
    }
    // The row fits the text, or the button with padding on both sides if that is taller. With a
    // padding of 6 and a button of 30, a one-line title ends at 24, the first step gives 36 and
    // the second raises it to 42.
    double h = std::max(y, BTN_H) + ROW_PAD;
    h = std::max(h, BTN_H + 2 * ROW_PAD);
    row->set_custom_minimum_size(Vec2(ROW_W, h));
    row->set_size(Vec2(ROW_W, h));
    Button* b = plain_button(btn_text, btn_color, 16, row);
    b->set_name("Action");
    b->set_clip_text(true);
    // Centres the button in the finished height, so this has to follow the measuring. Rounding
    // down keeps an odd remainder from placing it on half a pixel.
    b->set_rect(Rect2(ROW_W - ROW_PAD - BTN_W, std::floor((h - BTN_H) / 2), BTN_W, BTN_H));
    return b;
}

Label* MoreScreen::_line(Control* v, const std::string& text, int size, Color color) {
    Label* l = add_text(v, text, Rect2(0, 0, ROW_W, 14), size, color, size <= 8, true);
    return l;
}

// Translates the text itself, unlike _line and _row, so callers pass the untranslated key.
void MoreScreen::_heading(Control* v, const std::string& text, Color color) {
    Label* l = _line(v, tr(text), 8, color);
    l->set_name("Heading");
}

// Missions -------------------------------------------------------------------------------------

std::string MoreScreen::mission_button_text(const Record& entry) {
    // Claimed is tested first, because a claimed mission has usually reached its goal too and
    // would otherwise offer its reward again. Unclaimed, 3 of 10 shows both numbers and 10 of 10
    // shows the claim text.
    if (get_bool(entry, "claimed")) return tr("Done");
    int64_t goal = get_int(entry, "goal"), progress = get_int(entry, "progress");
    if (progress >= goal) return tr("Claim!");
    return format("%s / %s", _short(std::min(progress, goal)), _short(goal));
}

void MoreScreen::_missions() {
    auto* missions = singleton<Missions>();
    VBoxContainer* v = _reset_body();
    if (!v || !missions) return;
    std::vector<std::pair<const char*, const char*>> groups = {
        {"daily", "DAILY (resets daily)"}, {"weekly", "WEEKLY (resets Monday)"}, {"achievement", "ACHIEVEMENTS"}};
    // The beginner group goes in front and only while there is a next beginner mission; once that
    // is empty, the heading vanishes with it.
    if (!missions->next_beginner().empty()) groups.insert(groups.begin(), {"beginner", "BEGINNER"});
    for (const auto& [group, heading] : groups) {
        _heading(v, heading);
        for (const Record& entry : missions->list(group)) {
            // The same test that makes mission_button_text offer the claim, so a button with that
            // text is green and enabled, and the others are disabled.
            bool ready = !get_bool(entry, "claimed") && get_int(entry, "progress") >= get_int(entry, "goal");
            Button* b = _row(v, tr(get_str(entry, "name")),
                             format(tr("Reward: %s"), missions->reward_text(get_ref(entry, "reward"))),
                             mission_button_text(entry), ready ? UiTheme::GOOD : UiTheme::PANEL);
            b->set_name("Mission_" + get_str(entry, "id"));
            b->set_disabled(!ready);
            std::string id = get_str(entry, "id");
            b->pressed.connect(this, [this, id] {
                auto* m = singleton<Missions>();
                // Missions decides again at the press. If the claim is refused, nothing is played
                // and the list stays; otherwise the rebuild updates the button, the tab mark and
                // the groups.
                if (!m || !m->claim(id)) return;
                sound("coin");
                _rebuild_keep_scroll([this] { _missions(); });
            });
        }
    }
}

// Gifts ----------------------------------------------------------------------------------------

void MoreScreen::_gifts() {
    auto* missions = singleton<Missions>();
    auto* save = singleton<SaveGame>();
    VBoxContainer* v = _reset_body();
    if (!v) return;
    _promo_row(v);
    Record mail = save ? get_list(save->data, "mail") : Record::array();
    if (mail.empty()) {
        _line(v, tr("No gifts right now. Login bonuses and rewards arrive here."), 16, UiTheme::MUTED)
            ->set_name("NoGifts");
        return;
    }
    Button* all = button("Claim all", UiTheme::GOOD, 16, v);
    all->set_name("ClaimAll");
    all->set_custom_minimum_size(Vec2(ROW_W, BTN_H));
    all->pressed.connect(this, [this] {
        auto* m = singleton<Missions>();
        // With nothing claimed the list is left alone. After a success the tab is rebuilt from its
        // top, as the old scroll position has no rows left to point at.
        if (!m || m->claim_all_mail() == 0) return;
        sound("coin");
        _gifts();
    });
    for (size_t i = 0; i < mail.size(); ++i) {
        const Record& entry = mail[i];
        std::string reward = missions ? missions->reward_text(get_ref(entry, "reward")) : "";
        Button* b = _row(v, tr(get_str(entry, "title")), reward, tr("Claim"), UiTheme::GOOD);
        b->set_name(format("Mail_%d", static_cast<int>(i)));
        // A gift is known only by its position in the mail list at build time. The rows therefore
        // have to be rebuilt whenever the list changes, or a later press could claim a different
        // entry.
        int64_t index = static_cast<int64_t>(i);
        b->pressed.connect(this, [this, index] {
            auto* m = singleton<Missions>();
            if (!m || !m->claim_mail(index)) return;
            sound("coin");
            _rebuild_keep_scroll([this] { _gifts(); });
        });
    }
}

// Field and button lead to the same _redeem, by pressing the button or by submitting the field.
void MoreScreen::_promo_row(Control* v) {
    _heading(v, "PROMO CODE");
    auto* box = v->make_child<Control>("Promo");
    box->set_mouse_filter(MouseFilter::Pass);
    box->set_custom_minimum_size(Vec2(ROW_W, BTN_H));
    auto* field = box->make_child<LineEdit>("Code");
    field->set_placeholder("Enter code");
    field->set_max_length(CODE_LIMIT);
    field->add_theme_stylebox_override("normal", UiTheme::box(UiTheme::INK, UiTheme::PANEL_HI, 2, 0, 6));
    field->add_theme_stylebox_override("focus", UiTheme::box(UiTheme::INK, UiTheme::GOLD, 2, 0, 6));
    field->set_rect(Rect2(0, 0, ROW_W - BTN_W - 6, BTN_H));
    _code = NodeRef<LineEdit>(field);
    Button* go = button("Redeem", UiTheme::GOOD, 16, box);
    go->set_name("Redeem");
    go->set_rect(Rect2(ROW_W - BTN_W, 0, BTN_W, BTN_H));
    // The tab can be rebuilt while a code is still on its way. The new button then starts
    // disabled, and _redeem_task enables it through the fresh reference.
    go->set_disabled(_redeeming);
    go->pressed.connect(this, [this] { _redeem(); });
    _redeem_btn = NodeRef<Button>(go);
    bind_submit(field, [this] { _redeem(); }, "Redeem");
}

void MoreScreen::_redeem() {
    // Disabling the button does not stop the field from submitting, so the flag is what keeps a
    // second request from starting.
    if (_redeeming) return;
    LineEdit* field = _code.get();
    _redeeming = true;
    if (Button* b = _redeem_btn.get()) b->set_disabled(true);
    spawn(_redeem_task(field ? field->text() : ""));
}

// Takes the code by value: the coroutine outlives the call in _redeem, and a reference to the
// field's text could dangle once it is suspended.
Task<> MoreScreen::_redeem_task(std::string code) {
    auto* missions = singleton<Missions>();
    // (GCC mishandles co_await inside a conditional expression, so this stays two statements.)
    Record answer = Record::object();
    if (missions) answer = co_await missions->redeem_code(std::move(code));
    // Freed with the screen, this task never gets here after the screen was left.
    _redeeming = false;
    if (Button* b = _redeem_btn.get()) b->set_disabled(false);
    // The answer starts as an empty object, so a missing Missions service ends in the failure
    // branch. This is why missions can be used here without another null check.
    if (get_bool(answer, "ok")) {
        sound("coin");
        toast(format(tr("Redeemed: %s"), missions->reward_text(get_ref(answer, "reward"))), UiTheme::GOOD);
        // Looked up only now, because the tab may have changed during the wait; with another tab
        // open there is no field to clear. After a failure the text stays, so a typing slip can be
        // corrected.
        if (LineEdit* field = _code.get()) {
            field->set_text("");
            field->release_focus();
        }
        _label_tabs();
    } else {
        sound("error", 0.6);
        toast(tr(get_str(answer, "error", "Redeem failed")), UiTheme::BAD);
    }
}

}  // namespace vt
