// The aim as the player's finger makes it: the shot follows the last motion of the drag (a lifting
// finger drifts), presses on the card row never aim, and the gauge bar sits under the monster.
#include <gtest/gtest.h>

#include "battle/battle_views.h"
#include "battle/battle_world.h"
#include "engine/ui/input_event.h"

namespace vt::testing {
namespace {

class BattleAimTest : public BattleWorld {
protected:
    Battle* ready() {
        return begin(one_wave(Record::array({Record{{"form", "slime_water_1"}, {"x", 180}, {"y", 100}, {"hp", 9000}}})),
                     party_of({"slime_fire_1"}));
    }
    void drag(Battle* b, Vec2 from, Vec2 motion_to, Vec2 release_at) {
        InputEvent down = InputEvent::pointer_down(from);
        b->_unhandled_input(down);
        InputEvent move = InputEvent::pointer_motion(motion_to, motion_to - from, 1);
        b->_unhandled_input(move);
        InputEvent up = InputEvent::pointer_up(release_at);
        b->_unhandled_input(up);
    }
};

TEST_F(BattleAimTest, TheShotFollowsTheLastMotionOfTheDrag) {
    struct Case {
        const char* name;
        double press_y;  // relative to the arena's bottom edge
        double motion, release;  // downward pulls at the last motion and at the release
        bool launches;
    };
    const Case cases[] = {
        {"a long pull whose finger drifts back before lifting", -200, 40, 5, true},
        {"a short pull whose finger slips further as it lifts", -200, 10, 40, false},
        {"exactly the minimum pull", -200, 14, 14, true},
        {"a press on the card row", 10, 60, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        Battle* b = ready();
        Vec2 from(180, b->arena.end().y + c.press_y);
        drag(b, from, from + Vec2(0, c.motion), from + Vec2(0, c.release));
        EXPECT_EQ(b->state == Battle::State::MOVING, c.launches);
        if (c.launches) {
            EXPECT_LT(b->units[0]->body->vel.y, 0.0) << "opposite to the pull";
        }
    }
}

TEST_F(BattleAimTest, GaugeBarSitsEightPixelsUnderTheRimAndHidesBeforeTheTutorialEnds) {
    Battle* b = ready();
    tree->step(1.0 / 60);
    BattleUnit* u = b->units[0];
    ASSERT_TRUE(b->guide);
    EXPECT_EQ(b->guide->gauge, -1.0) << "hidden until the tutorial is done";
    data()["cleared"]["tut_3"] = 1;  // the tutorial is over: the gauge shows
    tree->step(1.0 / 60);
    EXPECT_NEAR(b->guide->gauge, b->gauge_value(), 1e-9);
    EXPECT_EQ(b->guide->gauge_pos, b->guide->to_local(u->position() + Vec2(0, 24)));
    // Near the arena's bottom edge the bar moves above the monster.
    u->body->pos = u->body->pos + Vec2(0, b->arena.end().y - 20 - u->position().y);
    u->sync_from_body();
    tree->step(1.0 / 60);
    EXPECT_EQ(b->guide->gauge_pos, b->guide->to_local(u->position() + Vec2(0, -34)));
}

}  // namespace
}  // namespace vt::testing
