// BattleGimmick: one hazard, panel or item in the arena, built from a wave's GimmickDef record or
// dropped by a defeated enemy. It knows its kind's size and the physics body the kind needs (a sensor
// the mover reports entering, a block that stops some movers, or none for the fields the battle
// measures by distance), follows the enemy it rides on, and draws itself from its own clock. What a
// kind does to the shot or the party is the Battle's (battle_gimmicks.cpp); this class holds no rules
// beyond "used up": once `used`, its body is inactive and every rule ignores it.
//
// The animation clock starts at a random phase from the general generator, never the battle's, so
// hazards never move the battle's draw order.
#pragma once

#include <string>
#include <string_view>

#include "battle/sim.h"
#include "engine/core/records.h"
#include "engine/render/node2d.h"
#include "engine/render/rect2.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"

namespace vt {

class BattleEnemy;

class BattleGimmick : public Node2D {
public:
    // One kind: its radius (0 for a kind without a size of its own), the counter ability and the name
    // the quest screens show ("" for none).
    struct Kind {
        const char* key;
        double radius;
        const char* counter;
        const char* name;
    };
    static constexpr int KIND_COUNT = 16;
    static const Kind KINDS[KIND_COUNT];
    static constexpr double DEFAULT_RADIUS = 12.0;  // a kind the table lacks

    BattleGimmick() : Node2D("BattleGimmick") {}

    std::string type = "mine";
    double radius = 10.0;
    SimBodyPtr body;
    int64_t damage = 0;
    bool pull = true;
    NodeRef<BattleEnemy> attached;
    bool used = false;
    int uid = 0;  // unique within the battle (set by the battle): marks of fields without a body

    // The kind's row, or nullptr for a kind the table lacks.
    static const Kind* kind(std::string_view key);
    // The kind's radius, DEFAULT_RADIUS for a kind the table lacks.
    static double radius_of(std::string_view key);
    // "heart", "sword", "hourglass", "guide".
    static bool is_item_kind(std::string_view key);

    // Takes "type", "r", "damage", "pull" and stands at the arena's top-left corner + ("x", "y").
    void setup(const Record& def, const Rect2& arena);
    bool is_item() const { return is_item_kind(type); }
    // The body for the kind (none for gravity, wind and laser barriers); also kept in `body`.
    SimBodyPtr make_body();
    // Uses the thing up: the body goes inactive at once, the picture swells and fades, then the node
    // is freed.
    void consume();
    // Removed at once (its enemy died): body inactive, node freed.
    void remove();
    // Rides on the enemy from now on: kept on its centre, radius at least its radius + 26, and
    // removed together with it.
    void ride(BattleEnemy* e);
    // Moves the rule's centre (and the body and picture) to p.
    void place_at(Vec2 p);
    // True once consume() or remove() ran: the battle's list drops it.
    bool removing() const { return _removing; }
    double clock() const { return _clock; }
    // Where the hazard stands (its body's centre when it has one, so a scroll animation of the
    // picture never moves the rule).
    Vec2 center() const;

    void _ready() override;
    void _process(double delta) override;
    void _draw(Canvas& c) override;

private:
    void _draw_turbine(Canvas& c) const;
    void _draw_panel(Canvas& c, Color fill, bool up) const;
    void _draw_marked_disc(Canvas& c, Color fill) const;

    double _clock = 0.0;
    bool _removing = false;
    bool _rides = false;
    Vec2 _place;
    std::shared_ptr<Texture> _icon;
    NodeRef<Label> _mark;
};

}  // namespace vt
