/*
 * Picks an element's raw colours, then derives the shaded tones from them.
 */
#include "palette.h"

namespace assetgen {

// Names are matched exactly; an unknown or empty one gets the neutral set in the last branch, so
// the call has no failure result.
Palette palette_for(const std::string& el) {
    Palette p;
    p.ink = ui::INK;
    if (el == "fire") {
        p.base = hex("#f2703b"), p.second = hex("#ffd84a"), p.accent = hex("#fff07a"), p.deep = hex("#8a2a1e");
    } else if (el == "water") {
        p.base = hex("#4fa3e8"), p.second = hex("#bfe8ff"), p.accent = hex("#7af0ff"), p.deep = hex("#1f3f7a");
    } else if (el == "wood") {
        p.base = hex("#6cc04a"), p.second = hex("#e9d38a"), p.accent = hex("#f59ac0"), p.deep = hex("#2f5a22");
    } else if (el == "light") {
        p.base = hex("#f5d547"), p.second = hex("#fff8e0"), p.accent = hex("#ff9f3a"), p.deep = hex("#a8761c");
    } else if (el == "dark") {
        p.base = hex("#a36ee0"), p.second = hex("#4a2f78"), p.accent = hex("#ff5c8a"), p.deep = hex("#2a1840");
    } else {
        p.base = hex("#e8e2d0"), p.second = hex("#ffffff"), p.accent = hex("#5fd3f2"), p.deep = hex("#5a5870");
    }
    p.eye = hex("#f4f0e8");
    // These four must follow the branches, since they are computed from the colours chosen there.
    p.body = tone_of(p.base);
    p.belly = tone_of(p.second, 0.22, 0.25);
    p.glow = tone_of(p.accent, 0.2, 0.4);
    p.dark = tone_of(p.deep, 0.35, 0.3);
    // From here on the tones start from fixed colours, which keeps materials such as gold and bone
    // alike across elements.
    p.gold = tone_of(hex("#f5c542"), 0.35, 0.45);
    p.metal = tone_of(hex("#b8c0d0"), 0.35, 0.4);
    p.skin = tone_of(hex("#f2c8a0"), 0.2, 0.25);
    p.white = tone_of(hex("#f4f0e8"), 0.18, 0.2);
    p.bone = tone_of(hex("#e8dcb8"), 0.25, 0.2);
    p.wood = tone_of(hex("#8a5a2c"), 0.35, 0.25);
    return p;
}

}  // namespace assetgen
