// CoopScreen: the co-op lobby ("coop"), where up to four players meet in a room of the game server
// before a co-op battle. A host makes up the room code, picks the quest among those it has cleared
// and may list the room publicly; the others type the code or pick a public room. Every lobby joins
// the room over Net's co-op websocket, sends its player's first two party monsters and follows the
// room as the server reports it ("lobby", "quest", "start", "error"). When the server's "start"
// arrives, every lobby builds the same four-slot party and CoopInfo from the start order and calls
// Main::start_coop, which opens the battle on the same connection.
//
// What a peer sends is checked before it joins the party (a known form, level, bonuses, luck and
// constellation within their caps, nothing else), a start the lobby cannot play shows an error and
// stays here, and leaving the lobby for anything but the battle closes the connection, so the room
// never counts a player whose screen no longer listens.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/records.h"
#include "engine/scene/node_ref.h"
#include "engine/scene/task.h"
#include "engine/ui/check_button.h"
#include "ui/screen.h"

namespace vt {

class Label;
class Button;
class LineEdit;

class CoopScreen : public Screen {
public:
    static constexpr int CODE_LENGTH = 5;
    static constexpr int SEED_LIMIT = 1000000000;
    static constexpr const char* FALLBACK_QUEST = "story_verdant_1_normal";
    static constexpr const char* FALLBACK_FORM = "slime_fire_1";

    CoopScreen() : Screen("CoopScreen") {}

    // What a start message builds: the four-slot party, the CoopInfo, and an error for the player
    // when there is nothing to build a battle from.
    struct Start {
        Record party = Record::array();
        Record info = Record::object();
        std::string error;
    };

    std::string _mode = "host";
    std::string _code;
    Record _players = Record::array();
    std::string _me;
    std::string _quest_id;
    bool _public = false;
    std::string _pick_src = "story";
    std::string _pick_region;
    std::string _pick_diff = "normal";

    void build() override;

    // Five characters of the room alphabet from the general generator.
    static std::string _new_code();
    static bool _playable(const Record& q);
    static std::string _default_quest();
    // The quest's name without its last part in parentheses ("Verdant Road (Normal)" -> "Verdant Road").
    static std::string short_name(const Record& q);
    // A peer's unit made safe for the party: known form, level, bonuses, luck and constellation within
    // their caps, an empty rune, nothing else; an empty record when the form is unknown.
    static Record checked_unit(const Record& unit);
    // The party and CoopInfo of a start order: every player's first unit in order, then second units
    // while there is room, then copies of the host's unit.
    static Start build_start(const Record& players, const Record& order, const std::string& me);

    // This player is flagged host in the last "lobby" message.
    bool is_host() const;
    // The host's view: flagged host, or in host mode before the room has answered.
    bool acts_as_host() const;
    Task<> _connect();
    void _announce_quest();
    void _refresh_quest_card();
    void _open_picker();
    void _render_picker();
    Button* _picker_row(const Record& q, double width, const std::string& pick, Control* parent);
    void _on_msg(const Record& m);
    void _start();
    void _begin(const Record& m);
    void _draw_players();

    // Widgets, for tests and the UI audit.
    Label* status() const { return _status.get(); }
    Control* quest_card() const { return _quest_card.get(); }
    Control* player_list() const { return _list.get(); }
    Button* start_button() const { return _start_btn.get(); }
    Control* picker() const { return _picker.get(); }
    Control* public_list() const { return _public_box.get(); }
    LineEdit* code_field() const { return _field.get(); }
    CheckButton* public_switch() const { return _public_switch.get(); }

    void _exit_tree() override;

private:
    Task<> _load_public_rooms(NodeRef<Control> rows);
    void _join_typed();
    // Removes the public list (button and rows) and moves the players up into its place.
    void _remove_public_list();

    NodeRef<Label> _status;
    NodeRef<Control> _quest_card;
    NodeRef<Control> _list;
    NodeRef<Button> _start_btn;
    NodeRef<Control> _picker;
    NodeRef<Control> _picker_body;
    NodeRef<Control> _public_box;
    NodeRef<LineEdit> _field;
    NodeRef<CheckButton> _public_switch;
    double _list_y = 0.0;
    uint64_t _rooms_load = 0;
    // The lobby that owns the co-op connection, if any.
    static inline CoopScreen* _live = nullptr;
    bool _to_battle = false;
};

}  // namespace vt
