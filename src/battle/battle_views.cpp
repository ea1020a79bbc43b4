/*
 * Draws the battle's overlays: the aiming guide with its pull band and power gauge, the trail
 * behind a moving monster, the hand that demonstrates a drag, and the ties between linked enemies.
 * The guide and the trail are fed from outside and keep what they were given until it is replaced,
 * cleared or aged out. The links instead read the battle's enemy list afresh on each process and
 * draw call, and keep only their labels between frames. Random jitter comes from global_rng(), so
 * it does not disturb the battle's own draws.
 */
#include "battle/battle_views.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "battle/battle.h"
#include "battle/enemy.h"
#include "engine/core/random.h"
#include "engine/render/canvas.h"
#include "engine/ui/label.h"
#include "services/game_data.h"
#include "services/singleton.h"
#include "services/ui_theme.h"

namespace vt {

namespace {
constexpr double PI = std::numbers::pi;
const Color DARK = Color::hex("#140c1c");
const Color LINK_RED = Color::hex("#ff4a4a");
}  // namespace

void BattleGuide::set_drag(bool on, Vec2 a, Vec2 b, bool armed) {
    drag_on = on;
    // The band starts at drag_a, which gets the ring, and ends at drag_b, which gets the arrow
    // head.
    drag_a = a;
    drag_b = b;
    drag_armed = armed;
}

// Replaces the path and its look but leaves pierce_marks as they are.
void BattleGuide::show_path(std::vector<Vec2> p, Color c, double s) {
    pts = std::move(p);
    color = c;
    strength = s;
}

// Empties the path and its marks only; the pull band and the gauge have their own switches.
void BattleGuide::clear() {
    pts.clear();
    pierce_marks.clear();
}

void BattleGuide::_draw(Canvas& c) {
    // The predicted path: square dots every 8 px, fading along it.
    if (pts.size() >= 2) {
        size_t n = pts.size();
        // How far into the next segment its first dot falls. Carrying it over keeps the dots 8 px
        // apart around corners.
        double carried = 0.0;
        for (size_t i = 1; i < n; ++i) {
            Vec2 a = pts[i - 1], b = pts[i];
            double len = a.distance_to(b);
            // Two equal points give a zero direction instead of a division by zero, and the dot
            // loop then draws nothing.
            Vec2 d = len > 0 ? (b - a) / len : Vec2();
            // Each segment has one alpha: five points make four segments at 1.0, 0.8, 0.6 and 0.4
            // of the strength.
            double alpha = (1.0 - static_cast<double>(i - 1) / static_cast<double>(n)) * strength;
            for (double t = carried; t < len; t += 8.0) {
                Vec2 p = a + d * t;
                c.draw_rect(Rect2(std::round(p.x) - 1.5, std::round(p.y) - 1.5, 3, 3),
                            color.with_alpha(alpha));
            }
            // A 20 px segment started at 0 has dots at 0, 8 and 16. The result is 4, so the next
            // dot lies 4 px into the following segment, 8 px after the last.
            carried = std::fmod(carried + 8.0 - std::fmod(len, 8.0), 8.0);
        }
        Vec2 d0 = (pts[1] - pts[0]).normalized();
        // The arrow head sits at a fixed distance along the first direction, with its point 40 px
        // from the start, however short the first segment is.
        Vec2 tip = pts[0] + d0 * 34.0;
        Vec2 side = Vec2(-d0.y, d0.x) * 5.0;
        Vec2 head[3] = {tip + d0 * 6.0, tip - d0 * 4.0 + side, tip - d0 * 4.0 - side};
        c.draw_polygon(std::span<const Vec2>(head, 3), color.with_alpha(strength));
    }
    for (const Vec2& m : pierce_marks) {
        c.draw_arc(m, 10, 0, 2 * PI, 20, color, 2);
        c.draw_line(m + Vec2(-7, 7), m + Vec2(7, -7), color, 2);
    }
    // The pull band.
    if (drag_on) {
        Vec2 pull = drag_b - drag_a;
        double len = pull.length();
        double t = std::clamp(len / 120.0, 0.0, 1.0);
        Color band = drag_armed ? Color(1, 1, 1).lerp(Color::hex("#ffb14a"), t) : Color(1, 1, 1, 0.5);
        c.draw_arc(drag_a, 11, 0, 2 * PI, 24, band, 2);
        c.draw_circle(drag_a, 2.5, band, 10);
        // Below 3 px the pull has no clear direction, so only the ring and dot show. The test also
        // keeps the division by len away from zero.
        if (len > 3.0) {
            double w = 2.0 + 3.0 * t;
            c.draw_line(drag_a, drag_b, band, w);
            c.draw_circle(drag_b, w + 1.5, band, 12);
            Vec2 d = pull / len;
            Vec2 side(-d.y * 5, d.x * 5);
            Vec2 head[3] = {drag_b + d * 7.0, drag_b - d * 2.0 + side, drag_b - d * 2.0 - side};
            c.draw_polygon(std::span<const Vec2>(head, 3), band);
        }
    }
    // The power gauge: the reachable zones in their tier colours and a white needle.
    if (gauge >= 0.0) {
        // The bar is 56 px wide and centred on gauge_pos. A gauge of 0.5 puts the needle in its
        // middle, and a negative gauge hides it all.
        Rect2 bar(gauge_pos.x - 28, gauge_pos.y - 3, 56, 6);
        c.draw_rect(Rect2(bar.position - Vec2(1, 1), bar.size + Vec2(2, 2)), DARK);
        // Keeps the index below within six entries, which both gauge tables must therefore have.
        int tiers = std::clamp(gauge_tiers, 1, 6);
        for (int i = 0; i < tiers; ++i) {
            double a = Battle::GAUGE_ZONES[static_cast<size_t>(i)];
            // The last reachable zone is stretched to the end of the bar, so fewer tiers leave no
            // gap.
            double b = i + 1 < tiers ? Battle::GAUGE_ZONES[static_cast<size_t>(i + 1)] : 1.0;
            c.draw_rect(
                Rect2(bar.position.x + a * bar.size.x, bar.position.y, (b - a) * bar.size.x, bar.size.y),
                Battle::GAUGE_COLORS[static_cast<size_t>(i)]);
        }
        double x = bar.position.x + gauge * bar.size.x;
        c.draw_rect(Rect2(std::round(x) - 1, bar.position.y - 2, 2, bar.size.y + 4), Color(1, 1, 1));
    }
}

// Meant to be called once per simulation tick, as each call moves the spark clock on by TICK_DT
// whatever time has really passed.
void BattleTrail::feed(Vec2 pos, Vec2 vel, Color c, double r) {
    color = c;
    radius = r;
    // A new point needs more than 3 px of travel, so a monster at rest does not pile up points on
    // one spot.
    if (points.empty() || points.back().pos.distance_to(pos) > 3.0) points.push_back(Point{pos, 0.0});
    _emit_clock += BattleSim::TICK_DT;
    // About 83 sparks a second, or 33 when reduced.
    double every = reduced ? 0.03 : 0.012;
    Rng& g = global_rng();
    // One call may owe several sparks. The remainder stays on the clock, so the average rate holds
    // when the tick is no multiple of the interval.
    while (_emit_clock >= every) {
        _emit_clock -= every;
        // Without a velocity there is no direction to reverse, so the sparks go straight down.
        Vec2 back = vel.length_squared() > 0 ? -vel.normalized() : Vec2(0, 1);
        Vec2 side(-back.y, back.x);
        Spark s;
        // Starts behind the centre by 0.4 of the radius and up to 0.7 of it to either side, so the
        // sparks leave from the rear of the body.
        s.pos = pos + side * g.randf_range(-0.7, 0.7) * r + back * 0.4 * r;
        double a = back.angle() + g.randf_range(-0.6, 0.6);
        s.vel = Vec2::from_angle(a) * g.randf_range(20.0, 70.0);
        s.life = g.randf_range(0.3, 0.6);
        s.size = g.randf_range(2.0, 4.0);
        sparks.push_back(s);
    }
}

void BattleTrail::_process(double delta) {
    for (auto& p : points) p.age += delta;
    // Points age here and not in feed(), so the ribbon goes on shrinking to nothing after feeding
    // stops.
    std::erase_if(points, [](const Point& p) { return p.age > LIFE; });
    for (auto& s : sparks) {
        s.pos += s.vel * delta;
        s.vel *= 0.92;
        s.age += delta;
    }
    std::erase_if(sparks, [](const Spark& s) { return s.age > s.life; });
}

void BattleTrail::_draw(Canvas& c) {
    if (points.size() >= 2) {
        std::vector<Vec2> pts;
        std::vector<double> widths;
        std::vector<Color> cols;
        for (const auto& p : points) {
            pts.push_back(p.pos);
            // Tapers from 1.5 radii at the newest point to zero at LIFE: radius 16 at half its
            // life gives 12 px.
            widths.push_back(1.5 * radius * std::max(0.0, 1.0 - p.age / LIFE));
            cols.push_back(color.with_alpha(0.25));
        }
        c.draw_ribbon(pts, widths, cols);
        // The same widths are reused for the inner layers: 60% of the full width here, then 0.6 *
        // 0.4 = 24% for the white core. The widest ribbon has to be drawn first or it would cover
        // the others.
        for (auto& w : widths) w *= 0.6;
        for (auto& col : cols) col = color.lightened(0.3).with_alpha(0.5);
        c.draw_ribbon(pts, widths, cols);
        for (auto& w : widths) w *= 0.4;
        for (auto& col : cols) col = Color(1, 1, 1, 0.8);
        c.draw_ribbon(pts, widths, cols);
    }
    for (const auto& s : sparks) {
        // feed() gives each spark a life of at least 0.3 s, so the divisor is not zero. Alpha
        // reaches 0 just as _process() removes the spark.
        double a = 1.0 - s.age / s.life;
        c.draw_rect(Rect2(s.pos.x - s.size / 2, s.pos.y - s.size / 2, s.size, s.size),
                    color.lightened(0.4).with_alpha(a));
    }
}

// Finds how far the hand can pull back inside the bounds. It starts at 70 px and gives up 4 px at
// a time: if 60 px fit, it tries 70, 66 and 62 and settles on 58. It stops at 24 px even if that
// point is still outside, so the gesture stays visible.
double BattleHand::reach() const {
    double r = 70.0;
    while (r > 24.0 && !bounds.has_point(from - dir * r)) r = std::max(24.0, r - 4.0);
    return r;
}

void BattleHand::_draw(Canvas& c) {
    if (!_loaded) {
        // Set before the load, so a texture that cannot be found is not looked for again each
        // frame; the circle below stands in for it.
        _loaded = true;
        _tex = GameData::texture("assets/ui/hand.png");
    }
    // Position within the loop, from 0 up to but not including 1.
    double t = std::fmod(clock, LOOP) / LOOP;
    double r = reach();
    // The pull is complete at about 0.71 of the loop and is then held. The arrow already appears
    // at 0.5, with the pull at 0.7.
    double pull_share = std::min(1.0, t * 1.4);
    Vec2 hand = from - dir * r * pull_share;
    // Six dots split the current pull evenly, the last one under the hand, so they spread out as
    // it moves.
    for (int i = 1; i <= 6; ++i) {
        Vec2 p = from - dir * (r * pull_share * i / 6.0);
        c.draw_rect(Rect2(p.x - 1.5, p.y - 1.5, 3, 3), Color(1, 1, 1, 0.6));
    }
    if (_tex)
        c.draw_texture_rect(TextureRegion(_tex), Rect2(hand.x - 14, hand.y - 14, 28, 28));
    else
        c.draw_circle(hand, 8, Color(1, 1, 1, 0.9), 16);
    if (t >= 0.5) {
        // Fades over the second half of the loop: full at 0.5, half at 0.75.
        double a = 1.0 - (t - 0.5) / 0.5;
        Color gold = Color::hex("#ffd84a").with_alpha(a);
        // Points along dir while the hand moves against it, showing that the shot goes opposite to
        // the pull.
        Vec2 a0 = from + dir * 26.0, a1 = from + dir * 80.0;
        c.draw_line(a0, a1, gold, 3);
        Vec2 side(-dir.y * 6, dir.x * 6);
        Vec2 head[3] = {a1 + dir * 8.0, a1 + side, a1 - side};
        c.draw_polygon(std::span<const Vec2>(head, 3), gold);
    }
}

const std::vector<Color> BattleLinks::COLS{Color::hex("#ff5c8a"), Color::hex("#5ce8ff"),
                                           Color::hex("#c8ff5c"), Color::hex("#ffb84a")};

// Collects enemies by their link text, in the order the links first appear in the enemy list. That
// order picks the colour, so a fifth link shares the first one's. Dead members are included, and
// so are groups of one, which the callers skip. The member pointers are borrowed from the battle
// and must not be kept.
std::vector<BattleLinks::Group> BattleLinks::groups() const {
    std::vector<Group> out;
    if (!_battle) return out;
    std::map<std::string, size_t> index;
    for (const auto& e : _battle->enemies) {
        if (!e || e->link.empty()) continue;
        // The map holds each link's place in out. For a new link that is the current size, the
        // slot the push_back below then fills.
        auto [it, fresh] = index.emplace(e->link, out.size());
        if (fresh) out.push_back(Group{COLS[out.size() % COLS.size()], {}});
        out[it->second].members.push_back(e.get());
    }
    return out;
}

Vec2 BattleLinks::badge_offset(double radius) {
    // On the turning ring, a quarter radian above straight left: the countdown stands higher.
    constexpr double RISE = 0.25;
    // Uses the same radius + 8 as the turning ring, so the two must change together. Negative y is
    // up: for radius 22 the offset is about (-29, -7).
    return Vec2(-std::cos(RISE), -std::sin(RISE)) * (radius + 8);
}

void BattleLinks::_process(double delta) {
    t += delta;
    _place_labels();
}

void BattleLinks::_place_labels() {
    std::vector<Vec2> places;
    for (const Group& g : groups()) {
        // A member whose partners have left the list has no tie to show, so it gets no label.
        if (g.members.size() < 2) continue;
        for (BattleEnemy* m : g.members)
            if (m->dead) places.push_back(m->position());
    }
    // The labels form a pool that grows to the largest number needed and is never cut back; spare
    // ones are hidden below.
    while (_labels.size() < places.size()) {
        auto label = std::make_unique<Label>(REVIVES);
        // Without a theme the plain label made above is kept, and the overrides below give both
        // the same colours.
        if (const UiTheme* theme = singleton<UiTheme>()) label = theme->label(REVIVES, 8, LINK_RED, true);
        label->add_theme_color_override("font_color", LINK_RED);
        label->add_theme_color_override("font_outline_color", UiTheme::INK);
        label->add_theme_constant_override("outline_size", 3);
        label->set_mouse_filter(MouseFilter::Ignore);
        label->set_z_index(5);  // above an item the fallen member dropped on the same spot
        _labels.push_back(add_child(std::move(label)));
    }
    // Shown and hidden in turns of a third of a second.
    bool lit = static_cast<int>(t * 3.0) % 2 == 0;
    for (size_t i = 0; i < _labels.size(); ++i) {
        Label* l = _labels[i];
        bool used = i < places.size();
        l->set_visible(used && lit);
        if (!used) continue;
        Vec2 s = l->text_size();
        l->set_size(s);
        // Centres the text on the fallen member. Rounding then puts it on whole pixels, so it
        // stays sharp.
        Vec2 p = places[i] - s / 2.0;
        l->set_position(Vec2(std::round(p.x), std::round(p.y)));
    }
}

void BattleLinks::_draw(Canvas& c) {
    for (const Group& grp : groups()) {
        const auto& g = grp.members;
        if (g.size() < 2) continue;
        Color col = grp.color;
        // Two members need one line, as closing the ring would draw the same line twice. Three or
        // more form a closed ring: 0 to 1, 1 to 2, 2 to 0.
        size_t lines = g.size() >= 3 ? g.size() : 1;
        for (size_t i = 0; i < lines; ++i) {
            BattleEnemy* a = g[i];
            BattleEnemy* b = g[(i + 1) % g.size()];
            Vec2 pa = a->position(), pb = b->position();
            double len = pa.distance_to(pb);
            Vec2 d = len > 0 ? (pb - pa) / len : Vec2();
            if (a->dead || b->dead) {
                // Dashes of 10 px every 20 px, moved on by 5 px six times a second: the shift runs
                // 0, 5, 10, 15 and starts over. The last dash is cut at the far member.
                double shift = std::fmod(std::floor(t * 6.0) * 5.0, 20.0);
                for (double s = shift; s < len; s += 20.0)
                    c.draw_line(pa + d * s, pa + d * std::min(s + 10.0, len), LINK_RED, 2);
            } else {
                // Swings between 0.2 and 1.0, so a live link dims but does not vanish.
                double pulse = 0.6 + 0.4 * std::sin(5.0 * t);
                c.draw_line(pa, pb, col.with_alpha(0.35 * pulse), 6);
                c.draw_line(pa, pb, col.with_alpha(pulse), 2);
                for (int k = 0; k < 3; ++k) {
                    // Three dots a third of the line apart, each crossing it in about 1.7 s
                    // whatever its length.
                    double f = std::fmod(t * 0.6 + k / 3.0, 1.0);
                    c.draw_circle(pa + d * (len * f), 2, Color(1, 1, 1), 8);
                }
            }
        }
        for (BattleEnemy* m : g) {
            if (m->dead) continue;  // its label blinks instead
            for (int k = 0; k < 8; ++k) {
                // Eight arcs, each filling half of its eighth of the circle, make a dashed ring
                // that turns at 1.5 radians a second.
                double a0 = t * 1.5 + k * PI / 4;
                c.draw_arc(m->position(), m->radius + 8, a0, a0 + PI / 8, 4, col, 2);
            }
            // The chain badge: a dark disc holding two linked rings in the group colour.
            Vec2 at = m->position() + badge_offset(m->radius);
            c.draw_circle(at, 7, DARK.with_alpha(0.85), 16);
            c.draw_arc(at + Vec2(-2, 0), 3, 0, 2 * PI, 12, col, 2);
            c.draw_arc(at + Vec2(2, 0), 3, 0, 2 * PI, 12, col, 2);
        }
    }
}

}  // namespace vt
