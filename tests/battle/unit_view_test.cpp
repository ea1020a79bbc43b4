// The unit's drawing, painted headless and read back: the rim in the element's colour, the pierce
// ticks, the active ring and the sword mark sit where a player looks for them.
#include <gtest/gtest.h>

#include "battle/unit.h"
#include "engine/core/files.h"
#include "engine/core/translation.h"
#include "engine/render/render_fixture.h"
#include "engine/ui/label.h"
#include "services/game_data.h"

namespace vt {
namespace {

using test::near_color;

// Fixture for drawing one unit: a test takes it from unit(), sets the fields the drawing reads,
// then either renders a frame and samples pixels or steps the tree and reads the status label.
// Pixel positions are counted from the unit's centre at (100, 100).
class BattleUnitView : public test::RenderTest {
protected:
    // The tree's root owns the unit, so the returned pointer is only borrowed and is good until
    // the unit is removed. The element is fixed to wood, which is the rim colour the tests compare
    // with.
    BattleUnit* unit(bool pierce) {
        auto* u = tree.root()->make_child<BattleUnit>();
        u->element = "wood";
        u->move = pierce ? "pierce" : "bounce";
        u->set_position({100, 100});
        return u;
    }
};

TEST_F(BattleUnitView, DiscRimAndMarks) {
    const Color wood = GameData::element_color("wood");
    const Color white(1, 1, 1);
    struct Case {
        const char* name;
        bool pierce, active, sword;
        Vec2 at;       // pixel relative to the unit's centre
        Color expect;  // what shows there
        bool equal;    // the pixel is that colour (or is not)
    };
    // The sample lies 5.5 px inside the body radius of 16, so 10.5 px from the centre at 45
    // degrees: d is about 7.42, and the pixel read is (107, 107).
    const double d = 0.7071 * (16 - 5.5);  // along a diagonal tick
    // The negative cases probe where their mark would be: the bouncer is read at the pierce tick's
    // own pixel, and the inactive unit 20 px out, the same distance as the active ring.
    const Case cases[] = {
        {"element rim", false, false, false, {15, 0}, wood, true},
        {"inner disc darkened", false, false, false, {0, 8}, wood.darkened(0.55), true},
        {"pierce tick", true, false, false, {d, d}, Color(0.95, 0.95, 0.95), true},
        {"no tick for a bouncer", false, false, false, {d, d}, white, false},
        {"active ring outside the rim", false, true, false, {0, -20}, white, true},
        {"no ring while inactive", false, false, false, {20, 0}, white, false},
        {"sword square", false, false, true, {16 * 0.55 + 3, -16 + 2}, Color::hex("#ff9a3c"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleUnit* u = unit(c.pierce);
        u->active = c.active;
        u->sword_ready = c.sword;
        Image img = frame();
        // The cast drops the fraction, so the sword square's 11.8 px offset reads column 111 and
        // row 86.
        Color got = img.get_pixel(static_cast<int>(100 + c.at.x), static_cast<int>(100 + c.at.y));
        if (c.equal)
            EXPECT_TRUE(near_color(got, c.expect, 0.08));
        else
            EXPECT_FALSE(near_color(got, c.expect, 0.08));
        // Destroy the unit before the next case; left in the tree, it would be painted at the same
        // spot and its marks could show in the next reading.
        tree.root()->remove_child(u).reset();
    }
}

TEST_F(BattleUnitView, ActiveRingPulsesJustOutsideTheBody) {
    BattleUnit* u = unit(false);
    u->active = true;
    // pulse 0.5 at clock 0: ring radius 16 + 3 + 1 = 20
    Image img = frame();
    EXPECT_TRUE(near_color(img.get_pixel(120, 100), Color(1, 1, 1), 0.1));
    // 4 px beyond the ring's radius nothing white may show, which bounds the ring from outside.
    EXPECT_FALSE(near_color(img.get_pixel(124, 100), Color(1, 1, 1), 0.1));
    // A giant body (radius 32) moves everything out with it.
    BattleSim sim;
    u->body = sim.add_body(BodyKind::Unit, {100, 100}, 2 * BattleUnit::RADIUS);
    img = frame();
    // The same sum with the larger body gives 32 + 3 + 1 = 36, hence column 136; the rim is then
    // read 1 px inside the radius of 32.
    EXPECT_TRUE(near_color(img.get_pixel(136, 100), Color(1, 1, 1), 0.1));
    EXPECT_TRUE(near_color(img.get_pixel(100 + 31, 100), GameData::element_color("wood"), 0.08));
}

TEST_F(BattleUnitView, StatusWordsRideAboveTheUnit) {
    BattleUnit* u = unit(false);
    Label* words = u->marker_label();
    ASSERT_NE(words, nullptr);
    struct Case {
        int hex, stun;
        double radius;
        const char* text;
    };
    // The last case changes the radius along with the words, so an offset fixed for a normal body
    // would fail: the label's bottom edge must move from -18 to -34.
    const Case cases[] = {{0, 0, 16, ""}, {2, 0, 16, "HEX"}, {2, 1, 16, "HEX STUN"}, {0, 1, 32, "STUN"}};
    BattleSim sim;
    u->body = sim.add_body(BodyKind::Unit, {100, 100}, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        u->chick_turns = c.hex;
        u->stun_turns = c.stun;
        u->body->radius = c.radius;
        // The label is compared only after a step, since the step is what brings it in line with
        // the counters and the radius.
        tree.step(1.0 / 60.0);
        EXPECT_EQ(words->text(), c.text);
        // The first character is 0 only for the empty text, so a unit with no status must hide its
        // label.
        EXPECT_EQ(words->is_visible(), *c.text != 0);
        EXPECT_DOUBLE_EQ(words->position().y + words->size().y, -c.radius - 2) << "just above the rim";
        EXPECT_DOUBLE_EQ(words->position().x + words->size().x / 2, 0) << "centred on the unit";
    }
}

TEST_F(BattleUnitView, StatusWordsOfAUnitAgainstASideWallStayOnTheFrame) {
    BattleUnit* u = unit(false);
    Label* words = u->marker_label();
    ASSERT_NE(words, nullptr);
    u->chick_turns = 2;
    u->stun_turns = 1;
    // Both spots are 17 px from a side of the 360 px frame. A label centred there has 17 px on its
    // outer half, so anything wider than 34 px has to be shifted inwards.
    for (double x : {17.0, 343.0}) {
        SCOPED_TRACE(x);
        u->set_position({x, 480});
        tree.step(1.0 / 60.0);
        ASSERT_EQ(words->text(), "HEX STUN");
        // The label's position is relative to the unit, so the unit's x is added to get a frame
        // coordinate.
        double left = x + words->position().x;
        EXPECT_GE(left, BattleUnit::MARKER_MARGIN);
        EXPECT_LE(left + words->size().x, 360 - BattleUnit::MARKER_MARGIN);
    }
}

TEST_F(BattleUnitView, EachStatusWordIsTranslatedOnItsOwn) {
    // A table that knows the words but not the pair, as the game's tables do.
    struct Words : Translator {
        // An empty answer means the text is unknown. The joined "HEX STUN" gets one, so "hx st"
        // can appear only if each word is looked up separately.
        std::string message(std::string_view source) override {
            if (source == "HEX") return "hx";
            if (source == "STUN") return "st";
            return "";
        }
    };
    auto words_table = std::make_shared<Words>();
    words_table->set_locale("xx");
    translations().add(words_table);
    translations().set_locale("xx");
    BattleUnit* u = unit(false);
    u->chick_turns = 2;
    u->stun_turns = 1;
    tree.step(1.0 / 60.0);
    EXPECT_EQ(u->marker_label()->shown_text(), "hx st");
    translations().set_locale("en");
    tree.step(1.0 / 60.0);
    EXPECT_EQ(u->marker_label()->shown_text(), "HEX STUN") << "a language switch shows on the next frame";
    // The translation registry outlives this test, so the table is taken out again and later tests
    // do not see its words.
    translations().remove(words_table);
}

// With the catalog in the tree the monster's sprite stands on the disc, sized by the body.
TEST_F(BattleUnitView, SpriteFollowsTheBodyAndTurnsYellowUnderAHex) {
    // The data folder is a process-wide setting; it is kept here so that the end of the test can
    // put it back.
    std::string old_dir = data_dir();
    std::string dir = user_path("unit_view");
    make_dirs(dir + "/data");
    make_dirs(dir + "/assets/monsters");
    std::string catalog = std::string(VANTARO_FIXTURES_DIR) + "/catalog/data/monsters.json";
    ASSERT_TRUE(write_file_atomic(dir + "/data/monsters.json", read_file(catalog).value_or("")));
    // A plain white 12 px sprite: drawn 24 px high (GameData's sprite height) on a normal body.
    ASSERT_TRUE(Image(12, 12, Color(1, 1, 1)).save_png(dir + "/assets/monsters/slime_fire_2.png"));
    set_data_dir(dir);
    // Drop textures loaded from the previous folder, so the slime is read from the file just
    // written. This comes before the GameData node is made and a frame is drawn.
    clear_texture_cache();
    auto* gd = tree.root()->make_child<GameData>();
    BattleUnit* u = unit(false);
    u->form = gd->form("slime_fire_2");
    const Color white(1, 1, 1);
    struct Case {
        const char* name;
        double radius;
        int hex;
        int x;  // pixel column on the unit's row
        Color expect;
        bool equal;
    };
    // A 24 px sprite reaches 12 px to each side, so column 111 is on it and 114 shows the disc
    // beyond. At radius 32 it reaches 24 px, which covers column 122. White under a tint shows the
    // tint itself, hence the hexed colour.
    const Case cases[] = {
        {"centre", 16, 0, 100, white, true},
        {"sprite edge", 16, 0, 111, white, true},
        {"beyond the sprite", 16, 0, 114, white, false},
        {"giant body, twice the sprite", 32, 0, 122, white, true},
        {"hexed", 16, 2, 100, Color(1, 1, 0.35), true},
    };
    BattleSim sim;
    u->body = sim.add_body(BodyKind::Unit, {100, 100}, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        u->body->radius = c.radius;
        u->chick_turns = c.hex;
        Color got = frame().get_pixel(c.x, 100);
        if (c.equal)
            EXPECT_TRUE(near_color(got, c.expect, 0.05));
        else
            EXPECT_FALSE(near_color(got, c.expect, 0.05));
    }
    // Forget the white test sprite as well, or a later test asking for the same picture could be
    // given it.
    clear_texture_cache();
    set_data_dir(old_dir);
}

}  // namespace
}  // namespace vt
