/*
 * Runs the lobby from the first connection to the start of the battle. build() lays the screen out
 * for a host or a joiner and _connect() enters the room; from then on the messages of Net drive it
 * through _on_msg(), which replaces the seats, the quest and the status. The host's _start() just
 * sends a request, and the battle begins in _begin() when a start message arrives, for host and
 * joiner alike. Until the first seat list the mode decides who acts as host, afterwards the host
 * flag in that list does.
 */
#include "ui/coop_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/ui/check_button.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/panel.h"
#include "engine/ui/style_box_flat.h"
#include "services/game_data.h"
#include "services/net.h"
#include "services/progress.h"
#include "services/save_game.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "ui/monster_rect.h"
#include "ui/touch_scroll.h"

namespace vt {

namespace {

// Holds 32 characters, without I, O, 0 and 1, which are easily confused. _new_code() takes a
// random number modulo 32, so a change in length must be made there too.
constexpr const char* ROOM_ALPHABET = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr double STATUS_Y = 46.0;
constexpr double STATUS_H = 56.0;  // three wrapped lines: the code, then the host's longer hint
// Comes to 106, with the joiner's card 42 lower at 148; both follow when the status height
// changes.
constexpr double CARD_Y = STATUS_Y + STATUS_H + 4;
constexpr double FIELD_H = 34.0;
// A joiner's code field sits under the status; the quest card (once known) or the public list below it.
constexpr double JOIN_CARD_Y = CARD_Y + FIELD_H + 8;
constexpr double CARD_H = 72.0;
constexpr double ROW_H = 44.0;
constexpr double ROW_GAP = 4.0;
constexpr double PICKER_ROW_H = 54.0;
constexpr int PICKER_Z = 50;
constexpr const char* DIFFICULTIES[] = {"normal", "hard", "extreme"};

// Takes the first enemy of the last battle as the face of the quest. A quest without battles, or
// with no enemies in the last one, gives an empty string and so no picture.
std::string last_enemy_form(const Record& q) {
    Record battles = get_list(q, "battles");
    if (battles.empty()) return "";
    Record enemies = get_list(battles.back(), "enemies");
    return enemies.empty() ? "" : get_str(enemies[0], "form");
}

// The quest's animated picture at rect; darkened when not playable.
void add_quest_picture(Control* parent, const Record& q, Rect2 rect, bool dim) {
    std::string form = last_enemy_form(q);
    if (form.empty()) return;
    auto pic = MonsterRect::make(form);
    pic->set_rect(rect);
    pic->set_mouse_filter(MouseFilter::Ignore);
    if (dim) pic->set_modulate(Color(0.45, 0.45, 0.45));
    parent->add_child(std::move(pic));
}

// A missing, non-numeric or non-finite value gives the fallback, which is not clamped itself. A
// fraction is cut off, so 7.9 counts as 7.
int64_t clamped_int(const Record& r, const char* key, int64_t lo, int64_t hi, int64_t fallback) {
    const Record& v = get_ref(r, key);
    if (!is_number(v)) return fallback;
    double d = v.get<double>();
    if (!std::isfinite(d)) return fallback;
    // Limited as a double first, since casting a double outside the integer's range is undefined:
    // 1e300 becomes 1e12 and then hi.
    return std::clamp<int64_t>(static_cast<int64_t>(std::clamp(d, -1e12, 1e12)), lo, hi);
}

// The counterpart for real numbers; whatever is no finite number becomes lo.
double clamped_real(const Record& r, const char* key, double lo, double hi) {
    const Record& v = get_ref(r, key);
    if (!is_number(v)) return lo;
    double d = v.get<double>();
    return std::isfinite(d) ? std::clamp(d, lo, hi) : lo;
}

// Reads and parses the file on each call, so each redraw of the story picker does too. An
// unreadable file counts as an empty catalogue, and the list is returned by value because the
// parsed catalogue ends here.
Record quests_catalog_regions() {
    Record catalog = parse_object(read_file(data_path("data/quests.json")).value_or("{}"));
    return get_list(catalog, "regions");
}

}  // namespace

// --- Rules -------------------------------------------------------------------------------------------

std::string CoopScreen::_new_code() {
    std::string code;
    for (int i = 0; i < CODE_LENGTH; ++i) code += ROOM_ALPHABET[global_rng().next_u32() % 32];
    return code;
}

// The rule for what may be hosted: a story or event quest this player has cleared. Without
// Progress nothing qualifies.
bool CoopScreen::_playable(const Record& q) {
    auto* progress = singleton<Progress>();
    std::string kind = get_str(q, "kind");
    return (kind == "story" || kind == "event") && progress && progress->is_cleared(get_str(q, "id"));
}

// Picks the cleared story quest with the highest level. On equal levels the earlier one in the
// list stays, and with nothing cleared FALLBACK_QUEST is used.
std::string CoopScreen::_default_quest() {
    auto* gd = singleton<GameData>();
    std::string best;
    int64_t best_level = 0;
    if (gd)
        for (const Record& q : gd->quest_list) {
            if (get_str(q, "kind") != "story" || !_playable(q)) continue;
            int64_t level = get_int(q, "level", 0);
            // The empty check lets the first candidate in even when its level is 0, which the
            // comparison alone would refuse.
            if (best.empty() || level > best_level) {
                best = get_str(q, "id");
                best_level = level;
            }
        }
    return best.empty() ? FALLBACK_QUEST : best;
}

// Cuts the last bracketed part off the translated name, so "Ember Gate (Hard)" becomes "Ember
// Gate". The name must end in a bracket, and something must be left in front of it.
std::string CoopScreen::short_name(const Record& q) {
    std::string name = tr(get_str(q, "name", get_str(q, "id")));
    size_t cut = name.rfind(" (");
    if (!name.empty() && name.back() == ')' && cut != std::string::npos && cut > 0) return name.substr(0, cut);
    return name;
}

// Builds a new unit from known keys instead of editing the one received, so other keys are dropped
// and the numbers are held within the game's limits. An empty result means no unit, and
// build_start() passes over it.
Record CoopScreen::checked_unit(const Record& unit) {
    auto* gd = singleton<GameData>();
    if (!gd || !unit.is_object()) return Record::object();
    std::string form_id = get_str(unit, "form");
    const Record& form = gd->form(form_id);
    if (form_id.empty() || !form.is_object() || form.empty()) {
        // An empty unit is the normal sign for a free place, so it is left out without a warning.
        if (!unit.empty()) log_warn("COOP a partner's unit of unknown form '%s' was left out", form_id.c_str());
        return Record::object();
    }
    Record out = Record::object();
    out["form"] = form_id;
    // The inner max keeps the upper bound at 1 or more; std::clamp is undefined when the upper
    // bound lies below the lower one.
    out["level"] = clamped_int(unit, "level", 1, std::max<int64_t>(get_int(form, "max_level", 1), 1), 1);
    const Record& plus = get_ref(unit, "plus");
    Record p = Record::object();
    p["hp"] = clamped_int(plus, "hp", 0, Progress::PLUS_CAP.hp, 0);
    p["atk"] = clamped_int(plus, "atk", 0, Progress::PLUS_CAP.atk, 0);
    p["spd"] = clamped_real(plus, "spd", 0.0, Progress::PLUS_CAP.spd);
    out["plus"] = p;
    out["luck"] = clamped_int(unit, "luck", 1, GameData::luck_cap(get_int(form, "rarity", 1)), 1);
    out["const"] = clamped_int(unit, "const", 0, GameData::MAX_CONSTELLATION, 0);
    // Runes are left empty for each unit, this player's own included, because build_start() sends
    // the whole party through here.
    out["rune"] = Record::object();
    return out;
}

// Turns the seats and the order into a party of four and a parallel list of who controls each
// slot. First units come first in seat order, then second units while there is room: host a and
// guest b with two units each give a1, b1, a2, b2. With the same seats, order and game data,
// clients differ just in "me".
CoopScreen::Start CoopScreen::build_start(const Record& players, const Record& order, const std::string& me) {
    Start s;
    std::string host;
    for (const Record& p : players)
        if (p.is_object() && get_bool(p, "host")) {
            host = get_str(p, "id");
            break;
        }
    // With no seat marked as host, the first id of the order takes the role.
    if (host.empty() && order.is_array() && !order.empty() && order[0].is_string()) host = order[0].get<std::string>();
    Record ctrl = Record::array();
    Record names = Record::object();
    // Walks the order and calls fn with the matching seat. Ids without a seat and entries that are
    // not strings are passed over; a false from fn ends the walk.
    auto each_in_order = [&](const std::function<bool(const Record& player, const std::string& id)>& fn) {
        if (!order.is_array()) return;
        for (const Record& o : order) {
            if (!o.is_string()) continue;
            const std::string id = o.get<std::string>();
            for (const Record& p : players)
                if (p.is_object() && get_str(p, "id") == id)
                    if (!fn(p, id)) return;
        }
    };
    each_in_order([&](const Record& p, const std::string& id) {
        Record unit = checked_unit(get_ref(p, "unit"));
        // Returning true skips this player and goes on to the next one.
        if (unit.empty() || s.party.size() >= 4) return true;
        s.party.push_back(unit);
        ctrl.push_back(id);
        names[id] = get_str(p, "name");
        return true;
    });
    each_in_order([&](const Record& p, const std::string& id) {
        if (s.party.size() >= 4) return false;
        Record unit = checked_unit(get_ref(p, "unit2"));
        if (unit.empty()) return true;
        s.party.push_back(unit);
        ctrl.push_back(id);
        return true;
    });
    // Checked before the filling below, which needs at least one unit to copy.
    if (s.party.empty()) {
        s.error = "Nobody in the room brought a monster.";
        return s;
    }
    // The host's unit fills the rest: the first slot the host controls, else slot 0.
    size_t from = 0;
    for (size_t i = 0; i < ctrl.size(); ++i)
        if (ctrl[i] == host) {
            from = i;
            break;
        }
    // A copy and not a reference, because push_back may move the party's storage. Three guests'
    // units after none from the host are filled from slot 0; a host with a unit repeats its own.
    Record filler = s.party[from];
    while (s.party.size() < 4) {
        s.party.push_back(filler);
        // The added slots belong to the host, so ctrl keeps the same length as the party.
        ctrl.push_back(host);
    }
    s.info["me"] = me;
    s.info["host_id"] = host;
    s.info["ctrl"] = ctrl;
    s.info["names"] = names;
    return s;
}

// An empty seat list means the room has not answered yet, so the mode the screen was opened with
// decides. Later the seat list wins, even if it gives the role to someone else.
bool CoopScreen::acts_as_host() const { return _players.empty() ? _mode == "host" : is_host(); }

// Finds this player's seat by _me and reads its flag. Without a seat the answer is no.
bool CoopScreen::is_host() const {
    for (const Record& p : _players)
        if (p.is_object() && get_str(p, "id") == _me) return get_bool(p, "host");
    return false;
}

// --- Building -----------------------------------------------------------------------------------------

void CoopScreen::build() {
    if (auto* sfx = singleton<Sfx>()) sfx->bgm("title");
    (*args)["back"] = "arena";
    // Marks this lobby as the one that owns the connection; _exit_tree() compares against it
    // before closing anything.
    _live = this;
    top_bar(true, "CO-OP");
    // Whatever is not "join" counts as hosting.
    _mode = get_str(*args, "mode", "host") == "join" ? "join" : "host";
    // Connected before _connect() is spawned below, so the first messages of the room already find
    // their handler.
    if (auto* net = singleton<Net>()) {
        net->coop_message.connect(this, [this](const Record& m) { _on_msg(m); });
        net->coop_closed.connect(this, [this] {
            if (Label* s = _status.get()) s->set_text("Disconnected");
        });
    }
    Label* status = add_text(this, "", Rect2(12, STATUS_Y, 336, STATUS_H), 16, UiTheme::GOLD, false, true);
    status->set_name("Status");
    _status = NodeRef<Label>(status);
    auto* card = make_child<Control>("QuestCard");
    card->set_rect(Rect2(12, CARD_Y, 336, CARD_H));
    card->set_mouse_filter(MouseFilter::Ignore);
    _quest_card = NodeRef<Control>(card);

    double y = CARD_Y + CARD_H + 8;
    if (_mode == "host") {
        // Chosen before connecting, because the first lobby message is compared with _quest_id and
        // the host announces its quest when they differ.
        _quest_id = _default_quest();
        // A room code handed in through the arguments is used again; a new one is made when it
        // comes out empty.
        std::string given = Net::room_code(get_str(*args, "code"));
        _code = given.empty() ? _new_code() : given;
        auto* sw = make_child<CheckButton>("Public room (quick match)", "Public");
        UiTheme::style_button(sw, UiTheme::PANEL, 16);
        sw->set_toggle_mode(true);
        sw->set_rect(Rect2(12, y, 336, 30));
        // Sends the switch along with the quest's name. _public is kept, so _announce_quest() can
        // repeat the entry with a new name when the quest changes.
        sw->toggled.connect(this, [this](bool on) {
            _public = on;
            Record m = Record::object();
            m["t"] = "public";
            m["on"] = on;
            auto* gd = singleton<GameData>();
            const Record& q = gd ? get_ref(gd->quests, _quest_id) : Record();
            m["quest"] = q.is_object() ? get_str(q, "name") : "";
            if (auto* net = singleton<Net>()) net->coop_send(m);
        });
        _public_switch = NodeRef<CheckButton>(sw);
        y += 38;
        spawn(_connect());
    } else {
        // A joiner does not know the quest yet, so the card stays hidden, and it sits lower to
        // leave room for the code field.
        card->set_visible(false);
        card->set_position(Vec2(12, JOIN_CARD_Y));
        y = CARD_Y;
        auto* field = make_child<LineEdit>("Code");
        field->set_placeholder("Room code");
        field->set_max_length(6);
        field->set_rect(Rect2(12, y, 232, FIELD_H));
        _field = NodeRef<LineEdit>(field);
        Button* join = button("Join", UiTheme::GOOD);
        join->set_name("Join");
        join->set_rect(Rect2(252, y, 96, FIELD_H));
        join->pressed.connect(this, [this] { _join_typed(); });
        field->text_submitted.connect(this, [this](const std::string&) { _join_typed(); });
        bind_submit(field, [this] { _join_typed(); }, "Join");
        status->set_text(tr("Enter the host's room code, or pick a public room."));
        y = JOIN_CARD_Y;
        auto* box = make_child<Control>("PublicRooms");
        box->set_rect(Rect2(12, y, 336, 166));
        box->set_mouse_filter(MouseFilter::Ignore);
        _public_box = NodeRef<Control>(box);
        Button* refresh = button("Refresh public rooms", UiTheme::PANEL_HI, 8, box);
        refresh->set_name("Refresh");
        refresh->set_rect(Rect2(0, 0, 336, 24));
        auto* rows = box->make_child<TouchScroll>("Rows");
        rows->set_rect(Rect2(0, 28, 336, 138));
        auto* inner = rows->make_child<Control>("List");
        inner->set_mouse_filter(MouseFilter::Pass);
        // Held as a reference that can be checked, since the list may be removed while a request
        // for the rooms is still out.
        NodeRef<Control> inner_ref(inner);
        refresh->pressed.connect(this, [this, inner_ref] { spawn(_load_public_rooms(inner_ref)); });
        spawn(_load_public_rooms(inner_ref));
        y += 174;
    }
    // Set before _draw_players(), which places both the player list and the Start button from it.
    _list_y = y;
    _refresh_quest_card();
    auto* list = make_child<Control>("Players");
    list->set_mouse_filter(MouseFilter::Ignore);
    _list = NodeRef<Control>(list);
    Button* start = button("Start battle", UiTheme::ACCENT);
    start->set_name("Start");
    start->set_visible(false);
    // _draw_players() gives this button text that is already translated and holds a number.
    start->set_auto_translate(false);
    start->pressed.connect(this, [this] { _start(); });
    _start_btn = NodeRef<Button>(start);
    _draw_players();

    // Done at the end because _remove_public_list() redraws the players and needs the list and the
    // button made above.
    if (_mode == "join") {
        std::string given = Net::room_code(get_str(*args, "code"));
        if (!given.empty()) {
            _code = given;
            _remove_public_list();
            spawn(_connect());
        }
    }
}

void CoopScreen::_exit_tree() {
    // Leaving for anything but the battle ends the room for this player: a seat nobody listens to
    // would be counted in (and played for) when the host starts.
    // A newer lobby (its set-up runs before this one leaves the tree) owns the connection by then.
    if (_live == this) {
        _live = nullptr;
        // On the way into a battle the connection has to survive this screen, so it is closed only
        // when neither this lobby nor Net says a battle is on.
        if (!_to_battle)
            if (auto* net = singleton<Net>(); net && !net->coop_in_battle) net->coop_close();
    }
    Control::_exit_tree();
}

// Serves the Join button, the field's submit signal and the bound submit action. Fewer than four
// characters are ignored.
void CoopScreen::_join_typed() {
    LineEdit* field = _field.get();
    if (!field) return;
    // Codes are made of capitals and digits, so the typed text is trimmed and raised before use.
    std::string code = to_upper(trim(field->text()));
    if (code.size() < 4) return;
    _code = code;
    spawn(_connect());
}

// Frees the public rooms and moves a joiner's player list up into their place: from 322 to 148 +
// 72 + 8 = 228.
void CoopScreen::_remove_public_list() {
    if (Control* box = _public_box.get()) box->queue_free();
    // Cleared right away, so nothing reaches the node while it waits to be freed.
    _public_box = NodeRef<Control>();
    if (_mode == "join") _list_y = JOIN_CARD_Y + CARD_H + 8;
    _draw_players();
}

// Sends the join message with the name, the first two party members and, on a return to the same
// room, the old seat. The seats themselves arrive later in a lobby message, so success here
// changes nothing on screen.
Task<> CoopScreen::_connect() {
    if (Label* s = _status.get()) s->set_text(format(tr("Connecting to room %s..."), _code));
    auto* save = singleton<SaveGame>();
    auto* net = singleton<Net>();
    Record join = Record::object();
    join["t"] = "join";
    join["name"] = save ? get_str(get_ref(save->data, "player"), "name", "Striker") : "Striker";
    Record party = save ? save->party_defs() : Record::array();
    // A missing party member is sent as an empty object, which checked_unit() reads as no unit.
    join["unit"] = party.size() > 0 ? party[0] : Record::object();
    join["unit2"] = party.size() > 1 ? party[1] : Record::object();
    // Back in the same room, the same seat: a dropped host takes its place and role back.
    if (net && Net::room_code(net->code()) == Net::room_code(_code) && get_ref(net->last_join(), "seat").is_string())
        join["seat"] = get_str(net->last_join(), "seat");
    if (!net) co_return;
    const bool ok = co_await net->coop_join(_code, join);
    // The label is fetched again after the wait, because it may have gone in the meantime.
    if (!ok)
        if (Label* s = _status.get()) s->set_text(tr("Could not connect. Check your connection and the code."));
}

// Tells the room which quest is chosen. It reads _quest_id, so callers set that first.
void CoopScreen::_announce_quest() {
    auto* net = singleton<Net>();
    auto* gd = singleton<GameData>();
    if (!net) return;
    const Record& q = gd ? get_ref(gd->quests, _quest_id) : Record();
    std::string name = q.is_object() ? get_str(q, "name") : "";
    Record m = Record::object();
    m["t"] = "quest";
    m["quest"] = _quest_id;
    m["name"] = name;
    net->coop_send(m);
    // A public room is listed under its quest's name, so the entry is sent again with the new one.
    if (_public) {
        Record p = Record::object();
        p["t"] = "public";
        p["on"] = true;
        p["quest"] = name;
        net->coop_send(p);
    }
}

// --- The quest card and picker --------------------------------------------------------------------------

void CoopScreen::_refresh_quest_card() {
    // Rebuilds the card from nothing, because the role decides its width, its payer line and the
    // Change button, and the role can change with a lobby message.
    Control* card = _quest_card.get();
    auto* gd = singleton<GameData>();
    auto* progress = singleton<Progress>();
    if (!card) return;
    for (const auto& c : card->children()) c->queue_free();
    // The conditional yields a copy whose life the reference extends, so q stays valid until the
    // end of the function.
    const Record& q = gd ? get_ref(gd->quests, _quest_id) : Record();
    // A quest this game does not hold hides the card instead of showing blanks.
    if (!q.is_object() || q.empty()) {
        card->set_visible(false);
        return;
    }
    card->set_visible(true);
    const bool host = acts_as_host();
    std::string theme = get_str(q, "theme", "fire");
    auto* panel = card->make_child<Panel>("Panel");
    panel->add_theme_stylebox_override(
        "panel", UiTheme::box(UiTheme::PANEL, GameData::element_color(theme.empty() ? "fire" : theme).darkened(0.3), 2));
    panel->set_rect(Rect2(0, 0, 336, CARD_H));
    panel->set_mouse_filter(MouseFilter::Ignore);
    add_quest_picture(card, q, Rect2(8, 8, 56, 56), false);
    // Four lines stacked as drawn: Chinese and Korean glyphs stand taller than the pixel font's.
    Label* heading = add_label(card, "QUEST", Rect2(72, 3, 60, 12), 8, UiTheme::GOLD, true);
    // The host's text ends at 72 + 178 = 250, clear of the Change button at 258; a guest has no
    // button and gets more room.
    const double width = host ? 178 : 256;
    double line_y = 3 + std::max(12.0, heading->text_size().y) + 1;
    Label* name = add_text(card, short_name(q), Rect2(72, line_y, width, 20), 16, UiTheme::TEXT);
    name->set_name("Name");
    name->set_ellipsis(true);
    // 40 is the usual place of the next line, and taller glyphs push it down: a name 28 high
    // starting at 16 puts it at 44.
    line_y = std::max(40.0, line_y + name->text_size().y);
    std::string kind = get_str(q, "kind") == "event" ? tr("EVENT") : to_upper(tr(get_str(q, "difficulty", "normal")));
    int battles = static_cast<int>(get_list(q, "battles").size());
    Label* info = add_text(card, format(tr("%s  -  %d battles"), kind, battles), Rect2(72, line_y, width, 12), 8,
                           UiTheme::MUTED, true);
    info->set_name("Info");
    info->set_ellipsis(true);
    line_y = std::max(54.0, line_y + info->text_size().y);
    // Progress gives the cost as this player would pay it, and _start() checks against the same
    // figure. The plain value of the quest stands in without Progress.
    int stamina = static_cast<int>(progress ? progress->quest_stamina(q) : get_int(q, "stamina"));
    std::string payer = host ? format(tr("Only you pay: %d stamina"), stamina)
                             : format(tr("Host pays %d stamina (free for you)"), stamina);
    Label* pay = add_text(card, payer, Rect2(72, line_y, 256, 12), 8, UiTheme::GOOD, true);
    pay->set_name("Payer");
    pay->set_ellipsis(true);
    if (host) {
        Button* change = button("Change", UiTheme::PANEL_HI, 8, card);
        change->set_name("Change");
        change->set_rect(Rect2(258, 16, 70, 26));
        change->pressed.connect(this, [this] { _open_picker(); });
    }
}

void CoopScreen::_open_picker() {
    // One picker at a time, and just for whoever acts as host. The second test relies on _picker
    // being cleared on closing.
    if (!acts_as_host() || _picker.get()) return;
    sound("open", 0.6);
    auto* gd = singleton<GameData>();
    const Record& q = gd ? get_ref(gd->quests, _quest_id) : Record();
    // Opens on the tab, region and difficulty of the current quest. For another kind of quest the
    // earlier choices stay.
    if (q.is_object() && get_str(q, "kind") == "story") {
        _pick_src = "story";
        _pick_region = get_str(q, "region");
        _pick_diff = get_str(q, "difficulty", "normal");
    } else if (q.is_object() && get_str(q, "kind") == "event") {
        _pick_src = "event";
    }
    Control* dim = add_dim(0.7, PICKER_Z);
    dim->set_name("Picker");
    _picker = NodeRef<Control>(dim);
    // The display height cancels out of the card's height below, which comes to H - 56, with 200
    // as the least.
    Rect2 d = display_rect();
    auto* card = dim->make_child<Panel>("Card");
    card->add_theme_stylebox_override("panel", UiTheme::box(UiTheme::PANEL, UiTheme::GOLD, 2));
    // The dim covers the whole display from -T; the card sits in safe-area coordinates.
    card->set_rect(Rect2(12, T + 40, 336, std::max(200.0, d.size.y - T - 40 - 16 - (d.size.y - T - H))));
    add_label(card, "CHOOSE A QUEST", Rect2(12, 10, 260, 20), 16, UiTheme::GOLD);
    Button* close = plain_button("X", UiTheme::BAD, 16, card);
    close->set_name("Close");
    close->set_rect(Rect2(296, 6, 32, 28));
    close->pressed.connect(this, [this] {
        // The reference is cleared along with the queued free, so the picker can be opened again
        // straight away.
        if (Control* p = _picker.get()) p->queue_free();
        _picker = NodeRef<Control>();
    });
    auto* body = card->make_child<Control>("Body");
    body->set_rect(Rect2(8, 40, 320, card->size().y - 48));
    body->set_mouse_filter(MouseFilter::Pass);
    _picker_body = NodeRef<Control>(body);
    _render_picker();
}

void CoopScreen::_render_picker() {
    // Redraws the picker's body after each choice. Region, difficulty and quests are worked out in
    // that order, since each depends on the one before, and a choice that no longer exists is
    // replaced by the first that does.
    Control* body = _picker_body.get();
    auto* gd = singleton<GameData>();
    if (!body || !gd) return;
    for (const auto& c : body->children()) c->queue_free();
    const double w = body->size().x;
    double y = 0;

    std::vector<Record> events;
    for (const Record& q : gd->quest_list)
        if (get_str(q, "kind") == "event" && _playable(q)) events.push_back(q);
    // Without a playable event the Events tab is not drawn, so the choice must not stay on it.
    if (events.empty()) _pick_src = "story";
    auto tab = [&](const std::string& label, const std::string& key, double x, double tw) {
        Button* b = button(label, _pick_src == key ? UiTheme::ACCENT : UiTheme::PANEL_HI, 16, body);
        b->set_name("Src_" + key);
        b->set_rect(Rect2(x, y, tw, 28));
        // The key is captured by value, because the press comes long after this function and its
        // local names are gone.
        b->pressed.connect(this, [this, key] {
            _pick_src = key;
            _render_picker();
        });
    };
    const double half = (w - 6) / 2;
    tab("Story", "story", 0, half);
    if (!events.empty()) tab("Events", "event", half + 6, half);
    y += 34;

    std::vector<Record> shown;
    if (_pick_src == "story") {
        std::vector<Record> regions;
        for (const Record& r : quests_catalog_regions()) {
            std::string id = get_str(r, "id");
            // A region is offered when at least one of its story quests is playable, so its button
            // does not lead to a list with nothing to choose.
            bool any = false;
            for (const Record& q : gd->quest_list)
                any = any || (get_str(q, "kind") == "story" && get_str(q, "region") == id && _playable(q));
            if (any) regions.push_back(r);
        }
        // Falls back to the first offered region when the remembered one is not among them, or to
        // none when nothing is cleared.
        bool known = false;
        for (const Record& r : regions) known = known || get_str(r, "id") == _pick_region;
        if (!known) _pick_region = regions.empty() ? "" : get_str(regions[0], "id");
        for (size_t i = 0; i < regions.size(); ++i) {
            std::string id = get_str(regions[i], "id");
            const bool picked = id == _pick_region;
            Color c = GameData::element_color(get_str(regions[i], "element")).darkened(picked ? 0.2 : 0.5);
            Button* b = button(get_str(regions[i], "name", id), c, 8, body);
            b->set_name("Region_" + id);
            if (picked) b->add_theme_stylebox_override("normal", UiTheme::box(c, UiTheme::GOLD, 2));
            // Two columns filled row by row: region 3 stands in the right column of the second
            // row.
            b->set_rect(Rect2(i % 2 == 0 ? 0 : half + 6, y + static_cast<double>(i / 2) * 30, half, 26));
            b->set_clip_text(true);
            b->pressed.connect(this, [this, id] {
                _pick_region = id;
                _render_picker();
            });
        }
        // Rounds up to whole rows, so five regions take three rows and the next part starts 94
        // lower.
        y += static_cast<double>((regions.size() + 1) / 2) * 30 + 4;
        std::vector<std::string> diffs;
        // The outer loop over DIFFICULTIES fixes the order of the buttons, and the break adds each
        // difficulty once.
        for (const char* d : DIFFICULTIES)
            for (const Record& q : gd->quest_list)
                if (get_str(q, "kind") == "story" && get_str(q, "region") == _pick_region &&
                    get_str(q, "difficulty", "normal") == d && _playable(q)) {
                    diffs.push_back(d);
                    break;
                }
        if (!diffs.empty() && std::find(diffs.begin(), diffs.end(), _pick_diff) == diffs.end()) _pick_diff = diffs[0];
        // Three difficulties in a body 320 wide get (320 - 12) / 3, about 102.7 each. The empty
        // case is split off because size() - 1 would wrap around at zero.
        const double dw = diffs.empty() ? 0 : (w - 6.0 * static_cast<double>(diffs.size() - 1)) / static_cast<double>(diffs.size());
        for (size_t i = 0; i < diffs.size(); ++i) {
            std::string d = diffs[i];
            Button* b = button(capitalize(d), d == _pick_diff ? UiTheme::ACCENT : UiTheme::PANEL_HI, 8, body);
            b->set_name("Diff_" + d);
            b->set_rect(Rect2(static_cast<double>(i) * (dw + 6), y, dw, 26));
            b->pressed.connect(this, [this, d] {
                _pick_diff = d;
                _render_picker();
            });
        }
        if (!diffs.empty()) y += 32;
        // Playability is not tested here, so uncleared quests of the chosen difficulty are listed
        // too, and _picker_row() disables them. The last test keeps quests without a region from
        // matching an empty choice.
        for (const Record& q : gd->quest_list)
            if (get_str(q, "kind") == "story" && get_str(q, "region") == _pick_region &&
                get_str(q, "difficulty", "normal") == _pick_diff && !_pick_region.empty())
                shown.push_back(q);
        std::stable_sort(shown.begin(), shown.end(),
                         [](const Record& a, const Record& b) { return get_int(a, "index") < get_int(b, "index"); });
    } else {
        // Events keep the order of the quest list and were already filtered to playable ones.
        shown = events;
    }

    auto* scroll = body->make_child<TouchScroll>("Quests");
    scroll->set_rect(Rect2(0, y, w, std::max(60.0, body->size().y - y)));
    auto* list = scroll->make_child<Control>("List");
    list->set_mouse_filter(MouseFilter::Pass);
    // Reached when nothing has been cleared yet, so the note says how to get a quest to host.
    if (shown.empty()) {
        Label* note = add_label(list, "Clear quests on your own first: you can host anything you have cleared.",
                                Rect2(0, 0, w, 60), 16, UiTheme::MUTED, false, true);
        note->set_name("Note");
        list->set_custom_minimum_size(Vec2(w, 60));
        return;
    }
    double ly = 0;
    for (const Record& q : shown) {
        Button* row = _picker_row(q, w, _quest_id, list);
        row->set_position(Vec2(0, ly));
        ly += PICKER_ROW_H + 4;
    }
    // The list needs its full height as minimum size too, as with the other scrolled lists of this
    // screen.
    list->set_size(Vec2(w, ly));
    list->set_custom_minimum_size(Vec2(w, ly));
}

// Makes one quest row. An unplayable quest is darkened, disabled and told to be cleared solo
// first, so a press can only come from a playable one.
Button* CoopScreen::_picker_row(const Record& q, double width, const std::string& pick, Control* parent) {
    const std::string id = get_str(q, "id");
    const bool playable = _playable(q);
    const bool current = id == pick;
    auto* row = parent->make_child<Button>("");
    row->set_name("Row_" + id);
    Color bg = current ? Color::from_rgba8(0x3a, 0x4f, 0x7a) : (playable ? UiTheme::PANEL_HI : UiTheme::PANEL);
    auto look = UiTheme::box(bg, current ? UiTheme::GOLD : UiTheme::INK, current ? 3 : 2);
    // The same box for each state, so hovering, pressing or disabling does not bring in another
    // look.
    for (const char* state : {"normal", "hover", "pressed", "disabled", "focus"}) row->add_theme_stylebox_override(state, look);
    row->set_disabled(!playable);
    row->set_size(Vec2(width, PICKER_ROW_H));
    add_quest_picture(row, q, Rect2(6, 5, 44, 44), !playable);
    Label* name = add_text(row, short_name(q), Rect2(56, 6, width - 64, 20), 16, playable ? UiTheme::TEXT : UiTheme::MUTED);
    name->set_ellipsis(true);
    std::string info;
    if (playable) {
        info = format(tr("%d stamina  -  %d battles"), static_cast<int>(get_int(q, "stamina")),
                      static_cast<int>(get_list(q, "battles").size()));
        if (get_str(q, "kind") == "story" && get_int(q, "index") == 4) info += tr("  -  BOSS");
    } else {
        info = tr("Clear it solo first");
    }
    Label* line = add_text(row, info, Rect2(56, 32, width - 64, 12), 8, current ? UiTheme::GOLD : UiTheme::MUTED, true);
    line->set_name("Info");
    line->set_ellipsis(true);
    // _quest_id is set first, since both the card and the announcement read it. The picker holds
    // the pressed row, so it is queued for freeing at the end.
    row->pressed.connect(this, [this, id] {
        _quest_id = id;
        _refresh_quest_card();
        _announce_quest();
        sound("select", 0.5);
        if (Control* p = _picker.get()) p->queue_free();
        _picker = NodeRef<Control>();
    });
    return row;
}

// --- The public rooms ---------------------------------------------------------------------------------------

Task<> CoopScreen::_load_public_rooms(NodeRef<Control> rows) {
    // Only the latest load places its answer: an older one may come back after it.
    const uint64_t load = ++_rooms_load;
    // Emptied before the request goes out, so rooms from the last answer cannot be pressed during
    // the wait.
    if (Control* list = rows.get())
        for (const auto& c : list->children()) c->queue_free();
    auto* net = singleton<Net>();
    // Awaited apart: g++ 12 miscompiles a co_await inside a conditional expression.
    Record rooms = Record::array();
    if (net) rooms = co_await net->list_rooms();
    Control* list = rows.get();
    if (!list || load != _rooms_load) co_return;  // removed meanwhile, or a newer load is on its way
    for (const auto& c : list->children()) c->queue_free();
    // No Net and an empty answer look the same here: both end with the note.
    if (rooms.empty()) {
        Label* l = add_label(list, "No public rooms right now.", Rect2(0, 4, 336, 20), 16, UiTheme::MUTED);
        l->set_name("None");
        list->set_custom_minimum_size(Vec2(336, 28));
        co_return;
    }
    double y = 0;
    for (const Record& room : rooms) {
        std::string code = get_str(room, "code");
        Button* b = plain_button(format("%s - %s (%d/4)", get_str(room, "host"), tr(get_str(room, "quest")),
                                  static_cast<int>(get_int(room, "players"))),
                           Color::from_rgba8(0x2d, 0x5c, 0x8a), 16, list);
        b->set_name("Room_" + code);
        b->set_clip_text(true);
        b->set_rect(Rect2(0, y, 336, 30));
        // Keeps its own copy of the code, because the answer's records end with this task. The
        // public list goes before the connection is tried.
        b->pressed.connect(this, [this, code] {
            _code = code;
            _remove_public_list();
            spawn(_connect());
        });
        y += 34;
    }
    list->set_size(Vec2(336, y));
    list->set_custom_minimum_size(Vec2(336, y));
}

// --- The room -------------------------------------------------------------------------------------------------

void CoopScreen::_draw_players() {
    // Rebuilds the rows from _players and brings the Start button in line with the seats and the
    // role.
    Control* list = _list.get();
    auto* gd = singleton<GameData>();
    if (!list) return;
    for (const auto& c : list->children()) c->queue_free();
    // Room for four rows is kept however many players there are, 16 + 4 * 48 = 208, so the Start
    // button below does not jump when someone joins.
    list->set_rect(Rect2(12, _list_y, 336, 16 + 4 * (ROW_H + ROW_GAP)));
    add_label(list, "PLAYERS", Rect2(0, 0, 200, 12), 8, UiTheme::GOLD, true);
    double y = 16;
    for (const Record& p : _players) {
        if (!p.is_object()) continue;
        const std::string id = get_str(p, "id");
        const bool mine = id == _me;
        auto* row = list->make_child<Panel>("Player_" + id);
        row->add_theme_stylebox_override("panel", UiTheme::box(UiTheme::PANEL, mine ? UiTheme::GOLD : UiTheme::INK, 2));
        row->set_rect(Rect2(0, y, 336, ROW_H));
        row->set_mouse_filter(MouseFilter::Ignore);
        const Record& unit = get_ref(p, "unit");
        std::string form = get_str(unit, "form");
        const Record& f = gd && !form.empty() ? gd->form(form) : Record();
        // A form this game does not know is shown with the fallback picture and "?" as its name,
        // so the seat is still visible.
        auto sprite = MonsterRect::make(form.empty() || !f.is_object() || f.empty() ? FALLBACK_FORM : form);
        sprite->set_rect(Rect2(4, 4, 36, 36));
        sprite->set_mouse_filter(MouseFilter::Ignore);
        row->add_child(std::move(sprite));
        std::string name = get_str(p, "name") + (mine ? tr("  (you)") : "");
        Label* n = add_text(row, name, Rect2(46, 4, 230, 20), 16, mine ? UiTheme::GOLD : UiTheme::TEXT);
        n->set_name("Name");
        n->set_ellipsis(true);
        std::string form_name = f.is_object() && !f.empty() ? tr(get_str(f, "name", form)) : "?";
        Label* u = add_text(row, format(tr("%s  Lv%d"), form_name, static_cast<int>(get_int(unit, "level", 0))),
                             Rect2(46, 26, 230, 12), 8, UiTheme::MUTED, true);
        u->set_name("Unit");
        if (get_bool(p, "host")) {
            Label* h = add_label(row, "HOST", Rect2(284, 16, 44, 12), 8, UiTheme::GOLD, true);
            h->set_name("Host");
            h->set_horizontal_alignment(HAlign::Right);
        }
        y += ROW_H + ROW_GAP;
    }
    if (Button* start = _start_btn.get()) {
        const int count = static_cast<int>(_players.size());
        // Asks is_host() and not acts_as_host(): before the seat list arrives there is nobody to
        // start with, so the button stays hidden.
        const bool host = is_host();
        start->set_visible(host);
        // A start needs at least two seats; until then the button says that it waits.
        start->set_disabled(count < 2);
        start->set_text(count >= 2 ? format(tr("Start with %d players"), count) : tr("Waiting for players..."));
        start->set_rect(Rect2(12, _list_y + 16 + 4 * (ROW_H + ROW_GAP) + 4, 336, 44));
    }
}

// The single entry for room messages, told apart by "t". Unknown kinds are ignored.
void CoopScreen::_on_msg(const Record& m) {
    if (!m.is_object()) return;
    const std::string t = get_str(m, "t");
    if (t == "lobby") {
        const Record& players = get_ref(m, "players");
        // A malformed message is dropped before anything is changed, so the seats known so far
        // remain.
        if (!players.is_array() || !get_ref(m, "you").is_string()) {
            log_warn("COOP ignored a lobby message of the wrong shape");
            return;
        }
        _players = Record::array();
        // Keeps at most four seats and just those with a text id, since the later lookups compare
        // ids as text.
        for (const Record& p : players)
            if (p.is_object() && get_ref(p, "id").is_string() && _players.size() < 4) _players.push_back(p);
        // Set before is_host(), which looks for the seat with this id.
        _me = get_str(m, "you");
        const bool host = is_host();
        if (Label* s = _status.get())
            s->set_text(format(tr("Room code: %s\n%s"), _code,
                               host ? tr("Share the code, then start when everyone is in.")
                                    : tr("Waiting for the host to start...")));
        std::string quest = get_str(m, "quest");
        // The host's own choice wins, so when the room names another quest, or none yet, the host
        // announces again; a guest takes over the room's quest. Once both agree nothing more is
        // sent.
        if (host && quest != _quest_id)
            _announce_quest();
        else if (!host && !quest.empty())
            _quest_id = quest;
        // The quest card's payer line and Change button follow who acts as host now.
        _refresh_quest_card();
        _draw_players();
    } else if (t == "quest") {
        // Whoever acts as host already holds the choice, so this message is for guests.
        if (acts_as_host() || !get_ref(m, "quest").is_string()) return;
        _quest_id = get_str(m, "quest");
        _refresh_quest_card();
    } else if (t == "start") {
        _begin(m);
    } else if (t == "error") {
        std::string msg = get_str(m, "msg");
        if (Label* s = _status.get()) s->set_text(msg.empty() ? tr("Error") : tr(msg));
    }
}

// Checks the quest and the stamina and sends the request. Nothing is spent or begun here.
void CoopScreen::_start() {
    auto* gd = singleton<GameData>();
    auto* save = singleton<SaveGame>();
    auto* progress = singleton<Progress>();
    auto* net = singleton<Net>();
    const Record& q = gd ? get_ref(gd->quests, _quest_id) : Record();
    if (!q.is_object() || q.empty()) {
        toast("This quest is not in your game.", UiTheme::BAD);
        return;
    }
    if (save && progress && save->stamina() < progress->quest_stamina(q)) {
        toast("Not enough stamina", UiTheme::BAD);
        return;
    }
    Record m = Record::object();
    m["t"] = "start";
    m["quest"] = _quest_id;
    // Kept below SEED_LIMIT, the bound that _begin() checks on arrival.
    m["seed"] = static_cast<int64_t>(global_rng().next_u32() % static_cast<uint32_t>(SEED_LIMIT));
    if (net) net->coop_send(m);
}

// Starts the battle from the room's message. The quest, the seed, the order and the party are
// checked in turn, and a failure leaves the lobby as it is, with a log line and in some cases a
// status text.
void CoopScreen::_begin(const Record& m) {
    auto* gd = singleton<GameData>();
    const std::string quest_id = get_str(m, "quest");
    const Record& q = gd ? get_ref(gd->quests, quest_id) : Record();
    const Record& seed = get_ref(m, "seed");
    // Read as a double, which covers whole and real numbers. A missing seed becomes -1 and fails
    // the range check below.
    double s = is_number(seed) ? seed.get<double>() : -1.0;
    if (!q.is_object() || q.empty()) {
        log_warn("COOP a start for quest '%s', which this game does not hold", quest_id.c_str());
        if (Label* st = _status.get()) st->set_text(tr("This room's quest is not in your game. Update the game to play it."));
        return;
    }
    if (!std::isfinite(s) || s < 0 || s >= SEED_LIMIT || !get_ref(m, "order").is_array()) {
        log_warn("COOP ignored a start message of the wrong shape");
        return;
    }
    // Uses the seats of the latest lobby message together with the order sent with the start.
    Start start = build_start(_players, get_ref(m, "order"), _me);
    if (!start.error.empty()) {
        log_warn("COOP a start with nothing to play: %s", start.error.c_str());
        if (Label* st = _status.get()) st->set_text(tr(start.error));
        return;
    }
    if (!main) return;
    // Set before start_coop(), since leaving this screen runs _exit_tree(), which would otherwise
    // be free to close the connection the battle needs.
    _to_battle = true;
    // Compares with the host that build_start() settled on, so the role also fits when it fell to
    // the first player of the order.
    const bool host = get_str(start.info, "host_id") == _me;
    main->start_coop(q, start.party, start.info, static_cast<uint64_t>(s), host);
}

}  // namespace vt
