#include "services/sfx.h"

#include <algorithm>

namespace vt {

void Sfx::set_music_volume(double v) {
    music_volume = std::clamp(v, 0.0, 1.0);
    bool enabled = music_volume > 0.001;
    if (enabled != music_enabled) set_music_enabled(enabled);
}

void Sfx::set_music_enabled(bool on) { music_enabled = on; }

}  // namespace vt
