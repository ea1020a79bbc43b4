/*
 * Drives the Fx node through a real SceneTree, stepping frames by hand and then looking at the
 * nodes it has put under a world node. The effects live as children of that world, so an empty
 * world means that they have all ended, and of_kind finds the labels among them. Effects run on
 * game time, while hitstop counts real time and shake goes on while the tree is paused. A test
 * must therefore set time scale and pause before it runs frames. The parameterized suites check
 * where texts and numbers are placed: inside the frame, off each other and off an enemy's badge.
 */
#include "services/fx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/canvas_layer.h"
#include "engine/ui/label.h"
#include "engine/scene/scene_tree.h"

namespace vt {
namespace {

// The tree owns all nodes; the raw pointers below are only views into it. A pointer is stale once
// its node was queued for freeing and a step has run.
class FxTest : public ::testing::Test {
protected:
    void SetUp() override {
        fx = tree.root()->make_child<Fx>();
        world = tree.root()->make_child<Node2D>("World");
        stage = tree.root()->make_child<Node2D>("Stage");
        // A resting place away from the origin, so a shake that resets the stage to zero instead
        // of to where it stood is caught.
        stage->set_position(Vec2(5, 7));
        fx->attach(world, stage);
    }
    // Runs frames of 1/60 s of real time.
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product that falls just under a whole
        // number loses no frame: 0.2 s is 12 frames, 0.05 s is 3.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) tree.step(1.0 / 60);
    }
    // Looks at direct children of the world only, in the order they were added, and finds
    // subclasses of T too. Tests rely on that order to tell the first number from the last.
    template <class T>
    std::vector<T*> of_kind() {
        std::vector<T*> out;
        for (const auto& c : world->children())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }

    SceneTree tree;
    Fx* fx = nullptr;
    Node2D* world = nullptr;
    Node2D* stage = nullptr;
};

TEST_F(FxTest, EveryEffectFreesItselfInGameTimeAlsoWhilePaused) {
    struct Case {
        const char* name;
        std::function<void(Fx&)> make;
        // A sum in this column adds up the phases an effect goes through one after another. The
        // value has to follow when a duration in Fx changes.
        double ends;  // seconds of game time, at most
    } cases[] = {
        {"burst", [](Fx& f) { f.burst(Vec2(10, 10), Color(1, 0, 0)); }, 0.55},
        {"element_hit", [](Fx& f) { f.element_hit(Vec2(10, 10), "wood"); }, 0.65},
        {"ring", [](Fx& f) { f.ring(Vec2(10, 10), Color(1, 0, 0)); }, 1.3 * 0.35},
        {"heavy_beam", [](Fx& f) { f.heavy_beam(Vec2(0, 0), Vec2(200, 0), Color(1, 0, 0)); }, 0.45 + 0.14 + 0.6},
        {"charge", [](Fx& f) { f.charge(Vec2(10, 10), Color(1, 0, 0)); }, 0.4},
        {"lightning", [](Fx& f) { f.lightning(Vec2(0, 0), Vec2(100, 0), Color(1, 0, 0)); }, 0.4},
        {"telegraph", [](Fx& f) { f.telegraph(Vec2(0, 0), Vec2(100, 0), Color(1, 0, 0)); }, 0.45},
        {"meteor", [](Fx& f) { f.meteor(Vec2(0, 0), Vec2(100, 100), Color(1, 0, 0)); }, 0.3},
        {"missile", [](Fx& f) { f.missile(Vec2(0, 0), Vec2(100, 100), Color(1, 0, 0)); }, 0.5 + 0.35 + 0.36},
        {"projectile", [](Fx& f) { f.projectile(Vec2(0, 0), Vec2(100, 100), Color(1, 0, 0)); }, 0.25},
        {"float_text", [](Fx& f) { f.float_text(Vec2(50, 50), "PUSHED!"); }, 0.8},
        {"damage_number", [](Fx& f) { f.damage_number(Vec2(50, 50), 120); }, 0.12 + 0.55},
        {"ticking number", [](Fx& f) { f.damage_number(Vec2(50, 50), 120, false, Fx::DAMAGE, true); }, 0.4 + 0.16 + 0.35 + 0.55},
    };
    // Stays paused for the whole test, so an effect that stops with the tree would never leave the
    // world and would fail the last count.
    tree.set_paused(true);
    // At scale 4 a frame covers 4/60 s of game time, so the real time to run is divided by the
    // scale.
    for (double scale : {1.0, 4.0}) {
        tree.set_time_scale(scale);
        for (const auto& c : cases) {
            c.make(*fx);
            EXPECT_GT(world->child_count(), 0u) << c.name;
            // Has to stay below the shortest end in the table, the projectile's 0.25 s, or the
            // next check would fail for a correct effect.
            run(0.2 / scale);
            EXPECT_GT(world->child_count(), 0u) << c.name << " ended early at x" << scale;
            // Runs to 0.1 s past the end, counting the 0.2 s already run. For the ring at x1:
            // 0.455 - 0.2 + 0.1 = 0.355 s, or 21 frames, after the first 12.
            run((c.ends - 0.2 + 0.1) / scale);
            EXPECT_EQ(world->child_count(), 0u) << c.name << " still there at x" << scale;
            EXPECT_EQ(fx->emitters(), 0) << c.name;
        }
    }
}

TEST_F(FxTest, TheEmitterBudgetHalvesAndThenDrops) {
    // Books emitters by hand to reach the limits without spawning any nodes.
    for (int i = 0; i < 30; ++i) fx->_emitter_born();
    // Half of 3 is rounded up to 2, so a small burst still shows something; 16 becomes 8.
    EXPECT_EQ(fx->_budget(3), 2);
    EXPECT_EQ(fx->_budget(16), 8);
    for (int i = 0; i < 18; ++i) fx->_emitter_born();
    // 30 + 18 = 48 live emitters: from here on a request gets no particles at all, and burst adds
    // no node.
    EXPECT_EQ(fx->_budget(16), 0);
    fx->burst(Vec2(), Color());
    EXPECT_EQ(world->child_count(), 0u);
    // A missile still flies, only without its trail.
    fx->missile(Vec2(), Vec2(50, 0), Color());
    EXPECT_EQ(world->child_count(), 1u);
    // Gives back the 30 + 18 emitters booked by hand above.
    for (int i = 0; i < 48; ++i) fx->_emitter_gone();
    fx->_emitter_gone();
    EXPECT_EQ(fx->emitters(), 0);  // never below 0
}

TEST_F(FxTest, EmittersLeaveTheCountWhenTheWorldIsFreed) {
    fx->burst(Vec2(), Color());
    fx->element_hit(Vec2(), "fire");
    fx->missile(Vec2(), Vec2(50, 0), Color());
    // Burst, element hit and missile trail count as one emitter each, however many particles they
    // show.
    EXPECT_EQ(fx->emitters(), 3);
    world->queue_free();
    // queue_free only marks the node; the step is what frees it. The emitters die with their
    // parent and not by running out, and still have to be taken off the count, or the budget would
    // shrink for good.
    tree.step(1.0 / 60);
    EXPECT_EQ(fx->emitters(), 0);
    EXPECT_EQ(fx->world(), nullptr);
    fx->ring(Vec2(), Color());  // skipped
    int hits = 0;
    // The meteor has nowhere to fly, but code that waits for its hit must still hear of it, so the
    // callback runs inside the call itself.
    fx->meteor(Vec2(), Vec2(10, 10), Color(), 0.3, [&] { ++hits; });
    EXPECT_EQ(hits, 1);  // at once, without a world
}

// The flights take 0.25, 0.3 and 0.5 s. The checks sit at 0.2 s (none has landed), 0.45 s (dot and
// meteor) and 0.65 s (missile), with one more second at the end to catch a second call.
TEST_F(FxTest, TravellersCallOnHitOnceAtArrival) {
    int meteor = 0, dot = 0, missile = 0;
    fx->meteor(Vec2(), Vec2(100, 0), Color(), 0.3, [&] { ++meteor; });
    fx->projectile(Vec2(), Vec2(100, 0), Color(), 0.25, [&] { ++dot; });
    auto* target = world->make_child<Node2D>("Target");
    target->set_position(Vec2(200, 50));
    // This overload follows a node instead of a fixed point, so the target may move or vanish
    // during the flight.
    fx->missile(Vec2(), target, Color(), 0.5, [&] { ++missile; });
    run(0.2);
    EXPECT_EQ(meteor + dot + missile, 0);
    target->set_position(Vec2(220, 60));
    run(0.05);
    // Frees the target 0.25 s into a flight of 0.5 s; the missile must not touch the node after
    // the next step, and still has to arrive.
    target->queue_free();  // the missile keeps the last known place
    run(0.2);
    EXPECT_EQ(meteor, 1);
    EXPECT_EQ(dot, 1);
    run(0.2);
    EXPECT_EQ(missile, 1);
    run(1.0);
    EXPECT_EQ(meteor + dot + missile, 3);
}

struct FloatTextCase {
    const char* name;
    double x;
    const char* text;
    bool big;
};

class FloatTextPlacement : public FxTest, public ::testing::WithParamInterface<FloatTextCase> {};

TEST_P(FloatTextPlacement, StaysWholeOnTheFrameAndOverItsSourceWhereThereIsRoom) {
    const FloatTextCase& c = GetParam();
    fx->float_text(Vec2(c.x, 100), c.text, Color(1, 1, 1), c.big);
    auto texts = of_kind<Label>();
    ASSERT_EQ(texts.size(), 1u);
    Label* t = texts[0];
    double width = t->text_size().x;
    ASSERT_GT(width, 0.0) << "the text is measured";
    double left = t->position().x, right = left + t->size().x;
    EXPECT_GE(left, 0.0);
    EXPECT_LE(right, Fx::FRAME_WIDTH);
    EXPECT_GE(t->size().x, width + 2 * Fx::TEXT_MARGIN) << "the box holds the whole text";
    // One pixel of slack leaves room for rounding the box to whole pixels.
    EXPECT_LE(t->size().x, width + 2 * Fx::TEXT_MARGIN + 1) << "and no more, so it stays over its source";
    double centre = (left + right) / 2;
    // The nearest centre to the source at which half the box fits on both sides. A box 100 wide
    // with its source at x = 20 gets centre 50, so its left edge is exactly 0. std::clamp needs
    // its low bound not above the high one, so no case may use a text wider than the frame.
    double room = std::clamp(c.x, t->size().x / 2, Fx::FRAME_WIDTH - t->size().x / 2);
    EXPECT_NEAR(centre, room, 1e-9) << "centred on its source, moved only as far as the edge needs";
}

// The name becomes part of the test's name, for which GoogleTest accepts only letters and digits,
// each name once per suite.
INSTANTIATE_TEST_SUITE_P(
    Cases, FloatTextPlacement,
    ::testing::Values(FloatTextCase{"LongBigTextAtTheLeftEdge", 20, "LEGENDARY!!!", true},
                      FloatTextCase{"LongBigTextAtTheRightEdge", 350, "LAST STAND!", true},
                      FloatTextCase{"TextWiderThanAQuarterOfTheFrame", 10, "LEGENDARY!!! LAST STAND!", true},
                      FloatTextCase{"ShortTextNearTheLeftStaysNearItsSource", 17, "Blast", false},
                      FloatTextCase{"ShortTextInTheMiddle", 180, "PUSHED!", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FxTest, TextsAreClampedAndNumbersPickTheirStyle) {
    fx->float_text(Vec2(350, 100), "LAST STAND!", Color(1, 0, 0), true);
    auto texts = of_kind<Label>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_DOUBLE_EQ(texts[0]->position().x + texts[0]->size().x, Fx::FRAME_WIDTH) << "its box ends at the frame's edge";
    // The box lands 10 px above the point it was sent to.
    EXPECT_DOUBLE_EQ(texts[0]->position().y, 90.0);
    EXPECT_EQ(texts[0]->get_theme_font_size(), 16);
    EXPECT_EQ(texts[0]->z_index(), 20);
    texts[0]->queue_free();
    // A step of zero time frees the queued label without moving time on, so the next of_kind finds
    // only the new one.
    tree.step(0);

    // Each of the last three rows has a single reason for the large font: the amount, a critical
    // hit, or the big_numbers setting. Only the critical hit changes the colour as well.
    struct Case {
        int64_t amount;
        bool crit, big_numbers;
        int size;
        Color color;
    } cases[] = {
        {120, false, false, 8, Fx::DAMAGE},
        {10000, false, false, 16, Fx::DAMAGE},
        {5, true, false, 16, Fx::CRIT},
        {5, false, true, 16, Fx::DAMAGE},
    };
    for (const auto& c : cases) {
        fx->big_numbers = c.big_numbers;
        fx->damage_number(Vec2(100, 100), c.amount, c.crit);
        auto nums = of_kind<Label>();
        ASSERT_EQ(nums.size(), 1u) << c.amount;
        EXPECT_EQ(nums[0]->get_theme_font_size(), c.size) << c.amount;
        EXPECT_EQ(nums[0]->get_theme_color("font_color"), c.color) << c.amount;
        EXPECT_EQ(nums[0]->text(), std::to_string(c.amount));
        // Read before any frame has run, so this is the start of the pop, from which the number
        // shrinks to its resting size.
        EXPECT_DOUBLE_EQ(nums[0]->scale().x, 1.8);
        EXPECT_EQ(nums[0]->z_index(), 21);
        nums[0]->queue_free();
        tree.step(0);
    }
    // A zero amount shows nothing, although big_numbers is still set from the last row.
    fx->damage_number(Vec2(100, 100), 0);
    EXPECT_TRUE(of_kind<Label>().empty());
}

TEST_F(FxTest, ATickingNumberCountsUpToItsAmount) {
    fx->damage_number(Vec2(100, 100), 500, false, Fx::DAMAGE, true);
    auto* t = of_kind<Label>().at(0);
    EXPECT_EQ(t->text(), "0");
    run(0.2);
    // std::stoll throws if the text is not a number, which fails the test as well.
    int64_t mid = std::stoll(t->text());
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 500);
    // 0.45 s in all: the count has reached the amount, and the label is still alive to be read.
    run(0.25);
    EXPECT_EQ(t->text(), "500");
}

TEST_F(FxTest, NumbersOnOneTargetStackInsteadOfCoveringEachOther) {
    // The drawn text of a number: centred in its box.
    auto text_rect = [](Label* l) { return Rect2(l->position() + (l->size() - l->text_size()) / 2.0, l->text_size()); };
    for (bool tick : {false, true}) {
        SCOPED_TRACE(tick ? "ticking numbers" : "plain numbers");
        // Four numbers go to one point and have to make way for each other; the fifth goes 200 px
        // to the side and serves as the control.
        for (int i = 0; i < 4; ++i) fx->damage_number(Vec2(100, 300), 1234 + i, false, Fx::DAMAGE, tick);
        fx->damage_number(Vec2(300, 300), 99, false, Fx::DAMAGE, tick);
        auto numbers = of_kind<Label>();
        ASSERT_EQ(numbers.size(), 5u);
        // Ticking numbers begin at 0 and get wider as they count, so they are compared at their
        // full width.
        if (tick) run(0.45);  // counted up to their amounts
        for (size_t a = 0; a < numbers.size(); ++a)
            for (size_t b = a + 1; b < numbers.size(); ++b)
                EXPECT_FALSE(text_rect(numbers[a]).intersection(text_rect(numbers[b])).has_area())
                    << numbers[a]->text() << " covers " << numbers[b]->text();
        // The lowest y allowed is 284: higher up would mean that the lone number was moved for the
        // others although it meets none of them.
        EXPECT_GE(numbers[4]->position().y, 300 - 10 - 6) << "a number with nothing below it stays where it lands";
        for (Label* l : numbers) l->queue_free();
        // Clears the world for the ticking round, which again expects exactly five labels.
        run(1.0);
    }
}

// A badge the hit enemy shows by a number's landing place (x and y from where the number is sent),
// and how many numbers go there one after another.
struct BadgeCase {
    const char* name;
    Vec2 at;
    Rect2 badge;  // its offset from at
    int numbers;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadgeCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const BadgeCase& c, std::ostream* os) { *os << c.name; }

class NumbersByABadge : public FxTest, public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(NumbersByABadge, NeverCoverItWhileTheyRiseAndStayOnTheFrame) {
    const BadgeCase& c = GetParam();
    // Turns the offset into frame coordinates: at (180, 300) the offset (-40, -12) gives a badge
    // from x 140 to 220 and y 288 to 306.
    const Rect2 badge(c.at + c.badge.position, c.badge.size);
    const std::vector<Rect2> keep_clear{badge};
    // The second number is a critical hit and so has the larger font, which makes stacking harder
    // in the cases with two or more.
    for (int i = 0; i < c.numbers; ++i) fx->damage_number(c.at, 1234 + i, i == 1, Fx::DAMAGE, false, keep_clear);
    auto numbers = of_kind<Label>();
    ASSERT_EQ(numbers.size(), static_cast<size_t>(c.numbers));
    // Every frame until they fade, at their resting size (the pop of the first 0.12 s is not counted).
    for (int frame = 0; frame < 36; ++frame) {
        for (Label* l : numbers) {
            Rect2 text = Fx::shown_text_rect(l);
            ASSERT_FALSE(text.intersection(badge).has_area()) << l->text() << " covers the badge at frame " << frame;
            ASSERT_GE(l->position().x, 0.0);
            ASSERT_LE(l->position().x + l->size().x, Fx::FRAME_WIDTH);
        }
        tree.step(1.0 / 60);
    }
    for (size_t a = 0; a < numbers.size(); ++a)
        for (size_t b = a + 1; b < numbers.size(); ++b)
            EXPECT_FALSE(Fx::shown_text_rect(numbers[a]).intersection(Fx::shown_text_rect(numbers[b])).has_area())
                << numbers[a]->text() << " covers " << numbers[b]->text();
}

INSTANTIATE_TEST_SUITE_P(
    Badges, NumbersByABadge,
    ::testing::Values(
        // An enemy's countdown sits at its upper left, where its numbers land; the badges are wide
        // enough that the landing jitter always puts a number over them.
        BadgeCase{"NumberSpawnedOverTheCountdownEndsClearOfIt", Vec2(180, 300), Rect2(-40, -12, 80, 18), 1},
        // Clear where it lands, but its rise would carry it through the badge.
        BadgeCase{"NumberUnderTheCountdownDoesNotRiseThroughIt", Vec2(180, 300), Rect2(-40, -30, 80, 18), 1},
        BadgeCase{"SeveralNumbersStackOverTheCountdown", Vec2(180, 300), Rect2(-40, -12, 80, 18), 3},
        BadgeCase{"NumberOnAnEnemyAtTheLeftWallStaysOnTheFrame", Vec2(8, 300), Rect2(-8, -12, 40, 18), 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FxTest, FlashAndShakeAndReducedEffects) {
    fx->flash(Color(1, 1, 1), 0.6, 0.25);
    EXPECT_DOUBLE_EQ(fx->flash_color().a, 0.6);
    // The flash fades over 0.25 s, so it is gone after 0.3 s.
    run(0.3);
    EXPECT_DOUBLE_EQ(fx->flash_color().a, 0.0);

    fx->shake(6);
    tree.set_paused(true);
    // Three frames at 30 px a second take 1.5 off the 6, so about 4.5 is left; 0.3 s more brings
    // it to zero.
    run(0.05);
    Vec2 off = stage->position() - Vec2(5, 7);
    EXPECT_LE(std::abs(off.x), 6.0);
    // The offset is made of whole pixels, so the stage never sits between two.
    EXPECT_DOUBLE_EQ(off.x, std::round(off.x));
    EXPECT_LT(fx->shake_amount(), 6.0);  // falls 30 px a second, also while paused
    run(0.3);
    // The stage must come back exactly, without an offset left over from the last frame.
    EXPECT_EQ(stage->position(), Vec2(5, 7));

    fx->reduced = true;
    fx->flash(Color(1, 1, 1), 0.6);
    // Reduced effects keep 0.15 of the flash, 0.6 * 0.15 = 0.09, but drop shake and hitstop
    // altogether.
    EXPECT_NEAR(fx->flash_color().a, 0.09, 1e-12);
    fx->shake(6);
    EXPECT_DOUBLE_EQ(fx->shake_amount(), 0.0);
    tree.set_time_scale(2.0);
    tree.root()->spawn(fx->hitstop(0.05));
    EXPECT_DOUBLE_EQ(tree.time_scale(), 2.0);
}

TEST_F(FxTest, HitstopSlowsTimeForRealSecondsAndRestoresTheScale) {
    tree.set_time_scale(2.0);
    bool done = false;
    // The pointers go in as parameters and not as captures: the lambda object is gone after this
    // statement, while the coroutine keeps copies of its parameters in its own frame until it
    // ends.
    tree.root()->spawn([](Fx* f, bool* d) -> Task<void> {
        co_await f->hitstop(0.1);
        *d = true;
    }(fx, &done));
    // Holds right after spawn, without a step, so the task has already run up to its first wait.
    EXPECT_DOUBLE_EQ(tree.time_scale(), 0.1);
    // If this one counted, time would still be slowed at the 0.15 s check below.
    tree.root()->spawn(fx->hitstop(1.0));  // ignored while one runs
    tree.set_paused(true);
    run(0.05);
    EXPECT_TRUE(fx->hitstopping());
    // 0.15 s of real time have passed by now. At scale 0.1 that is only 0.015 s of game time, so a
    // hitstop timed by the game clock would still be running.
    run(0.1);
    EXPECT_FALSE(fx->hitstopping());
    // Back to 2.0, the scale found at the start, and not to 1.0.
    EXPECT_DOUBLE_EQ(tree.time_scale(), 2.0);
    run(0.05);
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(tree.time_scale(), 2.0);
}

TEST_F(FxTest, ElementBurstsFollowTheirTable) {
    struct Case {
        const char* element;
        int amount;
        double speed;
        const char* kind;
        double gravity;
    } cases[] = {{"fire", 21, 165, "px", -120}, {"water", 21, 180, "dot", 220}, {"wood", 24, 135, "dot", 40},
                 {"light", 15, 210, "star", 0}, {"dark", 21, 105, "px", -30},   {"none", 18, 180, "px", 0}};
    // The rows hold the results for a second argument of 1.5, so they change together with it.
    for (const auto& c : cases) {
        auto s = Fx::element_burst(c.element, 1.5);
        EXPECT_EQ(s.amount, c.amount) << c.element;
        EXPECT_DOUBLE_EQ(s.speed, c.speed) << c.element;
        EXPECT_EQ(s.kind, c.kind) << c.element;
        EXPECT_DOUBLE_EQ(s.gravity, c.gravity) << c.element;
    }
    EXPECT_EQ(fx->particle_texture("star")->width(), 5);
    EXPECT_EQ(fx->particle_texture("dot")->height(), 3);
    // No row above uses this kind; it still gets a texture, 1 px wide.
    EXPECT_EQ(fx->particle_texture("sparkle")->width(), 1);
}

}  // namespace
}  // namespace vt
