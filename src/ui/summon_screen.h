// SummonScreen ("summon"): one banner at a time above the drawn summon machine, a single and a ten
// summon priced in the banner's currency, a single summon paid with a ticket, and the rates and
// pity dialog. A pull pays and delivers at once (Gacha::pull saves the new monsters), then plays the
// crank, the capsule drop and its glow, whose metal, light and sounds follow the best rarity, and
// reveals the monsters one by one or as a grid; dismissing the results opens the screen anew.
//
// The pull buttons are disabled from the press until the results are dismissed (or the pull is
// refused), so a double tap pays once; the animation and reveal are coroutines of this screen and
// die with it when the player leaves mid-way, the summoned monsters already in the box.
#pragma once

#include <array>
#include <string>

#include "engine/render/node2d.h"
#include "ui/screen.h"
#include "ui/summon_capsule.h"
#include "ui/summon_machine.h"

namespace vt {

class SummonScreen : public Screen {
public:
    // Per best rarity: the glow, the capsule's metal (dark, mid, highlight) and its sound.
    struct RarityLook {
        int rarity;
        Color glow;
        std::array<Color, 3> metal;
        const char* sound;
    };
    static constexpr std::array<RarityLook, 4> LOOKS = {{
        {2, Color::from_rgba8(0xe8, 0xe2, 0xd0),
         {Color::from_rgba8(0xa8, 0xa2, 0x90), Color::from_rgba8(0xe8, 0xe2, 0xd0), Color::from_rgba8(0xff, 0xff, 0xff)},
         "cap_plain"},
        {3, Color::from_rgba8(0xd0, 0x8a, 0x4a),
         {Color::from_rgba8(0x7a, 0x45, 0x20), Color::from_rgba8(0xc2, 0x7a, 0x3a), Color::from_rgba8(0xf0, 0xb8, 0x78)},
         "cap_bronze"},
        {4, Color::from_rgba8(0xd4, 0xdc, 0xe8),
         {Color::from_rgba8(0x6c, 0x76, 0x86), Color::from_rgba8(0xc0, 0xc8, 0xd4), Color::from_rgba8(0xff, 0xff, 0xff)},
         "cap_silver"},
        {5, Color::from_rgba8(0xf5, 0xc5, 0x42),
         {Color::from_rgba8(0x9a, 0x6a, 0x10), Color::from_rgba8(0xf2, 0xbf, 0x3a), Color::from_rgba8(0xff, 0xf3, 0xb0)},
         "cap_gold"},
    }};
    static constexpr Color FRIEND_LINE = Color::from_rgba8(0x9a, 0xd0, 0xff);
    static constexpr Color OVERLAY = Color(0.03, 0.03, 0.08, 0.94);
    static constexpr double MACHINE_Y = 250.0;
    // Drop animation figures.
    static constexpr double CAPSULE_START = 80.0;  // below the machine's centre
    static constexpr double FLOOR = 150.0;
    static constexpr double FLASH_HOLD = 0.15;
    static constexpr double FLASH_FADE = 0.45;
    // The coach's self-dismissal of the reveals.
    static constexpr double SINGLE_AUTO_OK = 1.5;
    static constexpr double GRID_AUTO_OK = 2.0;

    SummonScreen() : Screen("SummonScreen") {}

    int _banner = 0;
    bool _busy = false;

    void build() override;
    void _switch(int d);
    static std::string _pct(double x);
    Task<> _show_rates();
    Task<> _pull(int n, bool ticket);
    Task<> _drop_animation(int best);
    Task<> _single_result(Record r);
    Task<> _grid_results(Record results);
    static std::string _result_tag(const Record& r);
    static std::string _grouped(int64_t n);
    // The look of a rarity: below the table the plainest, above it the gold one.
    static const RarityLook& look_of(int rarity);
    // A result tile's frame colour: the table's glow, white outside it.
    static Color glow_of(int rarity);
    // The rates dialog's text for a banner id.
    static std::string rates_text(const Record& banner);

    // What the screen built, for tests and the harness.
    Record shown_banner() const;
    Label* banner_label() const { return _name.get(); }
    Label* friend_line() const { return _fp.get(); }
    Button* single_button() const { return _single.get(); }
    Button* ten_button() const { return _ten.get(); }
    Button* ticket_button() const { return _ticket.get(); }
    Button* rates_button() const { return _rates.get(); }
    SummonMachine* machine() const { return _machine.get(); }
    // The capsule while it drops, the open results overlay and its OK button, or nullptr.
    SummonCapsule* capsule() const { return _capsule.get(); }
    Control* overlay() const { return _overlay.get(); }
    Button* ok_button() const { return _ok.get(); }
    // The best rarity and capsule sound of the last drop (0 and "" before one).
    int last_best = 0;
    std::string last_capsule_sound;
    std::string last_pull_sound;

private:
    void _set_pull_buttons(bool enabled);
    Button* _pull_button(const std::string& name, Color color, Rect2 rect, int n, bool ticket);
    Control* _open_overlay();
    Task<> _wait_ok(double auto_after);
    Task<> _flash(Color c);

    NodeRef<Label> _name;
    NodeRef<Label> _fp;
    NodeRef<Button> _single;
    NodeRef<Button> _ten;
    NodeRef<Button> _ticket;
    NodeRef<Button> _rates;
    NodeRef<SummonMachine> _machine;
    NodeRef<Node2D> _fx_layer;
    NodeRef<SummonCapsule> _capsule;
    NodeRef<Control> _overlay;
    NodeRef<Button> _ok;
};

}  // namespace vt
