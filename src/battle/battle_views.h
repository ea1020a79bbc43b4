// The battle's small drawn helpers, each a Node2D in the battle's stage that only paints what the
// battle tells it: the aim guide (pull band, predicted path, pierce marks, power gauge), the trail
// behind the flying monster, the tutorial hand and the lines between linked
// enemies. They hold no rules; Battle feeds them.
#pragma once

#include <vector>

#include "engine/core/color.h"
#include "engine/core/vec2.h"
#include "engine/render/node2d.h"
#include "engine/render/rect2.h"
#include "engine/render/texture.h"

namespace vt {

class Battle;
class BattleEnemy;
class Label;

class BattleGuide : public Node2D {
public:
    BattleGuide() : Node2D("Guide") {}
    std::vector<Vec2> pts;
    Color color = Color(1, 1, 1);
    double strength = 1.0;
    double gauge = -1.0;  // -1: hidden
    std::vector<Vec2> pierce_marks;
    Vec2 gauge_pos;
    int gauge_tiers = 6;
    bool drag_on = false;
    Vec2 drag_a, drag_b;
    bool drag_armed = false;

    void set_drag(bool on, Vec2 a = Vec2(), Vec2 b = Vec2(), bool armed = false);
    void show_path(std::vector<Vec2> p, Color c, double s);
    void clear();
    void _draw(Canvas& c) override;
};

class BattleTrail : public Node2D {
public:
    static constexpr double LIFE = 0.32;
    BattleTrail() : Node2D("Trail") {}
    struct Point {
        Vec2 pos;
        double age = 0.0;
    };
    struct Spark {
        Vec2 pos, vel;
        double age = 0.0, life = 0.4, size = 3.0;
    };
    std::vector<Point> points;
    std::vector<Spark> sparks;
    Color color = Color(1, 1, 1);
    double radius = 16.0;
    bool reduced = false;

    // Called on every physics tick of a moving shot.
    void feed(Vec2 pos, Vec2 vel, Color c, double r);
    void _process(double delta) override;
    void _draw(Canvas& c) override;

private:
    double _emit_clock = 0.0;
};

class BattleHand : public Node2D {
public:
    static constexpr double LOOP = 1.6;
    BattleHand() : Node2D("Hand") {}
    Vec2 from;
    Vec2 dir{0, -1};
    Rect2 bounds{-1e6, -1e6, 2e6, 2e6};
    double clock = 0.0;
    // The pull length shown: 70 px, shrunk in 4 px steps (not below 24) while the pull point is outside.
    double reach() const;
    void _process(double delta) override { clock += delta; }
    void _draw(Canvas& c) override;

private:
    std::shared_ptr<Texture> _tex;
    bool _loaded = false;
};

// The lines between enemies that share a link key, the blinking "REVIVES!" over a fallen member and
// the turning ring and chain badge of a living one.
class BattleLinks : public Node2D {
public:
    static const std::vector<Color> COLS;
    static constexpr const char* REVIVES = "REVIVES!";
    explicit BattleLinks(Battle* battle) : Node2D("Links"), _battle(battle) {}
    double t = 0.0;

    struct Group {
        Color color;
        std::vector<BattleEnemy*> members;  // in the battle's enemy order
    };
    // The link groups of the enemies standing now, each with its colour (a lone member's group
    // uses up a colour too).
    std::vector<Group> groups() const;
    // Where a living member's chain badge sits, from its centre: up and out to the left, clear of
    // the countdown number above it.
    static Vec2 badge_offset(double radius);
    // The "REVIVES!" labels, one per fallen member of a group of two or more, in group order.
    const std::vector<Label*>& revive_labels() const { return _labels; }

    void _process(double delta) override;
    void _draw(Canvas& c) override;

private:
    void _place_labels();

    Battle* _battle;  // the battle owns this view, so it outlives it
    std::vector<Label*> _labels;  // children, reused frame to frame
};

}  // namespace vt
