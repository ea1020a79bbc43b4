// SettingsScreen: the player's settings and account. Language, music and effect volumes, reduced
// effects, reminders (only where the device can post them), the version, then the cloud: backup,
// restore, transfer code out and in, renaming, and erasing the save back to onboarding. Every
// setting is stored and saved the moment it changes. The account actions are server calls: while
// one runs, all of them are disabled, so two presses never start two calls (two new accounts).
// A restore or a claimed transfer brings another save: its language is applied at once.
//
// Neighbours: SaveGame (settings, reset), Lang, Net (account, backup, restore, transfer, rename),
// Notify (supported), Sfx.
#pragma once

#include <string>

#include "ui/named_refs.h"
#include "ui/screen.h"
#include "ui/scroll_column.h"

namespace vt {

class CheckButton;
class HSlider;

class SettingsScreen : public Screen {
public:
    static constexpr double GAP = 12.0;
    static constexpr double LIST_W = 336.0;
    static constexpr int NAME_LIMIT = 16;
    static constexpr int CODE_LIMIT = 8;
    static constexpr int CODE_LAYER_Z = 25;
    static constexpr Color ACTION = Color::from_rgba8(0x2d, 0x5c, 0x8a);
    // The account actions' buttons, in their grid order.
    static constexpr const char* ACTIONS[] = {"Back up now", "Restore backup", "Transfer code", "Enter code"};

    SettingsScreen() : Screen("SettingsScreen") {}

    void build() override;

    // The status line's text for an account id ("" without one) and a backup time (0: never).
    static std::string cloud_status(const std::string& account_id, double backup_time);
    // The status line's text for this device.
    static std::string _cloud_status();
    // The host name shown after "Updates: ".
    static std::string site_host();

    // The account actions; each but rename does nothing while another runs.
    Task<> back_up();
    Task<> restore();
    Task<> show_transfer_code();
    // The dialog that shows a fresh transfer code, until "OK".
    Task<> code_dialog(std::string code);
    Task<> claim(std::string code);
    Task<> rename(std::string name);
    void _enter_code();
    Task<> _reset();
    // An account action is running.
    bool busy() const { return _busy; }

    // What the screen built, for tests.
    Button* language_button(const std::string& code) const;
    HSlider* slider(const std::string& key) const;
    Label* percent(const std::string& key) const;
    CheckButton* toggle(const std::string& key) const;
    Button* action_button(const std::string& label) const;
    Button* rename_button() const { return _rename.get(); }
    Button* reset_button() const { return _reset_btn.get(); }
    LineEdit* name_field() const { return _name.get(); }
    Label* status_line() const { return _status.get(); }
    Control* code_layer() const { return _code_layer.get(); }
    LineEdit* code_field() const { return _code.get(); }
    Button* claim_button() const { return _claim.get(); }
    ScrollColumn* list() const { return _list.get(); }

private:
    void _language_row();
    HSlider* _slider(const std::string& text, const std::string& key, const std::string& flag, double fallback);
    CheckButton* _toggle(const std::string& text, const std::string& key);
    void _account_rows();
    // Marks an account action as running (or done) and greys out the action buttons meanwhile.
    void _set_busy(bool on);
    // After a restore or a claim: the downloaded save's language at once, then the home screen.
    void _after_download();

    NodeRef<ScrollColumn> _list;
    bool _busy = false;
    NamedRefs<Button> _langs;
    NamedRefs<HSlider> _sliders;
    NamedRefs<Label> _percents;
    NamedRefs<CheckButton> _toggles;
    NamedRefs<Button> _actions;
    NodeRef<Button> _rename;
    NodeRef<Button> _reset_btn;
    NodeRef<LineEdit> _name;
    NodeRef<Label> _status;
    NodeRef<Control> _code_layer;
    NodeRef<LineEdit> _code;
    NodeRef<Button> _claim;
};

}  // namespace vt
