// BattleEnemy: one enemy on the battle field, built from an EnemyDef record of the current wave. It
// stands on a circle body of the arena physics (kind "enemy"), holds its HP bars, countdown, attack
// kinds, armour, shield, weak points and link key, takes damage, dies (emitting `died` once), can be
// revived, and draws itself with its status marks. The Battle spawns it, sets `rng` (the battle's
// generator) before setup(), and decides what it does on its turn (battle_attacks.cpp); how shots hurt
// it is the battle's damage chain.
//
// Invariants: `bars` is never empty and `bar_max` is its front; a living enemy has 1 <= hp <= bar_max;
// a dead one has hp 0 and an inactive body; weak_index is -1 exactly when there are no weak points.
#pragma once

#include <string>
#include <vector>

#include "battle/battle_rng.h"
#include "battle/sim.h"
#include "engine/core/records.h"
#include "engine/render/node2d.h"
#include "engine/render/rect2.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "engine/scene/signal.h"

namespace vt {

class BattleEnemy : public Node2D {
public:
    static constexpr int WEAK_BOSS_HP = 3;

    BattleEnemy() : Node2D("BattleEnemy") {}

    Record form = Record::object();
    std::string element = "fire";
    std::string race;
    std::vector<int64_t> bars;
    std::vector<int64_t> all_bars;  // the bars as set up, so a co-op restore can give bars back
    int64_t bar_max = 1;
    int64_t hp = 1;
    int64_t atk = 1000;
    int timer = 3;
    int timer_max = 3;
    std::vector<std::string> attacks{"single"};
    bool is_boss = false;
    double radius = 20.0;
    std::vector<Vec2> weak_points;
    int weak_index = -1;
    int shielded = 0;
    int armor = 0;
    SimBodyPtr body;
    bool dead = false;
    std::string link;
    Record summon = Record::object();
    Record def = Record::object();
    BattleRng* rng = nullptr;
    std::string skin;
    std::string display_name;
    int link_revives = 0;

    // Emitted once when the last bar reaches 0.
    Signal<BattleEnemy*> died;

    // Builds the enemy from an EnemyDef (the battle sets rng first).
    void setup(const Record& d);
    // Applies damage; hit is true for direct and combo hits. Returns the damage dealt (overkill
    // included), 0 while armour lasts or when already dead.
    int64_t take_damage(int64_t amount, bool hit = true);
    void revive(double fraction = 1.0);
    // The current weak point in arena coordinates; far away when there is none.
    Vec2 weak_point_world() const;
    double weak_point_size() const;
    void rotate_weak_point();
    int total_bars() const { return static_cast<int>(bars.size()); }
    void recoil(Vec2 dir, double strength = 4.0);
    void lunge(Vec2 toward);
    // Starts the skin's death animation; its length in seconds, 0 without one.
    double play_death();
    // The name the HUD and cut-ins show (the skin's, else the form's).
    std::string shown_name() const;
    // Moves the enemy onto its body's centre.
    void sync_from_body();

    // Drawing state, read by the drawing and tests.
    std::string anim = "idle";
    double anim_clock = 0.0;
    double base_scale = 1.0;
    // How far a skin's picture is moved so that its body box sits on the enemy's centre.
    Vec2 skin_offset() const { return _skin_offset; }
    Vec2 recoil_offset;
    double hit_flash = 0.0;
    double bob = 0.0;
    // Set while a death fade or a spawn fade runs (a revive stops the death fade).
    std::shared_ptr<class Tween> fade;

    // The outlined countdown number and the armour badge's count (children, for tests and captures).
    Label* countdown_label() const { return _countdown.get(); }
    Label* armor_label() const { return _armor_count.get(); }
    // Where the countdown and, while armour lasts, the armour badge show, in the parent's
    // coordinates; nothing once dead. A damage number on this enemy keeps clear of them.
    std::vector<Rect2> badge_rects() const;

    void _ready() override;
    void _process(double delta) override;
    void _draw(Canvas& canvas) override;

private:
    void _play_anim(const std::string& name);
    // Keeps the countdown and armour labels in step with timer, armor, dead and the sprite's rim.
    void _refresh_labels();
    Vec2 _armor_badge() const;
    const Record& _skin_def() const;
    TextureRegion _current_picture() const;

    std::shared_ptr<Texture> _picture;  // boss image, sprite or sheet
    bool _sheet = false;
    Vec2 _skin_offset;
    Vec2 _sprite_scale{1.0, 1.0};
    Vec2 _hop;
    double _lower = 0.0;  // the sprite's lower edge, measured at the last draw
    static constexpr double ARMOR_BADGE = 12.0;  // the armour badge's height, and its width for one digit
    double _armor_badge_width = ARMOR_BADGE;
    NodeRef<Label> _countdown;
    NodeRef<Label> _armor_count;
};

}  // namespace vt
