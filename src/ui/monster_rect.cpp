/*
 * Shows a form's sprite as soon as make has built the element, then picks the texture again from
 * the summed time on each _process.
 */
#include "ui/monster_rect.h"

#include "services/game_data.h"
#include "services/singleton.h"

namespace vt {

std::unique_ptr<MonsterRect> MonsterRect::make(const std::string& id, double phase_offset) {
    auto m = std::make_unique<MonsterRect>();
    m->form_id = id;
    m->phase = phase_offset;
    m->set_expand(true);
    m->set_stretch_mode(StretchMode::Scale);
    m->set_mouse_filter(MouseFilter::Ignore);
    if (auto* gd = singleton<GameData>()) m->set_texture(TextureRegion(gd->sprite_for(id)));
    return m;
}

void MonsterRect::_process(double delta) {
    _t += delta;
    // Without a form the current texture is left untouched.
    if (form_id.empty()) return;
    if (auto* gd = singleton<GameData>()) set_texture(gd->sprite_anim(form_id, _t, phase));
}

}  // namespace vt
