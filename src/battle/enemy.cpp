/*
 * Holds one enemy's state, from its data record to its picture. setup fills the stats, picture
 * choice and weak points; take_damage and revive then change hp, bars and the dead flag, keeping
 * the physics body's alive flag in step. _process advances the clocks and eases recoil, squash and
 * flash back to rest, and _draw paints from those values. _draw also stores the sprite's lower
 * edge in _lower, which the armour badge and its label use for their place. Gameplay draws use the
 * rng member, while the bobbing phase comes from the general generator.
 */
#include "battle/enemy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/strings.h"
#include "engine/render/canvas.h"
#include "engine/scene/tween.h"
#include "services/fx.h"
#include "services/game_data.h"
#include "services/sfx.h"
#include "services/singleton.h"
#include "services/ui_theme.h"

namespace vt {

namespace {
constexpr double PI = std::numbers::pi;
const Color STEEL = Color::hex("#c8d2e0");
const Color SHIELD_BLUE = Color::hex("#8fd8ff");
const Color GOLD = Color::hex("#ffd84a");
const Color TIMER_RED = Color::hex("#ff5c5c");
const Color TIMER_WHITE = Color::hex("#f4f0e8");
const Color HP_RED = Color::hex("#e84a5f");

int64_t whole(const Record& v, int64_t def) { return to_int(v, def); }

// Entry i of a list of numbers, or def when the list is shorter or the entry is not a number.
double list_number(const Record& list, size_t i, double def) {
    if (!list.is_array() || i >= list.size() || !is_number(list[i])) return def;
    return to_real(list[i]);
}

// A whole-number field of the record, converting reals.
int int_key(const Record& d, std::string_view key, int def) {
    // Clamped before narrowing, so a huge number in the data cannot wrap around in an int.
    return static_cast<int>(std::clamp<int64_t>(get_int(d, key, def), -1000000, 1000000));
}
}  // namespace

// Fills the enemy from its record. The order matters: the form supplies defaults for element and
// race, is_boss affects the bars and the scale, and radius must be known before the picture scale
// and the weak points.
void BattleEnemy::setup(const Record& d) {
    def = d.is_object() ? d : Record::object();
    link = get_str(def, "link");
    summon = get_map(def, "summon");
    GameData* gd = singleton<GameData>();
    std::string form_id = get_str(def, "form");
    if (gd) form = gd->form(form_id);
    if (!form.is_object()) form = Record::object();
    element = get_str(def, "element", get_str(form, "element", "fire"));
    race = get_str(form, "race");
    is_boss = get_bool(def, "boss");

    bars.clear();
    const Record& hpv = get_ref(def, "hp");
    // hp is either a list with one entry per bar or a single number. Each bar holds at least 1, so
    // [500, 0] becomes 500 and 1.
    if (hpv.is_array()) {
        for (const auto& b : hpv) bars.push_back(std::max<int64_t>(whole(b, 1), 1));
    } else {
        bars.push_back(std::max<int64_t>(whole(hpv, 1), 1));
    }
    // An empty list still yields one bar, because bars.front() is read below and needs an entry.
    if (bars.empty()) bars.push_back(1);
    int nweak = std::max(0, int_key(def, "weak_points", 0));
    if (is_boss && nweak > 0)
        for (auto& b : bars) b *= WEAK_BOSS_HP;
    // The full list is kept apart, since take_damage removes spent bars from the working one.
    all_bars = bars;
    bar_max = bars.front();
    hp = bar_max;

    atk = get_int(def, "atk", 2000);
    timer_max = int_key(def, "timer", 3);
    timer = has_key(def, "timer_start") ? int_key(def, "timer_start", timer_max) : timer_max;
    attacks.clear();
    for (const auto& a : get_list(def, "attacks"))
        if (a.is_string()) attacks.push_back(a.get<std::string>());
    // Only a missing key brings the default attack; a list that is present but empty leaves the
    // enemy with none.
    if (!has_key(def, "attacks")) attacks = {"single"};
    armor = std::max(0, int_key(def, "armor", 0));
    shielded = std::max(0, int_key(def, "shield", 0));

    double k = get_real(def, "scale", is_boss ? 3.5 : 1.5);
    // The default scales give a radius of 12 * 3.5 * 0.9 = 37.8 for a boss and 16.2 for others.
    radius = 12.0 * k * 0.9;

    // Picture: a catalog skin, a boss portrait, or the form's sprite (or its sheet).
    skin.clear();
    display_name.clear();
    std::string want_skin = get_str(def, "skin");
    // A skin name the catalog does not hold leaves skin empty, and the picture is then chosen by
    // the branch below.
    if (gd && !want_skin.empty() && gd->boss_skins.is_object() && gd->boss_skins.contains(want_skin)) {
        skin = want_skin;
        const Record& sk = _skin_def();
        display_name = get_str(get_map(sk, "names"), element, get_str(form, "name"));
        // "frame" is [width, height] and "body" [x, y, width, height]; a malformed box means the
        // whole frame is the body.
        const Record& frame = get_ref(sk, "frame");
        const Record& bodybox = get_ref(sk, "body");
        // Sizes are kept at 1 or more because the scale below divides by the body's size.
        double fw = std::max(1.0, list_number(frame, 0, 32));
        double fh = std::max(1.0, list_number(frame, 1, 32));
        bool box_ok = bodybox.is_array() && bodybox.size() >= 4;
        if (!box_ok) log_warn("enemy: boss skin %s has no [x, y, width, height] body box", skin.c_str());
        double bx = box_ok ? list_number(bodybox, 0, 0) : 0.0;
        double by = box_ok ? list_number(bodybox, 1, 0) : 0.0;
        double bw = std::max(1.0, box_ok ? list_number(bodybox, 2, fw) : fw);
        double bh = std::max(1.0, box_ok ? list_number(bodybox, 3, fh) : fh);
        // Pixel skins get a whole scale of at least 2, others a multiple of a quarter. For radius
        // 37.8 and a 40 x 40 body, the first gives 98.28 / 40 = 2.46, rounded to 2; the second
        // gives 94.5 / 40 = 2.36, rounded to 2.25.
        if (get_bool(sk, "pixel"))
            base_scale = std::max(2.0, std::round(radius * 2.6 / bh));
        else
            base_scale = std::round(radius * 2.5 / std::max(bw, bh * 0.85) * 4.0) / 4.0;
        // A very large body rounds to zero: 94.5 / 1000 is under an eighth. The smallest step is
        // used instead, so the picture does not vanish.
        if (base_scale <= 0) base_scale = 0.25;
        // The shift, in unscaled picture pixels, that puts the body's centre rather than the
        // frame's on the enemy's position. In a frame 32 wide with a body at x 4, width 16, it is
        // 16 - 12 = 4 to the right.
        _skin_offset = Vec2(std::round(fw / 2 - (bx + bw / 2)), std::round(fh / 2 - (by + bh / 2)));
        _play_anim("idle");
    } else {
        std::string boss_img =
            format("assets/monsters/boss_%s_%s.png", get_str(form, "arch"), get_str(form, "element"));
        // The portrait needs a boss of tier 3 or more and an existing file; otherwise the form's
        // animation sheet is tried, then its single sprite.
        if (is_boss && get_int(form, "tier", 1) >= 3 && file_exists(data_path(boss_img))) {
            _picture = GameData::texture(boss_img);
            base_scale = k * 0.5;
        } else if (gd) {
            _picture = gd->anim_sheet(form_id);
            // Tells _current_picture to cut one frame out of the texture instead of showing it
            // whole.
            _sheet = _picture != nullptr;
            if (!_picture) _picture = gd->sprite_for(form_id);
            base_scale = k * gd->sprite_scale(form_id);
        }
    }
    _sprite_scale = Vec2(base_scale, base_scale);

    weak_points.clear();
    weak_index = -1;
    for (int i = 0; i < nweak; ++i) {
        // Spreads the points evenly around the rim, turned 0.4 rad from straight up. Four points
        // lie at -1.17, 0.40, 1.97 and 3.54 rad.
        double a = i * 2.0 * PI / nweak - PI / 2.0 + 0.4;
        weak_points.push_back(Vec2::from_angle(a) * radius);
    }
    // The draw is taken only when there are weak points; without a generator the first one is
    // used.
    if (nweak > 0) weak_index = rng ? static_cast<int>(rng->randi_mod(nweak, "weak_spawn")) : 0;
    // A random phase keeps enemies from bobbing in step. It only affects the picture, so it leaves
    // rng alone.
    bob = global_rng().randf_range(0.0, 2.0 * PI);
}

const Record& BattleEnemy::_skin_def() const {
    GameData* gd = singleton<GameData>();
    if (!gd || skin.empty()) return get_ref(Record::object(), "");
    return get_ref(gd->boss_skins, skin);
}

// Restarts the clock for the named animation. A name the skin lacks is ignored, and the current
// animation runs on.
void BattleEnemy::_play_anim(const std::string& name) {
    if (skin.empty()) return;
    if (!get_map(_skin_def(), "anims").contains(name)) return;
    anim = name;
    anim_clock = 0.0;
}

// Returns the damage dealt: 0 for a dead or armoured enemy, otherwise the full amount, even when
// it exceeds the hp left.
int64_t BattleEnemy::take_damage(int64_t amount, bool hit) {
    if (dead) return 0;
    Fx* fx = singleton<Fx>();
    Sfx* sfx = singleton<Sfx>();
    Vec2 at = global_position();
    // Armour counts hits, not damage: each takes off one point whatever its amount, and the hit
    // that breaks the last one still deals nothing. Damage with hit false leaves both armour and
    // hp untouched.
    if (armor > 0) {
        if (hit) {
            --armor;
            hit_flash = 1.0;
            if (sfx) sfx->play("shield", 0.6);
            if (fx) fx->burst(at, Color::hex("#9aa4b4"), 8, 90.0);
            if (armor == 0 && fx) {
                fx->ring(at, Color(1, 1, 1), radius * 1.6, 0.4);
                fx->burst(at, Color::hex("#9aa4b4"), 14, 140.0);
                fx->burst(at, Color(1, 1, 1), 10, 110.0);
                fx->float_text(at + Vec2(0, -radius - 12), "ARMOR BREAK!", Color::hex("#e8eef6"), true);
                fx->shake(4);
                if (sfx) sfx->play("blast", 0.5);
            }
        }
        return 0;
    }
    hit_flash = 1.0;
    // Only an idle enemy flinches, so a running attack animation is not cut short.
    if (anim == "idle") _play_anim("hurt");
    hp -= amount;
    // Excess damage carries into the next bar, and one hit may empty several. With bars 100 and
    // 300, a hit of 150 leaves -50, then 300 - 50 = 250. The last bar stays in the list, so
    // bars.front() remains valid.
    while (hp <= 0 && bars.size() > 1) {
        bars.erase(bars.begin());
        bar_max = bars.front();
        hp += bar_max;
    }
    if (hp <= 0) {
        hp = 0;
        dead = true;
        if (body) body->alive = false;
        // Sent last, so listeners find hp, dead and the body's flag already settled.
        died.emit(this);
    }
    return amount;
}

void BattleEnemy::revive(double fraction) {
    dead = false;
    // The share is of the current bar; bars already spent do not return. With bar_max 200, a
    // fraction of 0.5 gives 100, and one of 0.001 is cut to 0 and raised to 1, since a living
    // enemy needs some hp.
    hp = std::max<int64_t>(static_cast<int64_t>(static_cast<double>(bar_max) * fraction), 1);
    if (hp > bar_max) hp = bar_max;
    if (body) body->alive = true;
    // The fade must stop before the look is reset, or it could go on writing over the values set
    // below.
    if (fade) fade->kill();
    fade.reset();
    show();
    set_modulate(Color(1, 1, 1, 1));
    set_rotation(0.0);
    set_scale(1.0);
    anim = "idle";
    anim_clock = 0.0;
}

Vec2 BattleEnemy::weak_point_world() const {
    // Without a current weak point the answer is infinitely far away, so no finite distance check
    // can match it.
    if (weak_index < 0 || weak_index >= static_cast<int>(weak_points.size()))
        return Vec2(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
    // The body's position is preferred, because the node follows it only when sync_from_body runs.
    Vec2 c = body ? body->pos : position();
    return c + weak_points[static_cast<size_t>(weak_index)];
}

// Small and huge enemies meet the limits: radius 16.2 gives 3.6, raised to 7, while 37.8 gives
// 8.3.
double BattleEnemy::weak_point_size() const { return std::clamp(radius * 0.22, 7.0, 13.0); }

void BattleEnemy::rotate_weak_point() {
    int n = static_cast<int>(weak_points.size());
    if (n < 1) return;
    // The step is 0 to n - 2, so the index moves on by 1 to n - 1 and cannot land on the same
    // point when there are two or more. From index 3 of 4, a step of 2 gives 6 % 4 = 2. A single
    // point stays put but still takes a draw.
    int64_t step = rng ? rng->randi_mod(std::max(n - 1, 1), "weak_rotate") : 0;
    weak_index = static_cast<int>((weak_index + 1 + step) % n);
}

// Replaces any earlier push instead of adding to it; _process then lets it shrink.
void BattleEnemy::recoil(Vec2 dir, double strength) { recoil_offset = dir.normalized() * strength; }

void BattleEnemy::lunge(Vec2 toward) {
    _play_anim("attack");
    Vec2 dir = (toward - position()).normalized();
    auto tw = create_tween();
    Vec2 base(base_scale, base_scale);
    // The tween's callbacks hold a node reference, not this, so they do nothing once the enemy is
    // gone.
    NodeRef<BattleEnemy> self(this);
    auto set_scale_fn = [self](const Vec2& s) {
        if (auto* e = self.get()) e->_sprite_scale = s;
    };
    auto set_hop = [self](const Vec2& h) {
        if (auto* e = self.get()) e->_hop = h;
    };
    // Crouches for 0.1 s, leaps 10 px toward the target while stretching for 0.08 s, then settles
    // back over 0.15 s. Each step starts from the values where the one before ended, so the motion
    // has no jumps.
    tw->tween_value<Vec2>(set_scale_fn, base, Vec2(base.x * 1.15, base.y * 0.85), 0.1);
    tw->tween_value<Vec2>(set_hop, Vec2(), dir * 10.0, 0.08);
    tw->parallel().tween_value<Vec2>(set_scale_fn, Vec2(base.x * 1.15, base.y * 0.85),
                                     Vec2(base.x * 0.9, base.y * 1.12), 0.08);
    tw->tween_value<Vec2>(set_hop, dir * 10.0, Vec2(), 0.15);
    tw->parallel().tween_value<Vec2>(set_scale_fn, Vec2(base.x * 0.9, base.y * 1.12), base, 0.15);
}

// Starts the death animation and returns its length in seconds: 9 frames at 6 fps give 1.5. The
// result is 0 without a skin or a death animation.
double BattleEnemy::play_death() {
    if (skin.empty()) return 0.0;
    Record anims = get_map(_skin_def(), "anims");
    if (!anims.contains("death")) return 0.0;
    Record d = get_map(anims, "death");
    double fps = get_real(d, "fps", 6.0);
    int64_t frames = get_int(d, "frames", 1);
    _play_anim("death");
    return fps > 0 ? static_cast<double>(frames) / fps : 0.0;
}

std::string BattleEnemy::shown_name() const {
    return display_name.empty() ? get_str(form, "name", get_str(form, "id")) : display_name;
}

void BattleEnemy::sync_from_body() {
    if (body) set_position(body->pos);
}

namespace {
// A small outlined number label of the theme (the countdown and the armour count).
std::unique_ptr<Label> number_label(int font_size, int outline) {
    const UiTheme* theme = singleton<UiTheme>();
    auto label = theme ? theme->label("", font_size, UiTheme::TEXT, true) : std::make_unique<Label>();
    label->add_theme_color_override("font_outline_color", UiTheme::INK);
    label->add_theme_constant_override("outline_size", outline);
    label->set_horizontal_alignment(HAlign::Center);
    label->set_vertical_alignment(VAlign::Center);
    label->set_mouse_filter(MouseFilter::Ignore);
    return label;
}
}  // namespace

void BattleEnemy::_ready() {
    auto countdown = number_label(13, 4);
    countdown->set_name("Countdown");
    countdown->set_size({20, 18});
    _countdown = add_child(std::move(countdown));
    auto armor_count = number_label(8, 2);
    armor_count->set_name("ArmorCount");
    armor_count->set_size({12, 12});
    _armor_count = add_child(std::move(armor_count));
    _refresh_labels();
}

// Sits on the armour ring's upper right. The radius must match ring_r in _draw, or the number
// would leave its disc; _lower is the value of the last drawing.
Vec2 BattleEnemy::_armor_badge() const {
    double ring_r = std::max(radius + 4, _lower + 1);
    return Vec2::from_angle(-PI / 4) * ring_r;
}

void BattleEnemy::_refresh_labels() {
    if (Label* label = _countdown.get()) {
        std::string text = std::to_string(timer);
        // The text is set only when the number changes, as this runs every frame.
        if (text != label->text()) label->set_text(text);
        // Red when the attack comes after the next turn or sooner.
        label->add_theme_color_override("font_color", timer <= 1 ? TIMER_RED : TIMER_WHITE);
        label->set_visible(!dead);
        label->set_position(Vec2(-radius - 2, -radius - 4) - label->size() / 2.0);
    }
    if (Label* label = _armor_count.get()) {
        std::string text = std::to_string(armor);
        if (text != label->text()) label->set_text(text);
        label->set_visible(!dead && armor > 0);
        // The badge grows with its count, so "108" sits on it as "3" does.
        _armor_badge_width = std::max(ARMOR_BADGE, std::ceil(label->text_size().x) + 4.0);
        label->set_size({_armor_badge_width, ARMOR_BADGE});
        label->set_position(_armor_badge() - label->size() / 2.0);
    }
}

std::vector<Rect2> BattleEnemy::badge_rects() const {
    std::vector<Rect2> out;
    if (dead) return out;
    // Read from the state, not the labels' visibility: a hit may have broken the armour this frame.
    // Enemies squash when hit but never turn: a label's box scales with them about their centre.
    auto placed = [&](const Label& l) {
        Vec2 s = scale();
        return Rect2(position() + Vec2(l.position().x * s.x, l.position().y * s.y),
                     Vec2(l.size().x * std::abs(s.x), l.size().y * std::abs(s.y)));
    };
    if (const Label* l = _countdown.get()) out.push_back(placed(*l));
    if (const Label* l = _armor_count.get(); l && armor > 0) out.push_back(placed(*l));
    return out;
}

void BattleEnemy::_process(double delta) {
    _refresh_labels();
    bob += 2.0 * delta;
    anim_clock += delta;
    if (!skin.empty()) {
        Record a = get_map(get_map(_skin_def(), "anims"), anim);
        double fps = get_real(a, "fps", 6.0);
        double frames = static_cast<double>(std::max<int64_t>(get_int(a, "frames", 1), 1));
        // At its end an idle loop keeps the overshoot, so 4 frames at 8 fps go from 0.52 s to 0.02
        // s without a hitch. Death stays on its last frame, and anything else returns to idle.
        if (anim_clock * fps >= frames) {
            if (anim == "idle") {
                anim_clock = std::fmod(anim_clock, frames / std::max(fps, 0.001));
            } else if (anim != "death") {
                anim = "idle";
                anim_clock = 0.0;
            }
        }
    }
    double len = recoil_offset.length();
    if (len > 0.0) {
        // Shrinks at 40 px a second with its direction kept, so a 10 px recoil is gone in a
        // quarter of a second.
        double nl = std::max(0.0, len - 40.0 * delta);
        recoil_offset = len > 0 ? recoil_offset * (nl / len) : Vec2();
    }
    if (!dead) {
        // Breathing: width and height swing by 3% in opposite directions. The scale covers 30% of
        // the remaining way per call, which also smooths the return from other poses.
        double b = 0.03 * std::sin(1.3 * bob);
        Vec2 goal(base_scale * (1 + b), base_scale * (1 - b));
        _sprite_scale = _sprite_scale + (goal - _sprite_scale) * 0.3;
    }
    hit_flash = std::max(0.0, hit_flash - 6.0 * delta);
}

TextureRegion BattleEnemy::_current_picture() const {
    GameData* gd = singleton<GameData>();
    if (!skin.empty() && gd) {
        Record a = get_map(get_map(_skin_def(), "anims"), anim);
        double fps = get_real(a, "fps", 6.0);
        int64_t frames = std::max<int64_t>(get_int(a, "frames", 1), 1);
        // Held at the last frame, because the death clock runs on past the end.
        int64_t f = std::min<int64_t>(static_cast<int64_t>(anim_clock * fps), frames - 1);
        return gd->boss_frame(skin, element, anim, static_cast<int>(f));
    }
    if (!_picture) return TextureRegion();
    if (_sheet) {
        // bob grows by 2 a second, so half of it counts seconds and the sheet plays at 6 frames a
        // second.
        int frame = static_cast<int>(bob / 2.0 * 6.0) % GameData::ANIM_FRAMES;
        double w = _picture->size().x / GameData::ANIM_FRAMES;
        return TextureRegion(_picture, Rect2(frame * w, 0, w, _picture->size().y));
    }
    return TextureRegion(_picture);
}

void BattleEnemy::_draw(Canvas& c) {
    if (dead) return;
    double pulse = 0.5 + 0.5 * std::sin(bob * 3.0);
    // Shadow.
    c.draw_circle(Vec2(0, radius * 0.75), radius * 0.8, Color(0, 0, 0, 0.25), 24);
    TextureRegion pic = _current_picture();
    Vec2 sprite_pos(std::round(recoil_offset.x + _hop.x),
                    std::round(1.5 * std::sin(bob) + recoil_offset.y + _hop.y));
    double lower = radius;
    if (pic) {
        Vec2 sz = pic.size();
        Vec2 drawn(sz.x * _sprite_scale.x, sz.y * _sprite_scale.y);
        Vec2 off = skin.empty() ? Vec2() : _skin_offset * base_scale;
        Rect2 dst(sprite_pos + off - drawn / 2.0, drawn);
        double f = hit_flash;
        // At full flash the colours are multiplied by 3, which washes the sprite toward white; it
        // fades in a sixth of a second.
        Color tint(1 + 2 * f, 1 + 2 * f, 1 + 2 * f, 1);
        c.draw_texture_rect(pic, dst, tint);
        // The sprite's lower edge, from the resting scale and without bob or recoil, so the health
        // bar does not wobble. A picture 32 high at scale 3 with no offset reaches 48 px down.
        lower = std::max(radius, (sz.y / 2.0 + off.y / std::max(base_scale, 0.001)) * base_scale);
    } else {
        GameData* gd = singleton<GameData>();
        Color col = gd ? GameData::element_color(element) : Color::hex("#ff7a4a");
        c.draw_circle(sprite_pos, radius, col.darkened(0.2), 32);
    }
    _lower = lower;
    if (armor > 0) {
        double ring_r = std::max(radius + 4, lower + 1);
        c.draw_circle(Vec2(), radius, STEEL.with_alpha(0.12 + 0.1 * pulse), 32);
        for (int i = 0; i < 8; ++i) {
            // Eight arcs form the ring, each shortened by 0.08 rad at both ends, which leaves gaps
            // of 0.16.
            double a0 = i * PI / 4 + 0.08, a1 = a0 + PI / 4 - 0.16;
            c.draw_arc(Vec2(), ring_r, a0, a1, 6, STEEL, 2.5);
        }
        // A disc, or a pill as wide as a longer count; the count is the badge label.
        Vec2 badge = _armor_badge();
        double r = ARMOR_BADGE / 2, reach = _armor_badge_width / 2 - r;
        c.draw_circle(badge - Vec2(reach, 0), r, STEEL.darkened(0.3), 12);
        if (reach > 0) {
            c.draw_rect(Rect2(badge.x - reach, badge.y - r, 2 * reach, 2 * r), STEEL.darkened(0.3));
            c.draw_circle(badge + Vec2(reach, 0), r, STEEL.darkened(0.3), 12);
        }
    }
    if (shielded > 0) c.draw_arc(Vec2(), radius + 4, 0, 2 * PI, 36, SHIELD_BLUE, 2.0);
    if (weak_index >= 0) {
        Vec2 wp = weak_points[static_cast<size_t>(weak_index)];
        double s = weak_point_size() * (0.9 + 0.2 * pulse);
        c.draw_line(wp + Vec2(-s, 0), wp + Vec2(s, 0), GOLD, 2);
        c.draw_line(wp + Vec2(0, -s), wp + Vec2(0, s), GOLD, 2);
        for (int i = 0; i < 4; ++i) {
            // The four arcs circle the weak point at 3 rad a second, as bob grows by 2.
            double a0 = bob * 1.5 + i * PI / 2;
            c.draw_arc(wp, s, a0, a0 + PI / 4, 5, GOLD, 2);
        }
    }
    // Other enemies carry a bar under the sprite, at least 28 px wide so that small ones stay
    // readable.
    if (!is_boss) {
        double w = std::max(2 * radius, 28.0);
        Rect2 bar(-w / 2, lower + 3, w, 3);
        c.draw_rect(bar, Color(0.08, 0.05, 0.11, 0.85));
        Color fill = GameData::element_color(element).lerp(HP_RED, 0.3);
        // The share is of the current bar alone: 250 of 300 fills 83%, however many bars follow.
        double share = bar_max > 0 ? static_cast<double>(hp) / static_cast<double>(bar_max) : 0.0;
        c.draw_rect(Rect2(bar.position, Vec2(w * std::clamp(share, 0.0, 1.0), 3)), fill);
    }
}

}  // namespace vt
