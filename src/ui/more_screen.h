// MoreScreen ("more", titled MORE): the secondary features behind eight tabs in two rows. Missions
// (claim by group), Gifts (the promo-code box and the mail inbox), Runes (groups with their free
// counts and fusing), Sigils (per element, by badge power), the Dex (collection progress with an
// element filter and its collection rewards), the Profile (the player's record), Events (this week's
// bonus, the live descents, the login calendar and the changelog) and a door to the settings screen.
// Each tab is rebuilt from the save whenever it is shown or changed, in a scrolling column of rows.
#pragma once

#include <functional>
#include <optional>
#include <map>
#include <string>

#include "engine/ui/box_container.h"
#include "ui/screen.h"
#include "ui/scroll_column.h"

namespace vt {

class MoreScreen : public Screen {
public:
    static constexpr double ROW_W = 344.0;
    static constexpr double BTN_W = 96.0;
    static constexpr double ROW_GAP = 6.0;
    static constexpr double ROW_PAD = 8.0;
    static constexpr double BTN_H = 40.0;
    static constexpr int CODE_LIMIT = 24;
    static constexpr Color FUSE_COLOR = Color::from_rgba8(0x55, 0x30, 0x80);
    static constexpr const char* CHANGELOG_PATH = "data/changelog.json";

    MoreScreen() : Screen("MoreScreen") {}

    void build() override;
    void _show(const std::string& key);
    // Rewrites the tab counters and gives the tab a fresh, empty column (at the top unless a
    // rebuild keeps the scroll position).
    VBoxContainer* _reset_body();
    // Rebuilds with build, keeping the list where it was (now and again once the rows have sizes).
    void _rebuild_keep_scroll(const std::function<void()>& build);
    // A row panel: title and muted sub-line on the left, a button on the right; returns the button.
    Button* _row(Control* v, const std::string& title, const std::string& sub, const std::string& btn_text,
                 Color btn_color);
    // A label across the row, wrapping between words (size 8 or less: the small pixel font).
    Label* _line(Control* v, const std::string& text, int size = 16, Color color = UiTheme::TEXT);
    void _promo_row(Control* v);

    void _missions();
    void _gifts();
    void _runes();
    void _sigils();
    void _dex();
    void _profile();
    void _events();
    void _changelog(Control* v);

    // The mission button's text: "Done", "Claim!" or "<progress> / <goal>" in the short number form.
    static std::string mission_button_text(const Record& entry);
    // The name column of an unseen dex family: where it drops, or "???".
    static std::string dex_hint(const Record& family);
    // "★" repeated n times.
    static std::string stars(int64_t n);
    // The name of a descent row: the quest's name cut before its first " (".
    static std::string descent_name(const std::string& quest_name);
    // The form of the last enemy flagged "boss" in the quest's last battle ("" when none).
    static std::string descent_boss(const Record& quest);
    // The changelog entries of a file's text: the array, or an empty one when it is anything else.
    static Record changelog_entries(const std::optional<std::string>& text);

    // The dex's element filter ("" for all); kept while the screen lives.
    std::string _dex_el;

    // What the screen built, for tests.
    const std::string& shown_tab() const { return _tab; }
    Button* tab_button(const std::string& key) const;
    VBoxContainer* body() const { return _body.get(); }
    TouchScroll* scroll() const { return _scroll.get(); }
    LineEdit* code_field() const { return _code.get(); }
    Button* redeem_button() const { return _redeem_btn.get(); }
    bool redeeming() const { return _redeeming; }

private:
    void _label_tabs();
    void _heading(Control* v, const std::string& text, Color color = UiTheme::GOLD);
    void _redeem();
    Task<> _redeem_task(std::string code);
    Task<> _restore_scroll(double offset);
    void _dex_filters(Control* v);
    void _dex_family(Control* v, const Record& family, const Record& seen);

    std::string _tab;
    std::map<std::string, NodeRef<Button>> _tab_btns;
    NodeRef<ScrollColumn> _scroll;
    NodeRef<VBoxContainer> _body;
    NodeRef<LineEdit> _code;
    NodeRef<Button> _redeem_btn;
    bool _keeping_scroll = false;
    // One flag for the button, Enter and the keyboard bar, so a code is sent once.
    bool _redeeming = false;
};

}  // namespace vt
