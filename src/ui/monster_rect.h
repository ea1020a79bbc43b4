// MonsterRect: a monster standing on its own in the menus (home's leader, results' drops, the
// quest preview's helpers, the co-op lobby): its animation sheet played over the element's size,
// or the still sprite for a form without a sheet. `phase` offsets the animation so monsters side
// by side do not move in step.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/texture_rect.h"

namespace vt {

class MonsterRect : public TextureRect {
public:
    MonsterRect() : TextureRect({}, "MonsterRect") {}
    static std::unique_ptr<MonsterRect> make(const std::string& id, double phase_offset = 0.0);

    std::string form_id;
    double phase = 0.0;
    double time() const { return _t; }

    void _process(double delta) override;

private:
    double _t = 0.0;
};

}  // namespace vt
