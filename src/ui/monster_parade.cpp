/*
 * Works out every position from the time alone, so nothing but _t is kept between draws.
 */
#include "ui/monster_parade.h"

#include <cmath>

#include "engine/render/canvas.h"
#include "services/game_data.h"
#include "services/singleton.h"

namespace vt {

Vec2 MonsterParade::place(int i, double t) {
    // Seven places of 60 px fill the 420 px loop exactly; at t = 2, monster 6 reaches 440, wraps
    // to 20 and stands at -10.
    double x = std::fmod(t * 40.0 + i * 60.0, 420.0) - 30.0;
    double hop = std::fabs(std::sin(4.0 * t + i)) * 14.0;
    return Vec2(x, -hop);
}

void MonsterParade::_draw(Canvas& canvas) {
    auto* gd = singleton<GameData>();
    if (!gd) return;
    double base = size().y - 48;
    for (int i = 0; i < static_cast<int>(FORMS.size()); ++i) {
        Vec2 p = place(i, _t);
        const TextureRegion& frame = gd->sprite_anim(FORMS[static_cast<size_t>(i)], _t, 0.23 * i);
        if (frame) canvas.draw_texture_rect(frame, Rect2(std::round(p.x - 24), std::round(base + p.y), 48, 48));
    }
}

}  // namespace vt
