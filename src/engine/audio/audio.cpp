/*
 * Brings SDL audio and the mixer up and down and gives each player its fixed mixer channel. A
 * successful open() stores the rate and channel count the device really has, and the loaders and
 * players take these as their sample layout. The players check _open through has_mixer() before
 * they start or halt anything, so open() raises the flag last and close() lowers it only after
 * stopping them.
 */
#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/log.h"

namespace vt {

Audio& Audio::get() {
    static Audio* audio = new Audio();  // players outlive static destruction order
    return *audio;
}

// Channel 0 belongs to the jingle, so effect i sits on channel i + 1: effects 0 to 11 use channels
// 1 to 12.
Audio::Audio() {
    _jingle = std::make_unique<AudioPlayer>(JINGLE_CHANNEL);
    for (int i = 0; i < EFFECT_PLAYERS; ++i) _effects[static_cast<size_t>(i)] = std::make_unique<AudioPlayer>(1 + i);
}

// Half volume, 0.5, gives about -6 dB; zero and negative input take the -80 floor because log10
// has no finite value there.
double Audio::linear_to_db(double v) { return v > 0 ? 20.0 * std::log10(v) : -80.0; }

static bool open_mixer() {
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return false;
    Mix_AllocateChannels(1 + Audio::EFFECT_PLAYERS);
    Mix_ReserveChannels(1 + Audio::EFFECT_PLAYERS);  // nothing picks our channels on its own
    return true;
}

bool Audio::open() {
    if (_open) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log_warn("no audio (%s): trying the silent device", SDL_GetError());
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                log_warn("running without sound: %s", SDL_GetError());
                return false;
            }
        }
        _owns_subsystem = true;
    }
    Mix_Init(MIX_INIT_OGG);
    bool ok = open_mixer();
    if (!ok) {
        // The system's device is busy or absent: the dummy device keeps every call working.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && open_mixer();
        if (!ok) {
            log_warn("running without sound: %s", Mix_GetError());
            return false;
        }
    }
    // The device may run at another rate or channel count than open_mixer() asked for, so the real
    // values are read back.
    int freq = 0, ch = 0;
    Uint16 fmt = 0;
    Mix_QuerySpec(&freq, &fmt, &ch);
    _rate = freq > 0 ? freq : 44100;
    _channels = ch > 0 ? ch : 2;
    _open = true;
    return true;
}

void Audio::close() {
    if (!_open) return;
    stop_effects();
    _jingle->stop();
    _music.stop();
    Mix_CloseAudio();
    _open = false;
    if (_owns_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _owns_subsystem = false;
}

const char* Audio::driver() const {
    const char* d = SDL_GetCurrentAudioDriver();
    return d ? d : "none";
}

void Audio::stop_effects() {
    for (auto& p : _effects) p->stop();
}

void Audio::poll() {
    int64_t now = clock().monotonic_ms();
    for (auto& p : _effects) p->_poll(now);
    _jingle->_poll(now);
    _music._poll();
}

}  // namespace vt
