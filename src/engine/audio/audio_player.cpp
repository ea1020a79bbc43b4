/*
 * Turns a Sound into a private, resampled copy and plays it on the player's own mixer channel.
 * play() halts the channel, builds _buf, wraps it in a chunk and starts it; _poll() later notices
 * the end. The chunk points into _buf without copying it, so _buf must not change while the
 * channel runs. Without a mixer, _silent_end_ms tells when the sound is over.
 */
#include "engine/audio/audio_player.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/clock.h"

namespace vt {

AudioPlayer::~AudioPlayer() {
    // The mixer must let go of the chunk before it is freed; the samples themselves belong to
    // _buf.
    if (_chunk && Audio::get().has_mixer()) Mix_HaltChannel(_channel);
    if (_chunk) Mix_FreeChunk(_chunk);
}

static double db_to_linear(double db) { return std::pow(10.0, db / 20.0); }

int AudioPlayer::mix_volume() const {
    double lin = std::min(1.0, db_to_linear(_db));
    return static_cast<int>(std::lround(lin * MIX_MAX_VOLUME));
}

void AudioPlayer::_build(const Sound& s, double pitch, double gain) {
    int ch = std::max(1, Audio::get().channels_per_frame());
    const auto& in = s.samples();
    size_t in_frames = s.frames();
    pitch = std::clamp(pitch, 0.05, 20.0);
    // Pitch 2.0 turns 1000 frames into 500. An empty sound gives no frames, so the loop never
    // computes in_frames - 1 from zero.
    size_t out_frames = in_frames == 0 ? 0 : std::max<size_t>(1, static_cast<size_t>(std::floor(in_frames / pitch)));
    _buf.resize(out_frames * static_cast<size_t>(ch));
    for (size_t f = 0; f < out_frames; ++f) {
        // At pitch 1.5, output frame 1 reads position 1.5, an even mix of input frames 1 and 2;
        // near the end both indices stop at the last input frame.
        double src = f * pitch;
        size_t i0 = std::min(static_cast<size_t>(src), in_frames - 1), i1 = std::min(i0 + 1, in_frames - 1);
        double t = src - std::floor(src);
        for (int c = 0; c < ch; ++c) {
            double v = in[i0 * ch + c] * (1 - t) + in[i1 * ch + c] * t;
            _buf[f * ch + c] = static_cast<int16_t>(std::clamp(v * gain, -32768.0, 32767.0));
        }
    }
    _frames = out_frames;
}

void AudioPlayer::play(const std::shared_ptr<Sound>& sound, double volume_db, double pitch) {
    stop();
    if (!sound) return;
    _sound = sound;
    _db = volume_db;
    double lin = db_to_linear(volume_db);
    _build(*sound, pitch, lin > 1.0 ? lin : 1.0);  // the mixer's volume cannot go above full
    Audio& audio = Audio::get();
    _active = true;
    _paused = false;
    if (audio.has_mixer() && _frames > 0) {
        if (_chunk) Mix_FreeChunk(_chunk);
        _chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(_buf.data()), static_cast<Uint32>(_buf.size() * sizeof(int16_t)));
        if (_chunk) {
            Mix_Volume(_channel, mix_volume());
            if (Mix_PlayChannel(_channel, _chunk, 0) >= 0) return;
        }
    }
    // No device (or no room): keep the sound's time so callers waiting for its end still get it.
    int rate = audio.rate() > 0 ? audio.rate() : 44100;
    _silent_end_ms = clock().monotonic_ms() + static_cast<int64_t>(std::ceil(_frames * 1000.0 / rate));
}

void AudioPlayer::stop() {
    _active = false;
    _paused = false;
    if (Audio::get().has_mixer() && _chunk) Mix_HaltChannel(_channel);
}

void AudioPlayer::set_paused(bool on) {
    if (!_active || on == _paused) return;
    _paused = on;
    int64_t now = clock().monotonic_ms();
    // A silent sound due at 5000 ms and paused from 2000 to 2600 ms ends at 5600 ms.
    if (on) _paused_at_ms = now;
    else _silent_end_ms += now - _paused_at_ms;
    if (Audio::get().has_mixer()) {
        if (on) Mix_Pause(_channel);
        else Mix_Resume(_channel);
    }
}

void AudioPlayer::set_volume_db(double db) {
    _db = db;
    if (Audio::get().has_mixer()) Mix_Volume(_channel, mix_volume());
}

void AudioPlayer::_poll(int64_t now_ms) {
    if (!_active || _paused) return;
    bool ended = Audio::get().has_mixer() && _chunk ? Mix_Playing(_channel) == 0 : now_ms >= _silent_end_ms;
    if (!ended) return;
    // Cleared before the signal, so a handler that calls play() on this player keeps its new sound
    // active.
    _active = false;
    finished.emit();
}

}  // namespace vt
