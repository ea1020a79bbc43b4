// BattleUnit: one party monster on the battle field. It stands on its physics body (a SimBody of kind
// "unit" in the BattleSim), carries the monster's battle stats, abilities, combo, strike shot and luck
// skill, counts its strike-shot charge and its status turns, and holds the per-shot multipliers that
// the launch, the hazards and the combos set. The Battle creates one per party entry at set-up and
// keeps it for the whole battle; units never die (damage goes to the shared party HP pool).
//
// Its logic (setup_from and everything after it) reads only records handed to it, the form and its
// computed stats, so it is tested with small hand-made forms and needs no window or catalog; setup()
// fetches both from GameData. The drawing (_draw) paints the unit from that state each frame: disc,
// element ring, pierce ticks, the animated sprite from GameData, the active pulse and the sword mark;
// the status words ride above it in a child label in UiTheme's small font, refreshed each frame.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "battle/sim.h"
#include "engine/core/records.h"
#include "engine/render/node2d.h"
#include "engine/ui/label.h"

namespace vt {

class BattleUnit : public Node2D {
public:
    static constexpr double RADIUS = 16.0;      // body radius; a giant-form strike shot doubles it
    static constexpr double MARKER_MARGIN = 2.0;  // status words keep this far inside the frame
    static constexpr double BOUNCE_DMG = 1.5;   // attack factor of bounce monsters, also a combo factor
    static constexpr double SLOT_PHASE = 0.37;  // each slot's animation runs this many seconds behind

    BattleUnit() : Node2D("BattleUnit") {}

    Record form = empty_object();  // the monster's FormDef
    int slot = 0;                  // index in the party
    std::string element = "fire";
    int level = 1;
    int64_t max_hp = 1;           // contribution to the party HP pool
    int64_t atk = 1;              // base attack for direct hits and combo powers
    double spd = 200.0;           // launch speed is spd * BattleSim::SPEED_SCALE px/s
    std::string move = "bounce";  // "bounce" or "pierce"
    std::vector<std::string> abilities;
    Record combo = empty_object();
    Record sub_combo = empty_object();
    Record ss = empty_object();  // "type", "name", "turns", optional "stage2"
    int ss_charge = 0;           // turns until the strike shot is ready (0 = ready)
    int ss_stage2 = 0;           // further turns, after readiness, until the second stage
    SimBodyPtr body;
    bool active = false;    // the unit whose turn it is
    int chick_turns = 0;    // turns left under a hex ("HEX")
    double buff_atk = 1.0;  // this shot's attack multiplier, reset at every launch
    bool power_mode_ready = true;
    bool is_helper = false;
    int luck = 1;
    std::vector<std::string> extra_abilities;  // gained at a launch, cleared at the next
    std::vector<std::string> gauge;            // the form's gauge abilities
    std::string luck_skill;
    int stun_turns = 0;  // turns to skip ("STUN")
    bool sword_ready = false;
    int guide_turns = 0;
    double dmg_mult = 1.0;
    double edge_mult = 1.0;
    double weak_mult = 1.0;
    double combo_mult = 1.0;
    bool ward = false;
    double ss_power = 1.0;
    bool connected = false;
    // Fills the unit from the catalog: the form and its stats_at(form_id, lvl, plus) of GameData. A
    // form the catalog lacks (or a tree without GameData) logs an error and leaves the defaults.
    void setup(std::string_view form_id, int lvl, const Record& plus = empty_object());
    // Fills the unit from its form record and its stats at level lvl (the "hp", "atk", "spd" record
    // of the game rules' stats_at for this form, level and plus). plus may carry "luck".
    void setup_from(const Record& form_def, int lvl, const Record& stats,
                    const Record& plus = empty_object());

    // The ability is among abilities or extra_abilities.
    bool has(std::string_view ability) const;
    // The grade of the first own ability beginning with prefix: by the part after its last "_", "m"
    // 2.0, "l" 2.5, "xl" 3.0, anything else 1.5; 1.0 when no ability begins with prefix.
    double ability_grade(std::string_view prefix) const;
    bool pierces() const { return move == "pierce"; }

    // The charge is spent and the unit is not hexed.
    bool ss_ready() const;
    // Ready, the form's tier is 3 or more, and the second-stage count is spent.
    bool ss_is_stage2() const;
    // Lowers the charge by n (not below 0); once it is spent, the second-stage count instead. One
    // tick never spills over from the charge into the second stage.
    void tick_ss(int n = 1);
    // Back to the strike shot's full charge and second stage (after firing it).
    void reset_ss();
    // The strike shot's full charge length.
    int ss_turns() const;
    // Moves the unit onto its body's centre (nothing without a body).
    void sync_from_body();
    std::string form_id() const { return get_str(form, "id"); }
    // The body's radius (RADIUS without a body): the drawing and the sprite follow it.
    double radius() const { return body ? body->radius : RADIUS; }

    // Animation: the clock advances with game time every frame.
    double anim_clock() const { return _anim_clock; }
    void advance_clock(double delta) { _anim_clock += delta; }
    // The animation sheet's time offset of this slot.
    double sprite_phase() const { return SLOT_PHASE * slot; }
    // 0..1, the active unit's ring pulse.
    double active_pulse() const;
    // Status words drawn above the unit: "HEX" while hexed, "STUN" while stunned (empty: none).
    std::vector<std::string> markers() const;

    // The label of the status words (made on entering the tree; nullptr before).
    Label* marker_label() const { return _markers.get(); }

    void _ready() override;
    void _process(double delta) override;
    void _draw(Canvas& canvas) override;

private:
    void _refresh_markers();

    double _anim_clock = 0.0;
    NodeRef<Label> _markers;
};

}  // namespace vt
