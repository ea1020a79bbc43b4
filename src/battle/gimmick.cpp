/*
 * Turns a hazard, panel or item record into a placed, animated node with the arena body its kind
 * needs. setup() has to come first, since make_body() copies the radius and position and _ready()
 * picks the icon or letter by type. After that _process() advances the clock the drawing reads
 * and, for a riding gimmick, follows the enemy or ends with it. The rule's centre lives in the
 * body, or in _place without one, apart from the node position the picture uses. consume() and
 * remove() share the _removing flag, so whichever runs first decides how the gimmick goes.
 */
#include "battle/gimmick.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "battle/enemy.h"
#include "engine/core/random.h"
#include "engine/render/canvas.h"
#include "engine/scene/tween.h"
#include "services/game_data.h"
#include "services/singleton.h"
#include "services/ui_theme.h"

namespace vt {

namespace {
constexpr double PI = std::numbers::pi;
constexpr const char* ITEM_KINDS[] = {"heart", "sword", "hourglass", "guide"};
}  // namespace

// KIND_COUNT must match the number of rows: a shorter table would leave zeroed rows at the end,
// whose null key kind() would then compare against.
const BattleGimmick::Kind BattleGimmick::KINDS[KIND_COUNT] = {
    {"gravity", 46.0, "anti_gravity", "Gravity Barrier"},
    {"warp", 12.0, "anti_warp", "Warp"},
    {"mine", 9.0, "flight", "Mine"},
    {"hex", 18.0, "anti_hex", "Hex Circle"},
    {"speed_up", 15.0, "", "Speed Panel"},
    {"slow", 15.0, "anti_slow", "Slow Panel"},
    {"heal_panel", 14.0, "", "Heal Panel"},
    {"block", 18.0, "anti_block", "Block"},
    {"bounce_block", 15.0, "", "Bounce Obstructor"},
    {"pierce_block", 15.0, "", "Pierce Obstructor"},
    {"wind", 14.0, "anti_wind", "Wind"},
    {"laser_barrier", 16.0, "", "Laser Barrier"},
    {"heart", 9.0, "", ""},
    {"sword", 9.0, "", ""},
    {"hourglass", 9.0, "", ""},
    {"guide", 9.0, "", ""},
};

// Compares the text of the keys row by row. The result points into the static table, so it stays
// valid and must not be freed.
const BattleGimmick::Kind* BattleGimmick::kind(std::string_view key) {
    for (const Kind& k : KINDS)
        if (key == k.key) return &k;
    return nullptr;
}

double BattleGimmick::radius_of(std::string_view key) {
    const Kind* k = kind(key);
    return k ? k->radius : DEFAULT_RADIUS;
}

bool BattleGimmick::is_item_kind(std::string_view key) {
    return std::any_of(std::begin(ITEM_KINDS), std::end(ITEM_KINDS), [key](const char* k) { return key == k; });
}

void BattleGimmick::setup(const Record& def, const Rect2& arena) {
    type = get_str(def, "type", "mine");
    radius = get_real(def, "r", radius_of(type));
    // The negated test also catches NaN, which fails every comparison, and isfinite() catches
    // infinity, which passes the first test. A record with r = -5 for a mine therefore ends up
    // with the table's 9.
    if (!(radius > 0.0) || !std::isfinite(radius)) radius = radius_of(type);
    damage = get_int(def, "damage", 0);
    pull = get_bool(def, "pull", true);
    // The record's x and y count from the arena's corner: an arena at (10, 50) with x 30 and y 40
    // gives (40, 90).
    place_at(arena.position + Vec2(get_real(def, "x", 180.0), get_real(def, "y", 200.0)));
    _clock = global_rng().randf_range(0.0, 10.0);
}

SimBodyPtr BattleGimmick::make_body() {
    // These kinds act over an area without a body; clearing the field makes center() fall back to
    // _place.
    if (type == "gravity" || type == "wind" || type == "laser_barrier") return body = nullptr;
    auto b = std::make_shared<SimBody>();
    b->pos = position();
    b->radius = radius;
    if (type == "block" || type == "bounce_block" || type == "pierce_block") {
        b->kind = BodyKind::Block;
        // Only the plain block stops everything; the other two each name the one sort of mover
        // they stop.
        b->stops = type == "block" ? BlockStops::All : type == "bounce_block" ? BlockStops::Bounce : BlockStops::Pierce;
    } else {
        // Every remaining kind, including a type the table lacks, becomes a sensor that reports
        // contact without being solid.
        b->kind = BodyKind::Sensor;
        b->sensor = true;
        b->solid = false;
    }
    // Lets whoever receives a contact with this body find the gimmick again.
    b->data = NodeRef<Node>(this);
    return body = b;
}

Vec2 BattleGimmick::center() const { return body ? body->pos : _place; }

void BattleGimmick::place_at(Vec2 p) {
    // _place is kept even when a body exists, so that center() has a value for kinds without one.
    _place = p;
    set_position(p);
    if (body) body->pos = p;
}

void BattleGimmick::consume() {
    // A second contact during the fade, or a call after remove(), must not start another tween or
    // free the node twice.
    if (_removing) return;
    used = true;
    _removing = true;
    if (body) body->alive = false;
    Vec2 s0 = scale();
    auto tw = create_tween();
    // Swelling and fading run side by side, so the whole effect lasts 0.15 s rather than 0.3 s.
    tw->set_parallel();
    // The node may be freed before the tween ends, so the callbacks hold a checked reference
    // instead of a bare this.
    NodeRef<BattleGimmick> self(this);
    tw->tween_value<double>(
        [self, s0](double k) {
            if (self) self->set_scale(s0 * k);
        },
        1.0, 1.6, 0.15);
    tw->tween_value<double>(
        [self](double a) {
            if (self) self->set_modulate(Color(1, 1, 1, a));
        },
        1.0, 0.0, 0.15);
    // chain() puts this step after the parallel pair, so the node is freed only when the fade is
    // done.
    tw->chain().tween_callback([self] {
        if (self) self->queue_free();
    });
}

void BattleGimmick::remove() {
    // After consume() this does nothing, which lets the running fade finish and free the node
    // itself. Otherwise `used` keeps its value, so removing() is what tells that the gimmick is
    // going.
    if (_removing) return;
    _removing = true;
    if (body) body->alive = false;
    queue_free();
}

void BattleGimmick::_ready() {
    if (type == "heart" || type == "sword") _icon = GameData::texture("assets/ui/" + type + ".png");
    if (type == "hourglass" || type == "guide") {
        const UiTheme* theme = singleton<UiTheme>();
        // Without a theme the label stays empty and only the disc drawn by _draw() shows.
        auto label = theme ? theme->label(type == "hourglass" ? "S" : "G", 8, UiTheme::INK, true)
                           : std::make_unique<Label>();
        label->set_auto_translate(false);
        label->set_horizontal_alignment(HAlign::Center);
        label->set_vertical_alignment(VAlign::Center);
        label->set_mouse_filter(MouseFilter::Ignore);
        // A box of twice the radius, centred on the node's origin, puts the centred letter in the
        // middle of the disc.
        label->set_size({radius * 2, radius * 2});
        label->set_position(Vec2(-radius, -radius));
        _mark = add_child(std::move(label));
    }
}

void BattleGimmick::_process(double delta) {
    _clock += delta;
    // A gimmick that is being consumed stops following its enemy and fades where it is.
    if (attached.get() && !_removing) {
        BattleEnemy* e = attached.get();
        if (e->dead) {
            remove();
            return;
        }
        place_at(e->body ? e->body->pos : e->position());
        // Must come after place_at(), which also sets the node's position. The rule stays on the
        // enemy's body while the picture follows the enemy's node, which may be drawn elsewhere.
        set_position(e->position());
    } else if (!attached.get() && _rides && !_removing) {
        // The enemy it rode on is gone altogether.
        remove();
        return;
    }
    // The same bob as in _draw(), 2 px either way from the same clock, so the letter moves with
    // its disc. Change both together.
    if (Label* mark = _mark.get()) mark->set_position(Vec2(-radius, -radius + 2.0 * std::sin(_clock * 3.0)));
}

void BattleGimmick::ride(BattleEnemy* e) {
    if (!e) return;
    attached = NodeRef<BattleEnemy>(e);
    _rides = true;
    // The radius only grows: an enemy of radius 20 raises a 12 px field to 46, while a field of 60
    // stays at 60.
    radius = std::max(radius, e->radius + 26.0);
    // The body holds its own copy of the radius from make_body(), so it has to be updated as well.
    if (body) body->radius = radius;
    place_at(e->body ? e->body->pos : e->position());
}

// --- drawing ---

void BattleGimmick::_draw_panel(Canvas& c, Color fill, bool up) const {
    double h = radius;
    c.draw_rect(Rect2(-h, -h, 2 * h, 2 * h), fill.with_alpha(0.28));
    c.draw_rect(Rect2(-h, -h, 2 * h, 2 * h), fill.with_alpha(0.8), false, 1.5);
    // Two chevrons; green ones scroll up, red ones point down.
    double shift = up ? std::fmod(_clock * 10.0, h * 0.6) : 0.0;
    for (int i = 0; i < 2; ++i) {
        // With h = 15 the upward chevrons start at 8.25 and -0.75 and rise up to 9 px, in a 0.9 s
        // loop. The lower one ends where the upper one began, which hides the jump back. The
        // downward ones stand still at -5.25 and 3.75.
        double y = (up ? h * 0.25 - i * h * 0.6 - shift + h * 0.3 : -h * 0.35 + i * h * 0.6);
        // y grows downward, so arms below the tip make the chevron point up and arms above it make
        // it point down.
        double dy = up ? h * 0.35 : -h * 0.35;
        std::array<Vec2, 3> pts{Vec2(-h * 0.55, y + dy), Vec2(0, y), Vec2(h * 0.55, y + dy)};
        c.draw_polyline(pts, fill.lightened(0.4), 2.0);
    }
}

void BattleGimmick::_draw_marked_disc(Canvas& c, Color fill) const {
    c.draw_circle(Vec2(), radius + 1.5, UiTheme::INK);
    c.draw_circle(Vec2(), radius, fill);
    c.draw_circle(Vec2(-radius * 0.3, -radius * 0.3), radius * 0.3, fill.lightened(0.5));
}

void BattleGimmick::_draw_turbine(Canvas& c) const {
    const Color pale = Color::hex("#a8e0ff");
    // Rings shrink toward a pulling turbine and grow away from a pushing one, over 75 px.
    for (int i = 0; i < 3; ++i) {
        // k runs from 0 to 1 in about 1.67 s, with the three rings a third of a cycle apart. At
        // radius 14 and k = 0.5 a ring is at 44.5 px either way; its alpha reaches 0 at the 75 px
        // end, so rings appear and vanish there unseen.
        double k = std::fmod(_clock * 0.6 + i / 3.0, 1.0);
        double r = pull ? radius + (75.0 - radius) * (1.0 - k) : radius + (75.0 - radius) * k;
        double a = pull ? 0.25 * k : 0.25 * (1.0 - k);
        c.draw_arc(Vec2(), r, 0.0, 2 * PI, 40, pale.with_alpha(a), 1.5);
    }
    c.draw_circle(Vec2(), radius, Color::hex("#2a3a52"));
    c.draw_arc(Vec2(), radius, 0.0, 2 * PI, 24, pale.with_alpha(0.8), 1.5);
    // The blades turn the opposite way when pushing, a second cue for the direction beside the
    // rings.
    double spin = (pull ? 1.0 : -1.0) * _clock * 6.0;
    for (int i = 0; i < 3; ++i) {
        double a = spin + i * 2 * PI / 3;
        Vec2 tip = Vec2::from_angle(a) * (radius - 2);
        Vec2 side = Vec2::from_angle(a + 0.6) * (radius * 0.55);
        std::array<Vec2, 3> blade{Vec2(), tip, side};
        c.draw_polygon(blade, pale.with_alpha(0.9));
    }
    c.draw_circle(Vec2(), 2.5, Color(1, 1, 1));
}

void BattleGimmick::_draw(Canvas& c) {
    const double t = _clock;
    const double r = radius;
    double bob = is_item() ? 2.0 * std::sin(t * 3.0) : 0.0;
    if (type == "gravity") {
        c.draw_circle(Vec2(), r, Color::hex("#4a7adf").with_alpha(0.22));
        c.draw_arc(Vec2(), r, 0.0, 2 * PI, 48, Color::hex("#8fb4ff").with_alpha(0.45), 1.5);
        for (int i = 0; i < 6; ++i) {
            double a = t * (0.8 + 0.15 * i) + i * 1.05;
            // The six specks orbit at 0.35 to 0.85 of the radius, so they stay inside the field's
            // edge.
            double d = r * (0.35 + 0.1 * i);
            c.draw_circle(Vec2::from_angle(a) * d, 1.6, Color::hex("#cfe0ff").with_alpha(0.8));
        }
    } else if (type == "warp") {
        c.draw_circle(Vec2(), r + 2, Color::hex("#1a0f2a"));
        static constexpr double SPEEDS[3] = {2.2, -3.1, 4.3};
        for (int i = 0; i < 3; ++i) {
            double a = t * SPEEDS[i] + i * 2.0;
            c.draw_arc(Vec2(), r - i * 3.0, a, a + 2.2, 12, Color::hex("#b86cff").lightened(0.15 * i), 2.0);
        }
    } else if (type == "mine") {
        for (int i = 0; i < 8; ++i) {
            double a = i * PI / 4;
            c.draw_line(Vec2::from_angle(a) * (r * 0.6), Vec2::from_angle(a) * (r + 3), Color::hex("#3a3a44"), 2.0);
        }
        c.draw_circle(Vec2(), r, Color::hex("#2a2a32"));
        c.draw_circle(Vec2(-r * 0.3, -r * 0.3), r * 0.25, Color::hex("#55555f"));
        bool lit = std::fmod(t, 1.0) < 0.25;  // blinks once a second
        c.draw_circle(Vec2(), r * 0.3, lit ? Color::hex("#ff3b3b") : Color::hex("#6a1c1c"));
    } else if (type == "hex") {
        const Color purple = Color::hex("#a55cff");
        c.draw_circle(Vec2(), r, purple.with_alpha(0.15));
        c.draw_arc(Vec2(), r, 0.0, 2 * PI, 36, purple, 2.0);
        double a0 = t * 0.9;
        std::array<Vec2, 3> up, down;
        for (int i = 0; i < 3; ++i) {
            up[i] = Vec2::from_angle(a0 + i * 2 * PI / 3) * (r * 0.75);
            // The offset of PI / 3 turns the second triangle against the first, making a
            // six-pointed star.
            down[i] = Vec2::from_angle(a0 + PI / 3 + i * 2 * PI / 3) * (r * 0.75);
        }
        c.draw_polyline(up, purple.lightened(0.3), 1.5, true);
        c.draw_polyline(down, purple.lightened(0.3), 1.5, true);
    } else if (type == "speed_up") {
        _draw_panel(c, Color::hex("#5fe06a"), true);
    } else if (type == "slow") {
        _draw_panel(c, Color::hex("#ff5c5c"), false);
    } else if (type == "heal_panel") {
        const Color green = Color::hex("#5fe06a");
        c.draw_rect(Rect2(-r, -r, 2 * r, 2 * r), green.with_alpha(0.25));
        c.draw_rect(Rect2(-r, -r, 2 * r, 2 * r), green.with_alpha(0.8), false, 1.5);
        double w = r * 0.3, l = r * 0.7;
        c.draw_rect(Rect2(-w, -l, 2 * w, 2 * l), green.lightened(0.3));
        c.draw_rect(Rect2(-l, -w, 2 * l, 2 * w), green.lightened(0.3));
    } else if (type == "block") {
        c.draw_rect(Rect2(-r + 3, -r + 4, 2 * r, 2 * r), Color(0, 0, 0, 0.35));
        c.draw_rect(Rect2(-r, -r, 2 * r, 2 * r), Color::hex("#7a7f8c"));
        c.draw_rect(Rect2(-r, -r, 2 * r, r * 0.5), Color::hex("#9aa0ad"));
        c.draw_rect(Rect2(-r, -r, 2 * r, 2 * r), Color::hex("#3c3f48"), false, 2.0);
        c.draw_line(Vec2(-r * 0.4, -r * 0.2), Vec2(r * 0.1, r * 0.5), Color::hex("#50545e"), 1.5);
    } else if (type == "bounce_block") {
        std::array<Vec2, 16> blob;
        for (int i = 0; i < 16; ++i) {
            double a = i * 2 * PI / 16;
            // Three bulges travel round the outline, between 0.92 and 1.08 of the radius; the
            // body's own radius does not change.
            double wob = 1.0 + 0.08 * std::sin(a * 3 + t * 5.0);
            blob[i] = Vec2::from_angle(a) * (r * wob);
        }
        c.draw_polygon(blob, Color::hex("#ff8a3a"));
        c.draw_polyline(blob, Color::hex("#ffc08a"), 1.5, true);
    } else if (type == "pierce_block") {
        std::array<Vec2, 6> hex;
        for (int i = 0; i < 6; ++i) hex[i] = Vec2::from_angle(i * PI / 3 + PI / 6) * r;
        c.draw_polygon(hex, Color::hex("#4aa8ff").with_alpha(0.4));
        c.draw_polyline(hex, Color::hex("#8fd0ff"), 2.0, true);
    } else if (type == "wind") {
        _draw_turbine(c);
    } else if (type == "laser_barrier") {
        // pulse stays within 0 to 1, so the fill's alpha moves between 0.18 and 0.30 and the rim's
        // between 0.7 and 1.0.
        double pulse = 0.5 + 0.5 * std::sin(t * 4.0);
        const Color red = Color::hex("#ff5c6a");
        c.draw_circle(Vec2(), r, red.with_alpha(0.18 + 0.12 * pulse));
        c.draw_arc(Vec2(), r, 0.0, 2 * PI, 36, red.with_alpha(0.7 + 0.3 * pulse), 2.0);
        c.draw_arc(Vec2(), r * 0.6, t * 2.5, t * 2.5 + 2.0, 12, red.lightened(0.4), 1.5);
    } else if (type == "heart" || type == "sword") {
        if (_icon) {
            // The icon is always 16 px square, whatever the radius; the disc used when there is no
            // texture does follow the radius.
            c.draw_texture_rect(TextureRegion(_icon), Rect2(-8, -8 + bob, 16, 16));
        } else {
            c.draw_circle(Vec2(0, bob), r, type == "heart" ? UiTheme::BAD : UiTheme::GOLD);
        }
    } else if (type == "hourglass") {
        // _draw_marked_disc() draws around the origin, so the bob is applied as a transform and
        // reset afterwards.
        c.set_transform(Vec2(0, bob));
        _draw_marked_disc(c, Color::hex("#5fd3f2"));
        c.set_transform(Vec2());
    } else if (type == "guide") {
        c.set_transform(Vec2(0, bob));
        _draw_marked_disc(c, Color::hex("#f5d547"));
        c.set_transform(Vec2());
    } else {
        // An unknown type still shows as a faint disc of its radius.
        c.draw_circle(Vec2(), r, Color(1, 1, 1, 0.3));
    }
}

}  // namespace vt
