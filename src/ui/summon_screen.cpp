/*
 * Runs the summon screen: choosing a banner, paying for a pull and showing what came out. _pull
 * asks Gacha for the results first, then plays _drop_animation for the best rarity, shows one card
 * or a grid, waits for OK and opens "summon" again. These steps are coroutines, so nodes may
 * disappear while they wait; they are held as NodeRef and looked up again afterwards. _switch
 * fills in the texts that depend on the banner.
 */
#include "ui/summon_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/strings.h"
#include "engine/core/translation.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/ui/color_rect.h"
#include "services/coach.h"
#include "services/fx.h"
#include "services/gacha.h"
#include "services/game_data.h"
#include "services/save_game.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "ui/result_tile.h"
#include "ui/reveal_card.h"

namespace vt {

namespace {

// The effects layer sits one above the capsule. The flash lies over the results overlay, so the
// results can open beneath it and appear as it fades.
constexpr int Z_CAPSULE = 20;
constexpr int Z_OVERLAY = 40;
constexpr int Z_FLASH = 60;

// An id without an entry of its own gets the first entry's rates.
const Gacha::Rates& rates_of(std::string_view banner_id) {
    for (const auto& r : Gacha::RATES)
        if (banner_id == r.banner) return r;
    return Gacha::RATES[0];
}

// A tween step that moves a node's y.
void drop_step(Tween& tw, NodeRef<Node2D> node, double from, double to, double seconds, EaseType ease) {
    // x is read from the node at each step, so only the height is animated. If the node is gone,
    // the step does nothing.
    tw.tween_value<double>([node](const double& y) {
        if (Node2D* n = node.get()) n->set_position(Vec2(n->position().x, y));
    }, from, to, seconds).set_trans(Trans::Quad).set_ease(ease);
}

}  // namespace

// Texts -----------------------------------------------------------------------------------------

std::string SummonScreen::_pct(double x) {
    // Smaller chances get more decimals so they do not round away to zero: 0.0005 gives "0.05%",
    // 0.015 gives "1.5%" and 0.25 gives "25%".
    double p = x * 100.0;
    if (p < 0.1) return format("%.2f%%", p);
    if (p < 10.0) return format("%.1f%%", p);
    return format("%d%%", static_cast<int>(std::lround(p)));
}

// Cuts groups of three off the end and puts them in front of out: 1234567 leaves "1234" with
// ",567", then "1" with ",234,567". The sign is taken off first so that it does not count as a
// digit; otherwise -123456 would become "-,123,456".
std::string SummonScreen::_grouped(int64_t n) {
    std::string digits = std::to_string(n), out;
    bool negative = !digits.empty() && digits[0] == '-';
    if (negative) digits.erase(0, 1);
    while (digits.size() > 3) {
        out = "," + digits.substr(digits.size() - 3) + out;
        digits.erase(digits.size() - 3);
    }
    return (negative ? "-" : "") + digits + out;
}

// A copy is labelled with the level that merging it would reach, one above the current one:
// "const" 2 gives C3. At the highest level there is no next one, so the text names luck and gold
// instead.
std::string SummonScreen::_result_tag(const Record& r) {
    if (get_bool(r, "new")) return tr("NEW!");
    int64_t c = get_int(r, "const");
    if (c >= GameData::MAX_CONSTELLATION) return tr("COPY: MERGE FOR LUCK + GOLD");
    return format(tr("COPY: MERGE FOR C%d"), static_cast<int>(c + 1));
}

// A rarity without an entry takes the first look if it is below the first entry's rarity,
// otherwise the last. This relies on LOOKS running from low to high.
const SummonScreen::RarityLook& SummonScreen::look_of(int rarity) {
    for (const auto& l : LOOKS)
        if (l.rarity == rarity) return l;
    return rarity < LOOKS.front().rarity ? LOOKS.front() : LOOKS.back();
}

// Unlike look_of, an unlisted rarity gets plain white here, not the nearest entry's glow.
Color SummonScreen::glow_of(int rarity) {
    for (const auto& l : LOOKS)
        if (l.rarity == rarity) return l.glow;
    return Color(1, 1, 1);
}

// Builds the text of the rates dialog from the live Gacha values. Without Gacha the pools count as
// 0 monsters and the pity lines are left out.
std::string SummonScreen::rates_text(const Record& banner) {
    auto* gacha = singleton<Gacha>();
    std::string id = get_str(banner, "id");
    const Gacha::Rates& r = rates_of(id);
    // The dialog looks each line up again: the name goes in as written, the built lines translated.
    std::vector<std::string> lines = {get_str(banner, "name")};
    const std::pair<int, double> stars[] = {{5, r.five}, {4, r.four}, {3, r.three}, {2, r.two}};
    for (const auto& [n, rate] : stars)
        lines.push_back(format(tr("%d-star  %s  (%d monsters)"), n, _pct(rate),
                               static_cast<int>(gacha ? gacha->pool(n).size() : 0)));
    // Only the "standard" banner gets the pity lines. The second one depends on the player's
    // current count, so the text has to be built each time the dialog opens.
    if (id == "standard" && gacha) {
        lines.push_back(format(tr("Pity: after %d summons without a 5-star, the 5-star chance rises every summon, up to "
                                  "%d%% on the %dth. The %dth is a guaranteed 5-star."),
                               Gacha::SOFT_PITY, static_cast<int>(std::lround(Gacha::SOFT_PITY_MAX * 100)),
                               Gacha::PITY - 1, Gacha::PITY));
        lines.push_back(format(tr("Next summon: %.1f%% for a 5-star (%d to the guarantee)."),
                               gacha->next_five_star_chance() * 100.0, static_cast<int>(gacha->pity_left())));
    }
    lines.push_back(format(tr("Copies: a monster you already own joins your box as a copy. Merge it on the monster's "
                              "page for a constellation level (C1-C6) and +%d luck."),
                           GameData::DUPE_LUCK));
    return join(lines, "\n");
}

// Clamps the index because the list is fetched anew and may be shorter than when _switch chose it.
// With no list the result is an empty object, so callers can read fields without a check.
Record SummonScreen::shown_banner() const {
    auto* gacha = singleton<Gacha>();
    if (!gacha) return Record::object();
    Record list = gacha->banners();
    if (!list.is_array() || list.empty()) return Record::object();
    return list[static_cast<size_t>(std::clamp<int>(_banner, 0, static_cast<int>(list.size()) - 1))];
}

// Build -----------------------------------------------------------------------------------------

void SummonScreen::build() {
    if (auto* sfx = singleton<Sfx>()) sfx->bgm("summon");
    top_bar(true, "SUMMON");
    double y = 48;
    Button* prev = button("<", UiTheme::PANEL_HI);
    prev->set_name("Prev");
    prev->set_rect(Rect2(12, y, 40, 34));
    prev->pressed.connect(this, [this] { _switch(-1); });
    Label* name = add_label(this, "", Rect2(56, y, 248, 34), 24, UiTheme::GOLD);
    name->set_name("Banner");
    name->set_horizontal_alignment(HAlign::Center);
    name->set_vertical_alignment(VAlign::Center);
    name->set_clip_text(true);
    _name = NodeRef<Label>(name);
    Button* next = button(">", UiTheme::PANEL_HI);
    next->set_name("Next");
    next->set_rect(Rect2(308, y, 40, 34));
    next->pressed.connect(this, [this] { _switch(1); });

    // Half of the screen's extra height, in whole pixels. The results overlay and its OK button
    // use the same shift, which keeps them in line with the machine.
    double shift = std::floor(mid * 0.5);
    auto* machine = make_child<SummonMachine>();
    machine->set_position(Vec2(180, MACHINE_Y + shift));
    _machine = NodeRef<SummonMachine>(machine);
    auto* layer = make_child<Node2D>("FxLayer");
    layer->set_z_index(Z_CAPSULE + 1);
    _fx_layer = NodeRef<Node2D>(layer);
    // Effects are attached to this layer here; _single_result later attaches one inside its
    // overlay.
    if (auto* fx = singleton<Fx>()) fx->attach(layer);

    double py = MACHINE_Y + shift + 182;  // under the capsule's floor
    Label* fp = add_text(this, "", Rect2(0, py, 360, 14), 8, FRIEND_LINE, true);
    fp->set_name("FriendPoints");
    fp->set_horizontal_alignment(HAlign::Center);
    _fp = NodeRef<Label>(fp);
    _single = NodeRef<Button>(_pull_button("Single", UiTheme::GEM.darkened(0.35), Rect2(16, py + 20, 160, 48), 1, false));
    _ten = NodeRef<Button>(_pull_button("Ten", UiTheme::ACCENT, Rect2(184, py + 20, 160, 48), 10, false));
    auto* save = singleton<SaveGame>();
    // The ticket count is read only here. It is up to date after a pull because _pull ends by
    // opening the screen again.
    int64_t tickets = save ? save->item_count("summon_ticket") : 0;
    Button* ticket = _pull_button("Ticket", UiTheme::PANEL_HI, Rect2(16, py + 76, 200, 38), 1, true);
    ticket->set_text(format(tr("Use ticket (%d)"), static_cast<int>(tickets)));
    _ticket = NodeRef<Button>(ticket);
    Button* rates = button("Rates", UiTheme::PANEL_HI);
    rates->set_name("Rates");
    rates->set_rect(Rect2(224, py + 76, 120, 38));
    rates->pressed.connect(this, [this] { spawn(_show_rates()); });
    _rates = NodeRef<Button>(rates);

    // A step of 0 fills in the name, prices and tint without the switch sound. It must come after
    // the widgets are made, since _switch writes through their stored references.
    _switch(0);
    if (auto* coach = singleton<Coach>()) coach->spawn(coach->introduce("summon_machine"));
}

// n and ticket are copied into the handler, so each button keeps its own pull size and way of
// paying.
Button* SummonScreen::_pull_button(const std::string& name, Color color, Rect2 rect, int n, bool ticket) {
    Button* b = plain_button("", color);  // its text is built translated
    b->set_name(name);
    b->set_rect(rect);
    b->pressed.connect(this, [this, n, ticket] { spawn(_pull(n, ticket)); });
    return b;
}

void SummonScreen::_switch(int d) {
    auto* gacha = singleton<Gacha>();
    Record list = gacha ? gacha->banners() : Record::array();
    int n = static_cast<int>(list.size());
    if (n <= 0) return;
    // A C++ remainder can be negative, hence the second step: from banner 0 of 3, going back gives
    // -1, then -1 + 3 = 2, the last banner.
    _banner = ((_banner + d) % n + n) % n;
    Record b = list[static_cast<size_t>(_banner)];
    bool friends = get_str(b, "currency") == "friend_points";
    if (Label* l = _name.get()) l->set_text(get_str(b, "name"));
    if (Label* l = _fp.get()) {
        auto* save = singleton<SaveGame>();
        l->set_text(format(tr("Your friend points: %s"), _grouped(save ? get_int(save->data, "friend_points") : 0)));
        l->set_visible(friends);
    }
    int one = friends ? Gacha::FRIEND_COST : Gacha::SINGLE_COST;
    // Ten friend pulls cost exactly ten single ones; ten gem pulls have a price of their own.
    int ten = friends ? Gacha::FRIEND_COST * 10 : Gacha::MULTI_COST;
    // The pattern is translated before the number goes in, so these strings are the translation
    // keys.
    const char* price = friends ? "%d FP" : "%d gems";
    if (Button* b1 = _single.get()) b1->set_text("x1  " + format(tr(price), one));
    if (Button* b10 = _ten.get()) b10->set_text("x10  " + format(tr(price), ten));
    if (SummonMachine* m = _machine.get()) m->tint = friends ? UiTheme::GEM : UiTheme::ACCENT;
    if (d != 0) sound("select", 0.5);
}

Task<> SummonScreen::_show_rates() {
    std::vector<Option> ok;
    ok.push_back(Option{"OK", UiTheme::ACCENT});
    co_await confirm(rates_text(shown_banner()), std::move(ok));
}

// _pull only switches the buttons off; they come back enabled when the screen is opened again.
// References that are not set are skipped.
void SummonScreen::_set_pull_buttons(bool enabled) {
    for (Button* b : {_single.get(), _ten.get(), _ticket.get()})
        if (b) b->set_disabled(!enabled);
}

// A pull ------------------------------------------------------------------------------------------

Task<> SummonScreen::_pull(int n, bool ticket) {
    // There is no wait between this check and setting _busy below, so a second press cannot slip
    // in and pay twice.
    if (_busy) co_return;
    auto* gacha = singleton<Gacha>();
    if (!gacha) co_return;
    std::string banner = get_str(shown_banner(), "id");
    // The results are final here, before anything moves. The banner id is read before the first
    // wait, so switching banners during the show does not change what was pulled.
    Record answer = gacha->pull(banner, n, ticket);
    if (!get_bool(answer, "ok")) {
        toast(get_str(answer, "error"), UiTheme::BAD);
        sound("error");
        co_return;
    }
    // Paid and delivered: from here only the show remains.
    _busy = true;
    _set_pull_buttons(false);
    refresh_top();
    Record results = get_list(answer, "results");
    // The animation follows the best result: rarities 3, 2 and 4 give 4. A result without a rarity
    // counts as 2.
    int best = 2;
    for (const Record& r : results) best = std::max<int>(best, static_cast<int>(get_int(r, "rarity", 2)));
    co_await _drop_animation(best);
    if (results.size() == 1)
        co_await _single_result(results[0]);
    else
        co_await _grid_results(results);
    _busy = false;
    // Opening the screen again renews the ticket count, the friend points and the buttons in one
    // go.
    if (main) main->go_to("summon");
}

// Plays in strict order: crank, fall, glow, flash. It returns while the flash still covers the
// screen, so the caller can put the results under it. If the machine or the capsule is gone, it
// returns early and the results still follow.
Task<> SummonScreen::_drop_animation(int best) {
    const RarityLook& look = look_of(best);
    last_best = best;
    sound("portal");
    SummonMachine* machine = _machine.get();
    if (!machine) co_return;
    Vec2 centre = machine->position();
    co_await machine->crank();

    auto* cap = make_child<SummonCapsule>();
    cap->color = look.glow;
    cap->metal = look.metal;
    cap->gold = best >= 5;
    cap->set_z_index(Z_CAPSULE);
    cap->set_position(centre + Vec2(0, CAPSULE_START));
    _capsule = NodeRef<SummonCapsule>(cap);
    NodeRef<Node2D> node(cap);
    // Each step starts at the height where the last one ended, or the capsule would jump. It falls
    // to the floor, bounces 26 px, then 8 px, and rests after 0.79 seconds.
    double top = centre.y + CAPSULE_START, floor = centre.y + FLOOR;
    auto fall = cap->create_tween();
    drop_step(*fall, node, top, floor, 0.35, EaseType::In);
    drop_step(*fall, node, floor, floor - 26, 0.14, EaseType::Out);
    drop_step(*fall, node, floor - 26, floor, 0.14, EaseType::In);
    drop_step(*fall, node, floor, floor - 8, 0.08, EaseType::Out);
    drop_step(*fall, node, floor - 8, floor, 0.08, EaseType::In);
    co_await fall->finished;
    sound("wall", 0.5);

    // The capsule may have been freed during the wait, so the old pointer is replaced by a fresh
    // look-up before use.
    cap = _capsule.get();
    if (!cap) co_return;
    cap->glowing = true;
    last_capsule_sound = look.sound;
    if (auto* sfx = singleton<Sfx>()) sfx->play(look.sound, 1.0, 0.0);
    NodeRef<SummonCapsule> cref(cap);
    auto glow = cap->create_tween();
    glow->tween_value<double>([cref](const double& s) {
        if (SummonCapsule* c = cref.get()) c->shake = s;
    }, 0.0, 3.0, 0.5);
    // parallel() lets the glow rise to 1 alongside the shake. The next step waits for both and
    // then drives the glow from 1 to 12, so the whole takes 0.6 + 0.45 = 1.05 seconds. At 12 the
    // outer ring has a radius of 26 + 840 = 866 px, far beyond the screen's 360 px width.
    glow->parallel().tween_value<double>([cref](const double& g) {
        if (SummonCapsule* c = cref.get()) c->glow = g;
    }, 0.0, 1.0, 0.6);
    glow->tween_value<double>([cref](const double& g) {
        if (SummonCapsule* c = cref.get()) c->glow = g;
    }, 1.0, 12.0, 0.45).set_trans(Trans::Expo).set_ease(EaseType::In);
    co_await glow->finished;

    // Only 4 and 5 stars have a second sound; for lower rarities the record stays empty.
    last_pull_sound = best >= 5 ? "pull_gold" : best == 4 ? "pull_silver" : "";
    if (auto* sfx = singleton<Sfx>()) {
        if (best >= 5) sfx->play("pull_gold", 1.0, 0.0);
        if (best == 4) sfx->play("pull_silver", 0.9, 0.0);
    }
    if (SummonCapsule* c = _capsule.get()) c->queue_free();
    _capsule = {};
    // The flash is spawned, not awaited, so it runs beside this coroutine. Both wait FLASH_HOLD,
    // so the results open about when the fade begins.
    spawn(_flash(look.glow.lightened(0.6)));
    co_await wait_seconds(FLASH_HOLD);
}

Task<> SummonScreen::_flash(Color c) {
    auto* flash = make_child<ColorRect>(c, "Flash");
    flash->set_rect(display_rect());
    flash->set_z_index(Z_FLASH);
    // The flash lies on top of everything while it fades, so it must let presses through to the OK
    // button below.
    flash->set_mouse_filter(MouseFilter::Ignore);
    NodeRef<ColorRect> ref(flash);
    co_await wait_seconds(FLASH_HOLD);
    if (!ref) co_return;
    auto tw = ref->create_tween();
    tw->tween_value<double>([ref](const double& a) {
        if (ColorRect* r = ref.get()) r->set_modulate(Color(1, 1, 1, a));
    }, 1.0, 0.0, FLASH_FADE);
    co_await tw->finished;
    if (ColorRect* r = ref.get()) r->queue_free();
}

// Results -----------------------------------------------------------------------------------------

Control* SummonScreen::_open_overlay() {
    // Covers the whole display and stops presses, so the screen behind cannot be used while
    // results are shown. _wait_ok depends on _overlay being set here and removes the overlay at
    // the end.
    auto* overlay = make_child<ColorRect>(OVERLAY, "Results");
    overlay->set_rect(display_rect());
    overlay->set_z_index(Z_OVERLAY);
    overlay->set_mouse_filter(MouseFilter::Stop);
    _overlay = NodeRef<Control>(overlay);
    return overlay;
}

Task<> SummonScreen::_wait_ok(double auto_after) {
    // The flag is shared between the button's handler and this coroutine, so it stays valid
    // whichever of them ends first.
    auto pressed = std::make_shared<bool>(false);
    Control* overlay = _overlay.get();
    if (!overlay) co_return;
    Button* ok = button("OK", UiTheme::ACCENT, 16, overlay);
    ok->set_name("OK");
    ok->set_rect(Rect2(100, T + 500 + std::floor(mid * 0.5), 160, 44));
    ok->pressed.connect(ok, [pressed] { *pressed = true; });
    _ok = NodeRef<Button>(ok);
    auto* coach = singleton<Coach>();
    double waited = 0.0;
    // Checks once a frame and ends on a press, on the overlay disappearing, or after auto_after
    // seconds. The time limit counts only when the coach has auto_dismiss set; otherwise the wait
    // has no end of its own.
    while (!*pressed && _overlay) {
        co_await next_frame();
        if (tree()) waited += tree()->frame_real_dt();
        if (coach && coach->auto_dismiss && waited >= auto_after) *pressed = true;
    }
    // Freeing the overlay also removes the OK button and the card or tiles, which are its
    // children.
    if (Control* o = _overlay.get()) o->queue_free();
    _overlay = {};
    _ok = {};
}

Task<> SummonScreen::_single_result(Record r) {
    Control* overlay = _open_overlay();
    std::string form = get_str(r, "form");
    auto* card = overlay->make_child<RevealCard>();
    card->form_id = form;
    card->tag = _result_tag(r);
    card->is_new = get_bool(r, "new");
    double top = T + 150 + std::floor(mid * 0.5);
    card->set_rect(Rect2((360 - RevealCard::WIDTH) * 0.5, top, RevealCard::WIDTH, RevealCard::HEIGHT));
    // The pivot is the card's middle, so it grows from its centre. The scale set below equals the
    // tween's first value, so the card does not show at full size beforehand.
    card->set_pivot_offset(Vec2(RevealCard::WIDTH * 0.5, RevealCard::HEIGHT * 0.5));
    card->set_scale(Vec2(0.3, 0.3));
    NodeRef<RevealCard> cref(card);
    auto grow = card->create_tween();
    grow->tween_value<double>([cref](const double& s) {
        if (RevealCard* c = cref.get()) c->set_scale(Vec2(s, s));
    }, 0.3, 1.0, 0.3).set_trans(Trans::Back).set_ease(EaseType::Out);
    // The burst goes off in the overlay's own layer, over the card.
    auto* burst_layer = overlay->make_child<Node2D>("Burst");
    if (auto* fx = singleton<Fx>()) {
        fx->attach(burst_layer);
        // The burst layer and the card share the overlay as parent, so the card's position plus
        // its picture centre can be used directly.
        Vec2 at = card->position() + RevealCard::picture_center();
        fx->burst(at, glow_of(static_cast<int>(get_int(r, "rarity", 2))), 30, 170.0, "star", 1.0);
    }
    co_await _wait_ok(SINGLE_AUTO_OK);
}

Task<> SummonScreen::_grid_results(Record results) {
    Control* overlay = _open_overlay();
    double top = T + 110 + std::floor(mid * 0.5);
    Label* title = add_label(overlay, "RESULTS", Rect2(0, top, 360, 24), 16, UiTheme::GOLD, true);
    title->set_horizontal_alignment(HAlign::Center);
    for (size_t i = 0; i < results.size(); ++i) {
        const Record& r = results[i];
        auto* tile = overlay->make_child<ResultTile>();
        tile->set_name(format("Tile_%d", static_cast<int>(i)));
        tile->form_id = get_str(r, "form");
        tile->rarity = static_cast<int>(get_int(r, "rarity", 2));
        tile->tag = get_bool(r, "new") ? "NEW" : "COPY";
        tile->place = static_cast<int>(i);
        // Five tiles a row, filled from the left: tile 7 lands in column 2 of row 1, both counted
        // from 0.
        double x = 8 + static_cast<double>(i % 5) * (ResultTile::WIDTH + 5);
        double y = top + 36 + static_cast<double>(i / 5) * (ResultTile::HEIGHT + 8);
        tile->set_rect(Rect2(x, y, ResultTile::WIDTH, ResultTile::HEIGHT));
        tile->set_pivot_offset(Vec2(ResultTile::WIDTH * 0.5, ResultTile::HEIGHT * 0.5));
        // Each tile starts 0.05 seconds after the one before, so it has to be invisible until its
        // turn. The tenth waits 0.45 seconds and is full size at 0.67.
        tile->set_scale(Vec2(0, 0));
        NodeRef<ResultTile> tref(tile);
        auto grow = tile->create_tween();
        grow->tween_value<double>([tref](const double& s) {
            if (ResultTile* t = tref.get()) t->set_scale(Vec2(s, s));
        }, 0.0, 1.0, 0.22).set_trans(Trans::Back).set_ease(EaseType::Out).set_delay(0.05 * static_cast<double>(i));
    }
    co_await _wait_ok(GRID_AUTO_OK);
}

}  // namespace vt
