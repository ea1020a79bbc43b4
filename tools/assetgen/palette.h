// Palette: the colours every generated picture is painted from. The interface's twelve colours
// (INK outlines everything) and one set per element, built around the element colours the interface
// itself uses, so sprites, bosses, icons and arenas read as one game.
#pragma once

#include <string>

#include "canvas.h"

namespace assetgen {

struct Palette {
    Rgba ink, base, second, accent, deep, eye;
    Tone body, belly, glow, dark;
    // Shared materials, the same in every element.
    Tone gold, metal, skin, white, bone, wood;
};

Palette palette_for(const std::string& element);

namespace ui {
inline const Rgba INK = hex("#140c1c");
inline const Rgba BG = hex("#0f1020");
inline const Rgba PANEL = hex("#1f2a44");
inline const Rgba PANEL_HI = hex("#2d3c5e");
inline const Rgba EDGE = hex("#e8e2d0");
inline const Rgba TEXT = hex("#f4f0e8");
inline const Rgba MUTED = hex("#8f9bb8");
inline const Rgba ACCENT = hex("#f2703b");
inline const Rgba GOLD = hex("#f5d547");
inline const Rgba GEM = hex("#5fd3f2");
inline const Rgba GOOD = hex("#6cc04a");
inline const Rgba BAD = hex("#e84a5f");
}  // namespace ui

}  // namespace assetgen
