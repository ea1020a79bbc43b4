/*
 * Runs CPUParticles2D for a known number of frames and compares live counts, colours, positions
 * and drawn pixels with values worked out by hand. Most tests take their emitter from burst and
 * then override the few fields they are about. The scene tree owns such an emitter and moves it on
 * through step, so its fields are set before the first step it takes part in.
 */
#include "engine/render/cpu_particles_2d.h"

#include <gtest/gtest.h>

#include "engine/scene/scene_tree.h"
#include "render_fixture.h"

namespace vt {
namespace {

using test::RenderTest;

// The parent owns the result. Zero gravity and a fixed seed keep runs repeatable, and
// explosiveness 1 releases the whole amount at once.
CPUParticles2D* burst(Node* parent, int amount) {
    auto* p = parent->make_child<CPUParticles2D>();
    p->set_amount(amount);
    p->one_shot = true;
    p->explosiveness = 1.0;
    p->lifetime = 0.5;
    p->gravity = Vec2();
    p->set_seed(7);
    return p;
}

TEST(Particles, OneShotReleasesAllDiesOutFinishesAndFreesItself) {
    SceneTree tree;
    auto* p = burst(tree.root(), 16);
    p->free_when_finished = true;
    int finished = 0;
    p->finished.connect(tree.root(), [&] { ++finished; });
    // p dangles once the emitter has freed itself, so the end of the test asks this reference
    // instead.
    NodeRef<Node> ref(p);
    tree.step(1.0 / 60);
    EXPECT_EQ(p->alive_count(), 16) << "explosive: every particle in the first frame";
    for (int i = 0; i < 19; ++i) tree.step(1.0 / 60);
    EXPECT_EQ(p->alive_count(), 16) << "0.33 s of a 0.5 s life";
    // Frame 40 is at 0.67 s, past the 0.5 s life.
    for (int i = 0; i < 20; ++i) tree.step(1.0 / 60);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST(Particles, ExplosivenessSpreadsReleasesOverTheLifetime) {
    SceneTree tree;
    auto* p = burst(tree.root(), 10);
    p->explosiveness = 0.0;
    tree.step(0.0);
    EXPECT_EQ(p->alive_count(), 1);
    // Ten releases over 0.5 s come 0.05 s apart: 0, 0.05 and on to 0.25 make six by 0.26 s, and
    // the first is still alive.
    tree.step(0.26);
    EXPECT_EQ(p->alive_count(), 6);
}

TEST(Particles, ContinuousEmitterKeepsItsAmountAndStopsOnRequest) {
    SceneTree tree;
    auto* p = burst(tree.root(), 8);
    p->one_shot = false;
    p->explosiveness = 0.0;
    for (int i = 0; i < 90; ++i) tree.step(1.0 / 60);
    // After 1.5 s, three lifetimes, one particle may be between its end and its next release,
    // hence 7 and not 8.
    EXPECT_GE(p->alive_count(), 7);
    p->set_emitting(false);
    for (int i = 0; i < 40; ++i) tree.step(1.0 / 60);
    EXPECT_EQ(p->alive_count(), 0);
}

TEST(Particles, ColourRampBlendsThreeStops) {
    CPUParticles2D p;
    p.color_ramp = {{{0.0, Color(1, 1, 1)}, {0.35, Color(1, 0, 0)}, {1.0, Color(1, 0, 0, 0)}}};
    EXPECT_EQ(p.color_at(0.0), Color(1, 1, 1));
    EXPECT_EQ(p.color_at(0.35), Color(1, 0, 0));
    // 0.675 lies halfway between the stops at 0.35 and 1.0, so alpha is halfway from 1 to 0.
    EXPECT_NEAR(p.color_at(0.675).a, 0.5, 1e-9);
    EXPECT_NEAR(p.color_at(0.175).g, 0.5, 1e-9);
}

TEST_F(RenderTest, WorldParticlesStayWhereReleasedLocalOnesFollow) {
    auto* mover = tree.root()->make_child<Node2D>();
    mover->set_position(Vec2(100, 100));
    auto* world = burst(mover, 1);
    world->scale_min = world->scale_max = 6;
    world->lifetime = 5;
    auto* local = burst(mover, 1);
    local->local_coords = true;
    local->scale_min = local->scale_max = 6;
    local->lifetime = 5;
    local->color_ramp = {{{0, Color(0, 1, 0)}, {0.5, Color(0, 1, 0)}, {1, Color(0, 1, 0)}}};
    tree.step(1.0 / 60);
    // Moved after the release and with no further step, so only the drawing can tell the two
    // coordinate modes apart.
    mover->set_position(Vec2(200, 100));
    Image img = frame();
    EXPECT_TRUE(test::near_color(img.get_pixel(100, 100), Color(1, 1, 1))) << "world particle stayed";
    EXPECT_TRUE(test::near_color(img.get_pixel(200, 100), Color(0, 1, 0))) << "local particle moved along";
}

TEST(Particles, SpeedDampingAndGravity) {
    SceneTree tree;
    auto* p = burst(tree.root(), 1);
    p->direction = Vec2(1, 0);
    p->spread = 0;
    p->velocity_min = p->velocity_max = 100;
    p->damping_min = p->damping_max = 100;  // comes to rest after 1 s
    p->lifetime = 2.0;
    // 1.5 s is past the stop at 1 s, yet within the 2 s lifetime.
    for (int i = 0; i < 90; ++i) tree.step(1.0 / 60);
    // Constant deceleration covers v^2 / 2a = 50 px, then it stays.
    EXPECT_NEAR(p->particle_position(0).x, 50, 1.5);
    EXPECT_NEAR(p->particle_position(0).y, 0, 1e-9);
    auto* g = burst(tree.root(), 1);
    g->velocity_min = g->velocity_max = 0;
    g->gravity = Vec2(0, 200);
    g->lifetime = 2.0;
    for (int i = 0; i < 60; ++i) tree.step(1.0 / 60);
    EXPECT_NEAR(g->particle_position(0).y, 100, 2.0) << "g t^2 / 2 after 1 s";
}

}  // namespace
}  // namespace vt
