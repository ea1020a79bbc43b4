// Fx: the visual-effects singleton ("Fx"). It draws every short-lived effect: particle bursts,
// rings, beams with sparks, converging charges, lightning, warning zones, meteors, homing missiles,
// small projectiles, floating texts and damage numbers, and the screen-wide flash, shake and hitstop.
// Callers hand it positions (in the world's coordinates) and colours and forget the result: every
// effect object frees itself when its animation ends. Effects go into the world chosen with
// attach() (the battle's effects layer, or a screen's own); with no live world they are skipped
// (and on_hit callbacks fire at once). A budget of live particle emitters keeps chains of combos
// from flooding the frame; `reduced` tones flashes down and drops shake and hitstop.
//
// Durations are game time. Fx and its effects keep running while the tree is paused. The flash
// lives on Fx's own overlay layer at level 50, below the coach's dialogs (80). Texts use the small
// and title fonts of UiTheme with an INK outline.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/vec2.h"
#include "engine/render/node2d.h"
#include "engine/render/rect2.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/node_ref.h"
#include "engine/scene/task.h"

namespace vt {

class CanvasLayer;
class Label;

class Fx : public Node {
public:
    static constexpr const char* NAME = "Fx";
    static constexpr int MAX_EMITTERS = 48;
    static constexpr int OVERLAY_LAYER = 50;
    static constexpr Color OUTLINE = Color::from_rgba8(0x14, 0x0c, 0x1c);
    static constexpr Color PALE = Color::from_rgba8(0xff, 0xfb, 0xe0);
    static constexpr Color DAMAGE = Color::from_rgba8(0xff, 0xf4, 0xb0);
    static constexpr Color CRIT = Color::from_rgba8(0xff, 0x5c, 0x5c);
    static constexpr Vec2 UP = Vec2(0, -1);
    // Floating texts keep within the 360-wide frame, this far from their box's sides.
    static constexpr double FRAME_WIDTH = 360.0;
    static constexpr double TEXT_MARGIN = 4.0;
    // A damage number climbs over at most this many others before it overlaps.
    static constexpr int MAX_NUMBER_STACK = 6;
    // How far a damage number rises before it fades.
    static constexpr double NUMBER_RISE = 16.0;

    using Callback = std::function<void()>;

    // A one-shot particle burst's parameters (the defaults of burst()).
    struct BurstSpec {
        int amount = 16;
        double speed = 120.0;
        std::string kind = "px";
        double lifetime = 0.5;
        double spread = 180.0;  // degrees either side of dir
        Vec2 dir = UP;
        double gravity = 0.0;  // downward; negative rises
    };

    Fx();
    ~Fx() override;

    // Reduced effects: no shake or hitstop, weaker flashes.
    bool reduced = false;
    // Every damage number in the big style (the settings turn this on for play).
    bool big_numbers = false;

    // Where effects go, and the object that shakes (its present position is its rest).
    void attach(Node* world, Node2D* shake = nullptr);
    // The live world, or nullptr when none is attached or it was freed.
    Node* world() const;
    Node2D* shake_target() const;
    int emitters() const { return _emitters; }
    double shake_amount() const { return _shake; }
    bool hitstopping() const { return _hitstopping; }

    void burst(Vec2 pos, Color color, const BurstSpec& spec);
    void burst(Vec2 pos, Color color, int amount = 16, double speed = 120.0, std::string kind = "px",
               double lifetime = 0.5, double spread = 180.0, Vec2 dir = UP, double gravity = 0.0) {
        burst(pos, color, BurstSpec{amount, speed, std::move(kind), lifetime, spread, dir, gravity});
    }
    // The burst of an element ("fire", "water", "wood", "light", "dark", else a plain one).
    void element_hit(Vec2 pos, std::string_view element, double strength = 1.0);
    // The parameters element_hit uses.
    static BurstSpec element_burst(std::string_view element, double strength);
    void ring(Vec2 pos, Color color, double radius = 60.0, double duration = 0.35, double width = 3.0);
    void heavy_beam(Vec2 a, Vec2 b, Color color, double width = 20.0, double hold = 0.45);
    void charge(Vec2 pos, Color color, double radius = 50.0, double duration = 0.35);
    void lightning(Vec2 a, Vec2 b, Color color, double width = 3.0, double duration = 0.35);
    // A band a to b, or a circle at a when radius > 0.
    void telegraph(Vec2 a, Vec2 b, Color color, double width = 40.0, double duration = 0.45, double radius = 0.0);
    void meteor(Vec2 a, Vec2 b, Color color, double duration = 0.3, Callback on_hit = nullptr);
    void missile(Vec2 a, Vec2 target, Color color, double duration = 0.5, Callback on_hit = nullptr, double size = 3.0);
    // Homes on the object while it exists, then on its last position.
    void missile(Vec2 a, Node2D* target, Color color, double duration = 0.5, Callback on_hit = nullptr,
                 double size = 3.0);
    void projectile(Vec2 a, Vec2 b, Color color, double duration = 0.25, Callback on_hit = nullptr, double size = 3.0);
    // A text that rises from pos and fades; returns its label (nullptr without a world).
    Label* float_text(Vec2 pos, std::string text, Color color = Color(), bool big = false, double rise = 24.0,
                      double duration = 0.8);
    // Where float_text at pos would show the text itself when it starts, in the world's coordinates.
    Rect2 float_text_rect(Vec2 pos, const std::string& text, bool big = false) const;
    // Where a floating label shows its text now.
    static Rect2 shown_text_rect(Label* label);
    // keep_clear: what else the number must not cover while it rises, such as the hit enemy's
    // countdown; it moves up over them as over the numbers showing.
    void damage_number(Vec2 pos, int64_t amount, bool crit = false, Color color = DAMAGE, bool tick = false,
                       std::span<const Rect2> keep_clear = {});
    void flash(Color color = Color(), double strength = 0.6, double duration = 0.25);
    void shake(double amount = 4.0);
    // Near-frozen time for duration seconds of real time; restores the time scale it found.
    Task<void> hitstop(double duration = 0.05);

    // The pixel textures by kind ("px", "dot", "star"; "px" for other names).
    std::shared_ptr<Texture> particle_texture(std::string_view kind) const;
    // The flash overlay's colour now.
    Color flash_color() const { return _flash_color; }

    void _process(double delta) override;
    void _ready() override;

    // Emitters report their life here (engine of the budget).
    void _emitter_born() { ++_emitters; }
    void _emitter_gone() { _emitters = _emitters > 0 ? _emitters - 1 : 0; }
    // How many particles a burst of amount gets now; 0 when it is dropped.
    int _budget(int amount) const;

private:
    Label* _text_label(Node* world, std::string text, bool big, Color color, Vec2 size, int z);
    // The top for a damage number's box at start that keeps its text clear of the numbers showing
    // and, all the way up its rise, of keep_clear.
    double _above_other_numbers(Label& t, Vec2 start, std::span<const Rect2> keep_clear);
    static std::unique_ptr<Label> _make_text_label(std::string text, bool big, Color color, Vec2 size, int z);
    // float_text's box for a text text_w wide at pos.
    static Rect2 _float_box(Vec2 pos, double text_w);
    void _launch_missile(Vec2 a, Vec2 target, NodeRef<Node2D> homing, Color color, double duration, Callback on_hit,
                         double size);

    NodeRef<Node> _world;
    NodeRef<Node2D> _shake_target;
    int _emitters = 0;
    double _shake = 0.0;
    Vec2 _shake_origin;
    bool _hitstopping = false;
    CanvasLayer* _overlay = nullptr;
    Color _flash_color = Color(1, 1, 1, 0);
    std::shared_ptr<class Tween> _flash_tween;
    std::shared_ptr<Texture> _px, _dot, _star;
    struct ShownNumber {
        NodeRef<Label> label;
        Vec2 text;  // its text's size at the full amount
    };
    std::vector<ShownNumber> _numbers;  // damage numbers, while they show
};

}  // namespace vt
