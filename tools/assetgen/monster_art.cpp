/*
 * Paints a monster from a body plan, an element's palette, a tier and an animation frame. frame()
 * looks up the plan by arch name and runs it on a Ctx; the plan draws back to front in design
 * pixels, with y growing downwards, and returns Anchors that tell where the ornaments belong.
 * frame() then adds the gem, crown, outline and aura that the tier calls for, in that order.
 * sheet() sets the frames side by side. Motion comes from wave() and up(), so the plans keep no
 * state between frames.
 */
#include "monster_art.h"

#include <cmath>
#include <map>

#include "canvas.h"
#include "palette.h"

namespace assetgen {

namespace {

// The ornament styles that crown() can draw; a plan picks the one that suits its head, and it
// shows from tier 3 up.
enum class Crown { Crown, Horns, Halo, Spikes, Plume };

// Where the ornaments go, in design pixels.
struct Anchors {
    // The crown shapes are built around this point, reaching up to five pixels above it and one
    // below.
    float head_x = 16, head_y = 8;   // top of the head
    float gem_x = 16, gem_y = 20;    // chest or forehead
    Crown crown = Crown::Crown;
};

// What a body plan needs to draw one frame. The canvas and palette are references to locals of
// frame(), so a Ctx must not outlive that call.
struct Ctx {
    Canvas& c;
    const Palette& p;
    std::string el;
    int tier;
    int f;  // frame 0..3
    // The four frames give 0, 1, 0, -1, a swing that loops without a jump from the last frame to
    // the first.
    float wave() const { return f == 1 ? 1.f : f == 3 ? -1.f : 0.f; }
    // A two-step beat for wings and claws: raised in frames 0 and 1, lowered in 2 and 3.
    bool up() const { return f < 2; }
};

// Draws a pair of front-facing eyes. The two ink dots sit one pixel apart vertically and make a
// tall pupil, shifted the same way in both eyes so that the gaze agrees.
void eyes(Ctx& x, float lx, float rx, float y, float size = 1.5f) {
    for (float ex : {lx, rx}) {
        x.c.ellipse(ex, y, size, size + 0.3f, flat_tone(x.p.eye), false);
        x.c.dot(ex + 0.2f, y - 0.4f, x.p.ink);
        x.c.dot(ex + 0.2f, y + 0.6f, x.p.ink);
    }
}
// A single eye with its pupil pushed further right than in eyes(), for heads seen from the side or
// eyes placed one by one.
void eye1(Ctx& x, float ex, float y) {
    x.c.ellipse(ex, y, 1.3f, 1.5f, flat_tone(x.p.eye), false);
    x.c.dot(ex + 0.4f, y - 0.3f, x.p.ink);
    x.c.dot(ex + 0.4f, y + 0.7f, x.p.ink);
}
// dir is -1 for a wing to the left and 1 for one to the right. The root stays put while the outer
// points move with lift: with span 10 the tip sits 8.5 above the root when raised and 2.5 above it
// when lowered.
void wing(Ctx& x, float root_x, float root_y, float dir, float span, const Tone& t) {
    float lift = x.up() ? -span * 0.55f : span * 0.05f;
    x.c.poly({{root_x, root_y}, {root_x + dir * span, root_y + lift - 3}, {root_x + dir * span * 0.8f, root_y + lift + 2},
              {root_x + dir * span * 0.45f, root_y + 4}},
             t);
}
// Spreads four legs evenly from x0 to x1, so 11 to 23 puts them at 11, 15, 19 and 23. Neighbours
// sway in opposite directions, and just the feet move, which keeps the hips joined to the body.
void legs4(Ctx& x, float x0, float x1, float y0, float y1, const Tone& t) {
    float step = (x1 - x0) / 3;
    for (int i = 0; i < 4; ++i) {
        float sway = (i % 2 ? 1 : -1) * x.wave() * 0.6f;
        x.c.rod({x0 + step * i, y0}, {x0 + step * i + sway, y1}, 2.6f, t);
    }
}

// ---------------------------------------------------------------- humanoid base
struct HumanLook {
    // The legs tone is used only when robe_skirt is false, since a skirt reaches the ground and no
    // legs are drawn.
    Tone robe, legs;
    bool robe_skirt = false;
};
// The shared body of the two-legged plans. Parts drawn before the call end up behind it, such as
// staffs and bows, and parts drawn after it cover it, such as hats and helmets. A positive
// arm_swing lowers the left hand and raises the right by the same amount.
void humanoid(Ctx& x, const HumanLook& h, float arm_swing = 0) {
    auto& c = x.c;
    if (!h.robe_skirt) {
        c.rod({13.5f, 23}, {13.5f - x.wave() * 0.5f, 29}, 3, h.legs);
        c.rod({18.5f, 23}, {18.5f + x.wave() * 0.5f, 29}, 3, h.legs);
    }
    if (h.robe_skirt)
        c.poly({{11.5f, 15}, {20.5f, 15}, {23, 29.5f}, {9, 29.5f}}, h.robe);
    else
        c.poly({{11, 15}, {21, 15}, {21.5f, 24}, {10.5f, 24}}, h.robe);
    c.rod({11, 16.5f}, {8.5f, 22 + arm_swing}, 2.6f, h.robe);
    c.rod({21, 16.5f}, {23.5f, 22 - arm_swing}, 2.6f, h.robe);
    // The hands repeat the swing of the arms above; a different offset would detach them from the
    // sleeves.
    c.ellipse(8.5f, 22.5f + arm_swing, 1.4f, 1.4f, x.p.skin);
    c.ellipse(23.5f, 21.5f - arm_swing, 1.4f, 1.4f, x.p.skin);
    c.ellipse(16, 10.5f, 5, 5, x.p.skin);
    c.dot(14, 11, x.p.ink);
    c.dot(18, 11, x.p.ink);
}

// ---------------------------------------------------------------- body plans
Anchors slime(Ctx& x) {
    // Squash and stretch: at wave 1 the body becomes 11.8 wide and 7.52 high in radius and its
    // centre drops by 0.4, so the underside stays near y 30.5 and the slime keeps its footing.
    float sq = x.wave() * 0.8f;
    x.c.ellipse(16, 22.5f + sq * 0.5f, 11 + sq, 8 - sq * 0.6f, x.p.body);
    x.c.ellipse(11.5f, 19, 2.2f, 1.4f, flat_tone(x.p.body.light), false);
    eyes(x, 12.5f, 19.5f, 22);
    x.c.rect(15, 25.5f, 2, 1, flat_tone(x.p.ink), false);
    return {16, 14.5f, 16, 26, Crown::Crown};
}
Anchors chick(Ctx& x) {
    x.c.rod({13, 27}, {12, 30}, 1.5f, x.p.gold);
    x.c.rod({19, 27}, {20, 30}, 1.5f, x.p.gold);
    x.c.ellipse(16, 21, 8, 7.5f, x.p.body);
    x.c.ellipse(16, 23.5f, 5, 4, x.p.belly, false);
    // The wings grow with the tier, from a span of 6 at tier 1 to 9 at tier 4.
    wing(x, 9, 20, -1, 5 + x.tier, x.p.body);
    wing(x, 23, 20, 1, 5 + x.tier, x.p.body);
    x.c.poly({{15, 13}, {16, 10}, {17, 13}}, x.p.body);
    x.c.poly({{14.5f, 20}, {17.5f, 20}, {16, 22.5f}}, x.p.gold);
    eyes(x, 13, 19, 18, 1.3f);
    return {16, 12, 16, 24, Crown::Plume};
}
Anchors pup(Ctx& x) {
    x.c.rod({22, 19}, {27, 13 + x.wave()}, 2.6f, x.p.body);
    legs4(x, 12, 22, 24, 29.5f, x.p.body);
    x.c.ellipse(17.5f, 21.5f, 8, 5, x.p.body);
    x.c.ellipse(17, 23.5f, 5, 2.5f, x.p.belly, false);
    x.c.poly({{6, 11}, {8, 5}, {11, 10}}, x.p.dark);
    x.c.poly({{13, 10}, {15.5f, 5}, {16.5f, 11}}, x.p.dark);
    x.c.ellipse(11, 15, 6, 5.5f, x.p.body);
    x.c.ellipse(8.5f, 17.5f, 3, 2.2f, x.p.belly);
    x.c.dot(6.5f, 16.8f, x.p.ink);
    eyes(x, 9.5f, 13.5f, 14, 1.2f);
    return {11, 8, 17, 20, Crown::Crown};
}
Anchors frog(Ctx& x) {
    // The hop lasts for frame 1 alone. The feet below leave it out, so the body lifts off them
    // while belly, eyes and mouth must all add it to stay in place.
    float hop = x.f == 1 ? -1.f : 0.f;
    x.c.ellipse(7, 27, 4, 2.5f, x.p.body);
    x.c.ellipse(25, 27, 4, 2.5f, x.p.body);
    x.c.ellipse(16, 22 + hop, 10.5f, 7, x.p.body);
    x.c.ellipse(16, 25 + hop, 7, 3.5f, x.p.belly, false);
    x.c.ellipse(10.5f, 15 + hop, 3.6f, 3.6f, x.p.body);
    x.c.ellipse(21.5f, 15 + hop, 3.6f, 3.6f, x.p.body);
    eye1(x, 10.5f, 15 + hop);
    eye1(x, 21.5f, 15 + hop);
    x.c.rod({11, 21 + hop}, {21, 21 + hop}, 0.9f, flat_tone(x.p.ink), false);
    return {16, 11, 16, 24, Crown::Crown};
}
Anchors beetle(Ctx& x) {
    for (int i = 0; i < 3; ++i) {
        float yy = 21 + i * 3;
        // Only the middle pair of legs moves, left and right in opposite directions; the outer
        // pairs hold still.
        x.c.rod({8, yy}, {4, yy + 2 + (i == 1 ? x.wave() : 0)}, 1.4f, x.p.dark);
        x.c.rod({24, yy}, {28, yy + 2 - (i == 1 ? x.wave() : 0)}, 1.4f, x.p.dark);
    }
    // The horn lengthens with the tier: its tip is at y 7.5 for tier 1 and y 3 for tier 4. From
    // tier 2 a side prong is added just below the tip.
    float horn = 4 + x.tier * 1.5f;
    x.c.rod({16, 13}, {16, 13 - horn}, 2.4f, x.p.dark);
    if (x.tier >= 2) x.c.rod({16, 13 - horn + 1}, {19, 13 - horn - 1}, 1.6f, x.p.dark);
    x.c.ellipse(16, 13.5f, 5, 3.2f, x.p.dark);
    x.c.ellipse(16, 22, 10, 8, x.p.body);
    x.c.rod({16, 15}, {16, 29.5f}, 0.8f, flat_tone(x.p.ink), false);
    x.c.ellipse(12, 19, 2, 1.3f, flat_tone(x.p.body.light), false);
    eye1(x, 13.5f, 13.5f);
    eye1(x, 18.5f, 13.5f);
    return {16, 6, 16, 22, Crown::Spikes};
}
Anchors bird(Ctx& x) {
    x.c.rod({13, 25}, {12, 29.5f}, 1.4f, x.p.gold);
    x.c.rod({16, 25}, {17, 29.5f}, 1.4f, x.p.gold);
    x.c.poly({{9, 20}, {3, 24}, {4, 19}}, x.p.dark);
    x.c.ellipse(14, 20, 7, 6.5f, x.p.body);
    x.c.ellipse(15, 22.5f, 4.5f, 3.5f, x.p.belly, false);
    // Drawn after the body so that the folded-back wing lies over the flank; the head comes later
    // still and stays in front.
    wing(x, 12, 18, -1, 8 + x.tier, x.p.dark);
    x.c.ellipse(19, 12, 5, 4.8f, x.p.body);
    x.c.poly({{23, 11}, {28, 13}, {23, 14.5f}}, x.p.gold);
    eye1(x, 20, 11.5f);
    return {19, 7, 15, 21, Crown::Plume};
}
Anchors beast(Ctx& x) {
    x.c.rod({24, 18}, {29, 12 + x.wave()}, 3, x.p.body);
    // The tuft uses the same wave as the tail rod, which keeps it on the tip.
    x.c.ellipse(29, 11.5f + x.wave(), 2, 2, x.p.belly);
    legs4(x, 11, 24, 23, 29.5f, x.p.body);
    x.c.ellipse(18, 20, 9, 6, x.p.body);
    // The mane has to come before the face, which is smaller and leaves a ring of mane showing
    // around it.
    x.c.ellipse(11, 14, 7.5f, 7, x.p.belly);  // mane
    x.c.ellipse(10, 15, 5, 4.5f, x.p.body);
    x.c.poly({{5, 10}, {6.5f, 6}, {9, 9.5f}}, x.p.body);
    x.c.poly({{11.5f, 9.5f}, {14, 6}, {15, 10.5f}}, x.p.body);
    x.c.ellipse(7.5f, 17, 2.6f, 2, x.p.belly);
    x.c.dot(5.5f, 16.5f, x.p.ink);
    x.c.poly({{7, 19}, {8, 21}, {9, 19}}, x.p.white, false);
    eyes(x, 8.5f, 12, 14, 1.1f);
    return {10, 7, 18, 20, Crown::Horns};
}
Anchors fairy(Ctx& x) {
    Tone w = tone_of(lighten(x.p.base, 0.55), 0.15, 0.3);
    // In the lowered frames the upper wings drop by 1 and flatten from a radius of 4 to 3; the
    // lower pair stays still.
    float flap = x.up() ? 0 : 2;
    x.c.ellipse(9, 12 + flap * 0.5f, 6, 4 - flap * 0.5f, w);
    x.c.ellipse(23, 12 + flap * 0.5f, 6, 4 - flap * 0.5f, w);
    x.c.ellipse(10, 19, 4, 2.6f, w);
    x.c.ellipse(22, 19, 4, 2.6f, w);
    x.c.poly({{13, 16}, {19, 16}, {21, 25}, {11, 25}}, x.p.body);
    x.c.rod({14.5f, 25}, {14, 29}, 1.6f, x.p.skin);
    x.c.rod({17.5f, 25}, {18, 29}, 1.6f, x.p.skin);
    x.c.ellipse(16, 11, 4.5f, 4.5f, x.p.skin);
    x.c.ellipse(16, 8.5f, 5, 3, x.p.body);
    x.c.dot(14.5f, 11.5f, x.p.ink);
    x.c.dot(17.5f, 11.5f, x.p.ink);
    x.c.rod({21, 18}, {25, 14}, 1, x.p.gold);
    x.c.ellipse(25.5f, 13.5f, 1.5f, 1.5f, x.p.glow);
    return {16, 5.5f, 16, 19, Crown::Halo};
}
Anchors mage(Ctx& x) {
    x.c.rod({25, 9}, {25, 29.5f}, 1.6f, x.p.wood);
    humanoid(x, {x.p.body, x.p.dark, true});
    x.c.ellipse(25, 8, 2.4f, 2.4f, x.p.glow);
    // The hat goes on after the humanoid to hide the top of the head, and the brim after the cone
    // to cover its base. Just the tip sways.
    x.c.poly({{10, 9}, {22, 9}, {17 + x.wave() * 0.5f, -1.5f}}, x.p.dark);
    x.c.rect(10, 8, 12, 2, x.p.body);
    return {16, 0, 16, 19, Crown::Halo};
}
Anchors spirit(Ctx& x) {
    // The flame tip leans by up to 1.5 pixels. The two motes below move in opposite directions
    // with it, to x 3.5 and 28.5 in frame 1 and to 6.5 and 25.5 in frame 3.
    float sway = x.wave() * 1.5f;
    x.c.poly({{8, 20}, {24, 20}, {16 + sway, 3}}, x.p.body);
    x.c.ellipse(16, 21, 8.5f, 7.5f, x.p.body);
    x.c.poly({{10, 26}, {13, 30 + x.wave()}, {16, 27}, {19, 30 - x.wave()}, {22, 26}}, x.p.body);
    x.c.ellipse(16, 21, 5, 4.5f, x.p.glow, false);
    eyes(x, 13, 19, 20, 1.5f);
    x.c.dot(5 - sway, 12, x.p.accent);
    x.c.dot(27 + sway, 16, x.p.accent);
    return {16, 5, 16, 22, Crown::Halo};
}
Anchors knight(Ctx& x) {
    humanoid(x, {x.p.metal, x.p.dark});
    x.c.poly({{13, 16}, {19, 16}, {18.5f, 24}, {13.5f, 24}}, x.p.body, false);
    // The helmet shares the head's centre and is half a pixel larger in radius, so it hides the
    // face and eyes from humanoid(); the dark visor slit then stands in for them.
    x.c.ellipse(16, 10.5f, 5.5f, 5.5f, x.p.metal);
    x.c.rect(12, 10, 8, 1.5f, flat_tone(x.p.ink), false);
    x.c.rod({16, 5}, {13 - x.wave(), 2}, 2.5f, x.p.body);
    x.c.rod({24, 22}, {27, 9}, 1.8f, x.p.metal);
    x.c.rect(22, 20.5f, 4, 1.5f, x.p.gold);
    x.c.poly({{4, 16}, {11, 16}, {11, 23}, {7.5f, 27}, {4, 23}}, x.p.body);
    x.c.ellipse(7.5f, 20.5f, 1.6f, 1.6f, x.p.gold, false);
    return {16, 4, 16, 19, Crown::Plume};
}
Anchors golem(Ctx& x) {
    // The arms slide up and down in opposite directions while the legs and torso stay fixed,
    // giving a heavy, swaying stance.
    float sw = x.wave();
    x.c.rect(10, 24, 4.5f, 6, x.p.dark);
    x.c.rect(17.5f, 24, 4.5f, 6, x.p.dark);
    x.c.rect(3.5f, 14 + sw, 5, 11, x.p.body);
    x.c.rect(23.5f, 14 - sw, 5, 11, x.p.body);
    x.c.rect(8, 12, 16, 13, x.p.body);
    x.c.rect(11, 5, 10, 7.5f, x.p.body);
    x.c.rect(13, 8, 2, 1.5f, flat_tone(x.p.accent), false);
    x.c.rect(17, 8, 2, 1.5f, flat_tone(x.p.accent), false);
    x.c.rod({12, 16}, {14, 19}, 0.8f, flat_tone(x.p.body.shade), false);
    x.c.poly({{16, 15.5f}, {18.5f, 18.5f}, {16, 21.5f}, {13.5f, 18.5f}}, x.p.glow);
    return {16, 4.5f, 16, 18.5f, Crown::Spikes};
}
Anchors treant(Ctx& x) {
    Tone bark = x.p.wood;
    x.c.poly({{9, 30}, {12, 25}, {13, 30}}, bark);
    x.c.poly({{19, 30}, {20, 25}, {23, 30}}, bark);
    x.c.rect(11, 14, 10, 13, bark);
    x.c.rod({11, 17}, {5, 13 + x.wave()}, 2.4f, bark);
    x.c.rod({21, 17}, {27, 13 - x.wave()}, 2.4f, bark);
    x.c.ellipse(16, 9, 10, 6.5f, x.p.body);
    x.c.ellipse(8, 12, 5, 4, x.p.body);
    x.c.ellipse(24, 12, 5, 4, x.p.body);
    // These outer leaf clumps follow the branch tips, left with plus and right with minus the
    // wave, so the branches do not slip out of the leaves.
    x.c.ellipse(5, 12 + x.wave(), 3, 2.5f, x.p.body);
    x.c.ellipse(27, 12 - x.wave(), 3, 2.5f, x.p.body);
    eye1(x, 14, 19);
    eye1(x, 18, 19);
    x.c.rect(14.5f, 22.5f, 3, 1, flat_tone(x.p.ink), false);
    x.c.dot(12, 7, x.p.accent);
    x.c.dot(20, 9, x.p.accent);
    return {16, 2.5f, 16, 24, Crown::Crown};
}
Anchors drake(Ctx& x) {
    x.c.poly({{22, 22}, {30, 24 + x.wave()}, {29, 27}, {21, 26}}, x.p.body);
    legs4(x, 11, 22, 23, 29.5f, x.p.body);
    // Painted before the body, which then covers the wing's root.
    wing(x, 18, 16, 1, 9, x.p.dark);
    x.c.ellipse(17, 21, 8, 5.5f, x.p.body);
    x.c.ellipse(16, 23.5f, 5, 2.5f, x.p.belly, false);
    x.c.rod({12, 19}, {10, 13}, 4, x.p.body);
    x.c.ellipse(9, 11, 5, 4, x.p.body);
    x.c.ellipse(5.5f, 12.5f, 2.6f, 2, x.p.body);
    x.c.poly({{9, 7.5f}, {11, 3}, {12, 8}}, x.p.bone);
    eye1(x, 9, 10.5f);
    // The back spines are 3 wide and 3 apart, so they meet at their bases: 15 to 18, 18 to 21 and
    // 21 to 24.
    for (int i = 0; i < 3; ++i) x.c.poly({{15.f + i * 3, 16}, {16.5f + i * 3, 13}, {18.f + i * 3, 16}}, x.p.belly);
    return {9, 5, 17, 20, Crown::Horns};
}
Anchors dragon(Ctx& x) {
    x.c.poly({{20, 24}, {31, 21 + x.wave()}, {31, 25}, {21, 28}}, x.p.body);
    // Both wings go behind the body. Their spans differ because the roots are off centre: the tips
    // reach x 31 on the right and x 1 on the left.
    wing(x, 17, 14, 1, 14, x.p.dark);
    wing(x, 13, 14, -1, 12, x.p.dark);
    x.c.rod({12, 23}, {11, 29.5f}, 3.5f, x.p.body);
    x.c.rod({20, 23}, {21, 29.5f}, 3.5f, x.p.body);
    x.c.ellipse(16, 20, 8, 7, x.p.body);
    x.c.ellipse(16, 22, 5, 5, x.p.belly, false);
    x.c.rod({15, 15}, {12, 9}, 4.5f, x.p.body);
    x.c.ellipse(11, 7, 5.5f, 4, x.p.body);
    x.c.ellipse(6.5f, 8.5f, 3, 2.2f, x.p.body);
    x.c.poly({{10, 3.5f}, {13, -1}, {14, 4}}, x.p.bone);
    x.c.poly({{13, 4.5f}, {17, 1}, {16, 6}}, x.p.bone);
    eye1(x, 10.5f, 6.5f);
    x.c.dot(5, 8.5f, x.p.ink);
    return {11, 3, 16, 20, Crown::Horns};
}
Anchors seraph(Ctx& x) {
    Tone feather = x.p.white;
    wing(x, 12, 15, -1, 11, feather);
    wing(x, 20, 15, 1, 11, feather);
    humanoid(x, {x.p.white, x.p.body, true});
    // A coloured panel laid over the white robe; its lower edge matches the skirt's at y 29.5.
    x.c.poly({{13, 16}, {19, 16}, {20, 29.5f}, {12, 29.5f}}, x.p.body, false);
    x.c.ellipse(16, 7.5f, 5.5f, 2.5f, x.p.body);
    x.c.ellipse(16, 2.5f, 4, 1.3f, flat_tone(x.p.gold.light));
    return {16, 3, 16, 19, Crown::Halo};
}
Anchors pirate(Ctx& x) {
    // The only plan that passes an arm swing, so the hands bob in turn as the frames advance.
    humanoid(x, {x.p.body, x.p.dark}, x.wave());
    x.c.rect(11, 20, 10, 1.5f, x.p.wood, false);
    x.c.rod({24, 21}, {28, 13}, 1.6f, x.p.metal);
    x.c.rect(22, 20.5f, 3, 1.5f, x.p.gold);
    x.c.poly({{8, 8.5f}, {24, 8.5f}, {22, 3}, {16, 5}, {10, 3}}, flat_tone(hex("#2a2030")));
    x.c.ellipse(16, 5.5f, 1.2f, 1.2f, x.p.white, false);
    // The patch covers the right eye that humanoid() has already drawn at (18, 11).
    x.c.rect(17, 10, 3, 2, flat_tone(x.p.ink), false);
    x.c.rod({12, 13.5f}, {20, 13.5f}, 1.2f, tone_of(hex("#7a4a2a")), false);
    return {16, 2, 16, 18, Crown::Plume};
}
Anchors warrior(Ctx& x) {
    x.c.rod({25, 24}, {27, 4}, 3.2f, x.p.metal);
    x.c.rect(22.5f, 22.5f, 6, 2, x.p.gold);
    humanoid(x, {x.p.body, x.p.dark});
    x.c.rect(11, 15, 10, 3, x.p.metal);
    x.c.ellipse(16, 9, 5.5f, 4, x.p.metal);
    x.c.poly({{10.5f, 8}, {7, 1}, {12, 6}}, x.p.bone);
    x.c.poly({{21.5f, 8}, {25, 1}, {20, 6}}, x.p.bone);
    return {16, 4, 16, 19, Crown::Horns};
}
Anchors wizard(Ctx& x) {
    x.c.rod({6, 8}, {6, 29.5f}, 1.8f, x.p.wood);
    x.c.ellipse(6, 7, 2.6f, 2.6f, x.p.glow);
    humanoid(x, {x.p.dark, x.p.dark, true});
    x.c.poly({{12, 13}, {20, 13}, {16, 24 + x.wave() * 0.5f}}, x.p.white);
    // The brim ends at y 10.5, just above the eyes at y 11, and the beard starts at y 13, which
    // leaves a strip of face between them.
    x.c.ellipse(16, 8.5f, 10, 2, x.p.body);
    x.c.poly({{11, 8}, {21, 8}, {18, 0}, {14, 2}}, x.p.body);
    return {16, 1, 16, 18, Crown::Halo};
}
Anchors ranger(Ctx& x) {
    x.c.rod({8, 13}, {10, 20}, 3, x.p.wood);
    x.c.poly({{4, 8}, {6, 16}, {4, 24}, {5, 24}, {7.5f, 16}, {5, 8}}, x.p.wood, false);
    x.c.rod({4.5f, 8}, {4.5f, 24}, 0.6f, flat_tone(x.p.eye), false);
    humanoid(x, {x.p.body, x.p.dark});
    // The hood covers the whole head with its eyes, so a smaller face and new eyes are painted on
    // top of it.
    x.c.poly({{10, 12}, {16, 3}, {22, 12}, {21, 15}, {11, 15}}, x.p.dark);
    x.c.ellipse(16, 11.5f, 3.6f, 3.6f, x.p.skin);
    x.c.dot(14.8f, 11.5f, x.p.ink);
    x.c.dot(17.2f, 11.5f, x.p.ink);
    return {16, 3, 16, 19, Crown::Plume};
}
Anchors turtle(Ctx& x) {
    legs4(x, 9, 23, 25, 29.5f, x.p.belly);
    x.c.ellipse(5.5f, 21 + x.wave() * 0.5f, 4, 3.5f, x.p.belly);
    eye1(x, 4.5f, 20 + x.wave() * 0.5f);
    x.c.ellipse(17, 20, 11, 8.5f, x.p.body);
    // Three six-sided plates, 5 wide and 4 high, at the listed centres: two above and one below
    // between them.
    for (auto [hx, hy] : {std::pair{13.f, 17.f}, {20.f, 17.f}, {16.5f, 22.f}})
        x.c.poly({{hx - 2.5f, hy}, {hx - 1.2f, hy - 2}, {hx + 1.2f, hy - 2}, {hx + 2.5f, hy}, {hx + 1.2f, hy + 2},
                  {hx - 1.2f, hy + 2}},
                 x.p.dark);
    x.c.rect(6, 25, 22, 1.2f, x.p.belly, false);
    return {17, 11, 16.5f, 22, Crown::Spikes};
}
Anchors brute(Ctx& x) {
    x.c.rod({26, 26}, {28, 9 + x.wave()}, 4, x.p.wood);
    // The club's head takes the same wave as the handle's end. Both are drawn first, so the body
    // and the arm pass in front.
    x.c.ellipse(28, 8 + x.wave(), 3.5f, 3.5f, x.p.wood);
    x.c.rod({12, 24}, {11, 29.5f}, 4, x.p.dark);
    x.c.rod({20, 24}, {21, 29.5f}, 4, x.p.dark);
    x.c.ellipse(16, 18, 10, 8, x.p.body);
    x.c.ellipse(16, 21, 6, 4, x.p.belly, false);
    x.c.rod({7, 15}, {5, 24}, 4, x.p.body);
    x.c.rod({25, 15}, {26, 22}, 4, x.p.body);
    x.c.ellipse(16, 10, 5, 4.5f, x.p.body);
    x.c.poly({{12, 8}, {10, 3}, {13.5f, 6.5f}}, x.p.bone);
    x.c.poly({{20, 8}, {22, 3}, {18.5f, 6.5f}}, x.p.bone);
    eyes(x, 14, 18, 10, 1.1f);
    x.c.poly({{14, 13}, {14.8f, 14.8f}, {15.5f, 13}}, x.p.white, false);
    x.c.poly({{16.5f, 13}, {17.2f, 14.8f}, {18, 13}}, x.p.white, false);
    return {16, 5, 16, 19, Crown::Horns};
}
Anchors serpent(Ctx& x) {
    x.c.ellipse(16, 26, 11, 4, x.p.body);
    x.c.ellipse(17, 21, 8, 3.5f, x.p.body);
    x.c.ellipse(16, 25.5f, 7, 1.8f, x.p.belly, false);
    // The neck is rooted at a fixed point in the coils while its upper end moves sideways. Head,
    // tongue, eyes and crest all add the same wave; a part without it would drift off the head.
    x.c.rod({14, 20}, {12 + x.wave(), 11}, 5, x.p.body);
    x.c.ellipse(13 + x.wave(), 8.5f, 5, 4, x.p.body);
    x.c.rod({9 + x.wave(), 10.5f}, {6 + x.wave(), 11.5f}, 0.8f, flat_tone(x.p.accent), false);
    eye1(x, 12 + x.wave(), 7.5f);
    eye1(x, 15.5f + x.wave(), 7.5f);
    x.c.poly({{9.f + x.wave(), 5}, {11.f + x.wave(), 1}, {13.f + x.wave(), 5}}, x.p.dark);
    return {13, 3, 17, 21, Crown::Spikes};
}
Anchors harpy(Ctx& x) {
    wing(x, 11, 15, -1, 10, x.p.body);
    wing(x, 21, 15, 1, 10, x.p.body);
    x.c.rod({13.5f, 23}, {12, 29}, 2, x.p.gold);
    x.c.rod({18.5f, 23}, {20, 29}, 2, x.p.gold);
    x.c.poly({{11.5f, 15}, {20.5f, 15}, {21, 25}, {11, 25}}, x.p.belly);
    x.c.ellipse(16, 10.5f, 5, 5, x.p.skin);
    // The hair leaves the face open below y 11, with a lock hanging to y 16 on either side. The
    // eyes follow it so that they are not covered.
    x.c.poly({{10.5f, 9}, {16, 4}, {21.5f, 9}, {22, 16}, {20, 11}, {12, 11}, {10, 16}}, x.p.dark);
    x.c.dot(14, 11.5f, x.p.ink);
    x.c.dot(18, 11.5f, x.p.ink);
    return {16, 4, 16, 19, Crown::Crown};
}
Anchors wolf(Ctx& x) {
    // The two inner corners of the tail are fixed to the rump and the two outer ones wag together.
    x.c.poly({{23, 19}, {30, 15 + x.wave()}, {30, 19 + x.wave()}, {24, 23}}, x.p.body);
    legs4(x, 11, 23, 23, 29.5f, x.p.body);
    x.c.ellipse(17.5f, 20, 8.5f, 4.8f, x.p.body);
    x.c.ellipse(17, 22.5f, 5, 2, x.p.belly, false);
    x.c.poly({{7, 10}, {8, 3}, {11, 9}}, x.p.body);
    x.c.poly({{11, 9}, {13.5f, 3}, {14.5f, 10}}, x.p.body);
    x.c.ellipse(10.5f, 13, 5, 4.5f, x.p.body);
    x.c.poly({{7, 12}, {1.5f, 15}, {7, 17}}, x.p.belly);
    x.c.dot(2, 14.5f, x.p.ink);
    eye1(x, 10, 12);
    return {10, 4, 17.5f, 20, Crown::Horns};
}
Anchors crab(Ctx& x) {
    for (int i = 0; i < 3; ++i) {
        x.c.rod({9.f, 23.f + i * 2}, {3.f, 27.f + i}, 1.4f, x.p.dark);
        x.c.rod({23.f, 23.f + i * 2}, {29.f, 27.f + i}, 1.4f, x.p.dark);
    }
    // In frames 0 and 1 the outer corner of the dark wedge in each claw moves 1.5 further out and
    // up, so the pincers look wider open.
    float open = x.up() ? 1.5f : 0;
    x.c.rod({9, 19}, {5, 13}, 2.4f, x.p.body);
    x.c.rod({23, 19}, {27, 13}, 2.4f, x.p.body);
    x.c.ellipse(4.5f, 10, 3.5f, 3.5f, x.p.body);
    x.c.ellipse(27.5f, 10, 3.5f, 3.5f, x.p.body);
    x.c.poly({{2.5f, 8}, {4.5f, 10.f}, {1.f - open, 6.f - open}}, flat_tone(x.p.ink), false);
    x.c.poly({{29.5f, 8}, {27.5f, 10.f}, {31.f + open, 6.f - open}}, flat_tone(x.p.ink), false);
    x.c.ellipse(16, 22, 10, 6.5f, x.p.body);
    x.c.ellipse(16, 24, 6, 2.5f, x.p.belly, false);
    x.c.rod({13, 17}, {12, 12}, 1.2f, x.p.body);
    x.c.rod({19, 17}, {20, 12}, 1.2f, x.p.body);
    eye1(x, 12, 11.5f);
    eye1(x, 20, 11.5f);
    return {16, 9, 16, 22, Crown::Spikes};
}

// The starters look different in every element: a fire wyrm, a water lancer, a wood guardian,
// a light paladin and a dark reaper.
Anchors partner(Ctx& x) {
    // Plans can be reused: the drake draws itself and returns its own anchors, and the flame is
    // added near the tail tip with the same wave.
    if (x.el == "fire") {
        Anchors a = drake(x);
        x.c.ellipse(29.5f, 23 + x.wave(), 2.2f, 3, x.p.glow);
        return a;
    }
    if (x.el == "water") {
        x.c.rod({24, 29}, {24, 2}, 1.6f, x.p.metal);
        x.c.poly({{22, 5}, {24, -1}, {26, 5}}, x.p.glow);
        humanoid(x, {x.p.body, x.p.dark});
        x.c.ellipse(16, 9.5f, 5.5f, 4.5f, x.p.body);
        x.c.poly({{15, 5}, {19, 0}, {19, 6}}, x.p.glow);
        // The helmet above has painted over the face and eyes of humanoid(), so both are drawn
        // again in the opening.
        x.c.ellipse(16, 12, 3.5f, 2.2f, x.p.skin, false);
        x.c.dot(14.8f, 11.5f, x.p.ink);
        x.c.dot(17.2f, 11.5f, x.p.ink);
        return {16, 3, 16, 19, Crown::Plume};
    }
    if (x.el == "wood") {
        x.c.ellipse(11, 28, 4, 2.2f, x.p.wood);
        x.c.ellipse(21, 28, 4, 2.2f, x.p.wood);
        x.c.ellipse(16, 20, 9.5f, 8.5f, x.p.body);
        x.c.ellipse(16, 22.5f, 6, 5, x.p.belly, false);
        x.c.poly({{16, 12}, {10 + x.wave(), 5}, {14, 12.5f}}, x.p.body);
        x.c.poly({{16, 12}, {22 - x.wave(), 5}, {18, 12.5f}}, x.p.body);
        eyes(x, 12.5f, 19.5f, 17, 1.4f);
        x.c.ellipse(4.5f, 21, 3.5f, 5, x.p.wood);
        x.c.ellipse(4.5f, 21, 1.5f, 2.5f, x.p.body, false);
        return {16, 7, 16, 23, Crown::Crown};
    }
    if (x.el == "light") {
        Anchors a = knight(x);
        x.c.ellipse(16, 2.5f, 4, 1.2f, flat_tone(x.p.gold.light));
        return a;
    }
    // Reached by the dark element and by any element name not tested above, so a partner is drawn
    // whatever the name.
    x.c.rod({25, 29}, {25, 4}, 1.6f, x.p.wood);
    x.c.poly({{25, 4}, {16, 2 + x.wave()}, {20, 6}}, x.p.metal);
    humanoid(x, {x.p.dark, x.p.dark, true});
    x.c.poly({{10, 13}, {16, 3}, {22, 13}, {21, 17}, {11, 17}}, x.p.body);
    x.c.ellipse(16, 12, 3.5f, 3.5f, flat_tone(x.p.ink), false);
    x.c.dot(15, 12, x.p.accent);
    x.c.dot(17.5f, 12, x.p.accent);
    return {16, 3, 16, 20, Crown::Halo};
}

Anchors kraken(Ctx& x) {
    for (int i = 0; i < 6; ++i) {
        // The six arms start 3.6 apart, from x 7 to x 25. The first three bend left and the rest
        // right, and neighbours sway in opposite directions.
        float rx = 7 + i * 3.6f, sway = (i % 2 ? 1 : -1) * x.wave() * 1.5f;
        x.c.rod({rx, 18}, {rx + (i < 3 ? -3 : 3) + sway, 24}, 3, x.p.body);
        // Starts exactly where the upper piece ended, then sways the other way for a curl. In
        // frame 1 the first arm has its knee at x 2.5 and its tip at x 7.5.
        x.c.rod({rx + (i < 3 ? -3 : 3) + sway, 24}, {rx + (i < 3 ? -1 : 1) - sway, 30}, 2.4f, x.p.body);
    }
    x.c.ellipse(16, 12, 10, 9, x.p.body);
    x.c.ellipse(16, 16.5f, 7, 3, x.p.belly, false);
    x.c.ellipse(11, 7, 1.5f, 1.2f, x.p.dark, false);
    x.c.ellipse(21, 6, 1.2f, 1, x.p.dark, false);
    eyes(x, 12, 20, 13, 2);
    return {16, 3, 16, 17, Crown::Spikes};
}
Anchors lich(Ctx& x) {
    x.c.rod({26, 6}, {26, 29}, 1.6f, x.p.bone);
    x.c.ellipse(26, 5, 2.8f, 2.8f, x.p.glow);
    // The hem alternates between long points and notches at y 26 for a ragged edge; one corner
    // flutters with the wave.
    x.c.poly({{10, 14}, {22, 14}, {25, 28 + x.wave() * 0.5f}, {21, 26}, {18, 29}, {14, 26}, {11, 29}, {7, 28}}, x.p.dark);
    x.c.poly({{12.5f, 15}, {19.5f, 15}, {18.5f, 26}, {13.5f, 26}}, x.p.body, false);
    x.c.rod({10, 16}, {6, 21 + x.wave()}, 2.4f, x.p.dark);
    x.c.rod({22, 16}, {25, 19}, 2.4f, x.p.dark);
    x.c.ellipse(6, 21.5f + x.wave(), 1.4f, 1.4f, x.p.bone);
    x.c.poly({{9, 13}, {16, 2}, {23, 13}, {21, 16}, {11, 16}}, x.p.dark);
    // The skull must follow the hood, which would otherwise cover it, and the eye glints and mouth
    // follow the skull.
    x.c.ellipse(16, 10.5f, 4, 4.2f, x.p.bone);
    x.c.dot(14.5f, 10, x.p.accent);
    x.c.dot(17.5f, 10, x.p.accent);
    x.c.rect(15, 13, 2, 1, flat_tone(x.p.ink), false);
    return {16, 4, 16, 20, Crown::Crown};
}

using Plan = Anchors (*)(Ctx&);
// Maps an arch name to its drawing function. The table is built once, on the first call; a new
// plan needs an entry here, or known_arch() rejects its name and frame() draws a slime.
const std::map<std::string, Plan>& plans() {
    static const std::map<std::string, Plan> table = {
        {"slime", slime},   {"chick", chick},     {"pup", pup},         {"frog", frog},     {"beetle", beetle},
        {"bird", bird},     {"beast", beast},     {"fairy", fairy},     {"mage", mage},     {"spirit", spirit},
        {"knight", knight}, {"golem", golem},     {"treant", treant},   {"drake", drake},   {"dragon", dragon},
        {"seraph", seraph}, {"partner", partner}, {"pirate", pirate},   {"warrior", warrior},
        {"wizard", wizard}, {"ranger", ranger},   {"turtle", turtle},   {"brute", brute},   {"serpent", serpent},
        {"harpy", harpy},   {"wolf", wolf},       {"crab", crab},       {"kraken", kraken}, {"lich", lich}};
    return table;
}

// Draws the tier ornament around the head anchor. It uses the canvas transform still set for the
// body, so it shrinks, grows and bobs with it.
void crown(Ctx& x, const Anchors& a) {
    float hx = a.head_x, hy = a.head_y;
    switch (a.crown) {
    case Crown::Crown:
        x.c.poly({{hx - 4, hy + 1}, {hx - 4, hy - 3}, {hx - 2, hy - 1}, {hx, hy - 4}, {hx + 2, hy - 1}, {hx + 4, hy - 3},
                  {hx + 4, hy + 1}},
                 x.p.gold);
        x.c.dot(hx, hy - 1, x.p.accent);
        break;
    case Crown::Horns:
        x.c.poly({{hx - 3, hy + 1}, {hx - 5, hy - 4}, {hx - 1, hy}}, x.p.gold);
        x.c.poly({{hx + 3, hy + 1}, {hx + 5, hy - 4}, {hx + 1, hy}}, x.p.gold);
        break;
    case Crown::Halo:
        x.c.ellipse(hx, hy - 2, 4, 1.2f, flat_tone(x.p.gold.light));
        // A thin dark ellipse inside the gold one makes the disc read as a ring.
        x.c.ellipse(hx, hy - 2, 2.2f, 0.4f, flat_tone(x.p.ink), false);
        break;
    case Crown::Spikes:
        // Three spikes, 3 apart, with the middle one a pixel taller.
        for (int i = -1; i <= 1; ++i)
            x.c.poly({{hx + i * 3.f - 1.5f, hy + 1}, {hx + i * 3.f, hy - 3.f + (i == 0 ? -1.f : 0.f)}, {hx + i * 3.f + 1.5f, hy + 1}},
                     x.p.gold);
        break;
    case Crown::Plume:
        // Both feather tips lean the same way with the wave while their bases stay on the head.
        x.c.poly({{hx - 1, hy + 1}, {hx - 4 - x.wave(), hy - 5}, {hx + 1, hy - 1}}, x.p.glow);
        x.c.poly({{hx + 1, hy + 1}, {hx + 3 - x.wave(), hy - 5}, {hx + 2, hy}}, x.p.gold);
        break;
    }
}

}  // namespace

bool MonsterArt::known_arch(const std::string& arch) { return plans().count(arch) > 0; }

// Draws one square frame of SIZE times scale pixels. Tier features add up: a gem from 2, a crown
// from 3, an aura and sparkles from 4. Frame numbers past the last wrap round, and an unknown arch
// is drawn as a slime.
Image MonsterArt::frame(const std::string& arch, const std::string& element, int tier, int frame, int scale) {
    int size = SIZE * scale;
    Image img(size, size);
    Palette pal = palette_for(element);
    Canvas cv(img, pal.ink);
    static const float bob[FRAMES] = {0, -1, 0, 1};
    // Low tiers are smaller: 0.78 of full size at tier 1, 0.9 at tier 2 and full size from 3 up.
    // At scale 2 a tier 2 body is drawn at 1.8.
    float s = (tier <= 1 ? 0.78f : tier == 2 ? 0.9f : 1.0f) * float(scale);
    float k = float(scale);
    // The offsets make up for a larger image. At scale 1 they are 0 and the bob; at scale 2 they
    // are 16 and 30.5 plus twice the bob, the distance from the foot point (16, 30.5) to its
    // doubled place (32, 61).
    cv.set_transform(s, 16, 30.5f, 16 * k - 16, 30.5f * k - 30.5f + bob[frame % FRAMES] * k);
    Ctx ctx{cv, pal, element, tier, frame % FRAMES};
    auto it = plans().find(arch);
    Anchors a = (it != plans().end() ? it->second : slime)(ctx);
    // Gem and crown come after the body, to lie on top of it, and before the outline, so that they
    // belong to the silhouette it follows.
    if (tier >= 2) {
        cv.ellipse(a.gem_x, a.gem_y, 1.5f, 1.5f, pal.glow);
    }
    if (tier >= 3) crown(ctx, a);
    cv.outline_silhouette();
    if (tier >= 4) {
        // Tier 4 shines: a soft aura behind the outlined body, and sparkles around it.
        Image aura(size, size);
        Canvas ac(aura, pal.ink);
        // The aura ignores the tier shrink and the bob, so it stays still while the body moves in
        // front of it.
        ac.set_transform(float(scale), 0, 0, 0, 0);
        // The discs run from radius 15 at alpha 30 to radius 10 at alpha 90. Large ones come
        // first, so the denser centre is painted last.
        for (int r = 15; r >= 10; --r)
            ac.ellipse(16, 17, float(r), float(r), flat_tone(with_alpha(lighten(pal.accent, 0.2), uint8_t(30 + (15 - r) * 12))), false);
        aura.blit(img, 0, 0);
        // The picture is replaced inside the same img object that cv was made with, which lets the
        // sparkles below be drawn through cv.
        img = aura;
        cv.set_transform(float(scale), 0, 0, 0, 0);
        static const float sparks[4][2] = {{3, 4}, {28, 6}, {4, 26}, {29, 24}};
        for (int i = 0; i < 4; ++i) {
            // Sparkles take turns: even frames show the first and third, odd frames the second and
            // fourth, so they twinkle as the animation runs.
            if ((i + frame) % 2) continue;
            float sx = sparks[i][0], sy = sparks[i][1];
            cv.dot(sx, sy, hex("#ffffff"));
            cv.dot(sx - 1, sy, pal.accent);
            cv.dot(sx + 1, sy, pal.accent);
            cv.dot(sx, sy - 1, pal.accent);
            cv.dot(sx, sy + 1, pal.accent);
        }
    }
    return img;
}

// Places the frames from left to right, frame f starting at x = f * SIZE, in playing order.
Image MonsterArt::sheet(const std::string& arch, const std::string& element, int tier) {
    Image out(SIZE * FRAMES, SIZE);
    for (int f = 0; f < FRAMES; ++f) out.blit(frame(arch, element, tier, f), f * SIZE, 0);
    return out;
}

}  // namespace assetgen
