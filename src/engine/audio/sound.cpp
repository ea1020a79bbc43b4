/*
 * Brings file data and generated samples into one layout: interleaved 16-bit PCM at the device's
 * rate and channel count. Both loaders refuse to work until Audio is open, because the layout is
 * settled only then. Each Sound owns its copy of the samples, so the mixer chunk or conversion
 * buffer is released before the caller gets it.
 */
#include "engine/audio/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>

#include "engine/audio/audio.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace vt {

Sound::~Sound() = default;

double Sound::length_seconds() const {
    int rate = Audio::get().rate();
    return rate > 0 ? static_cast<double>(_frames) / rate : 0.0;
}

// Takes over the chunk and frees it after copying. alen counts bytes: in stereo, 8 bytes are 4
// samples, or 2 frames.
std::shared_ptr<Sound> Sound::_from_chunk(Mix_Chunk* chunk) {
    auto s = std::shared_ptr<Sound>(new Sound());
    int ch = Audio::get().channels_per_frame();
    s->_pcm.resize(chunk->alen / sizeof(int16_t));
    std::memcpy(s->_pcm.data(), chunk->abuf, s->_pcm.size() * sizeof(int16_t));
    s->_frames = ch > 0 ? s->_pcm.size() / static_cast<size_t>(ch) : 0;
    Mix_FreeChunk(chunk);
    return s;
}

std::shared_ptr<Sound> Sound::load(const std::string& path) {
    if (!Audio::get().is_open()) return nullptr;
    std::string full = (!path.empty() && path[0] == '/') ? path : data_path(path);
    if (!file_exists(full)) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(full.c_str());
    if (!chunk) {
        log_error("sound %s: %s", full.c_str(), Mix_GetError());
        return nullptr;
    }
    return _from_chunk(chunk);
}

std::shared_ptr<Sound> Sound::from_samples(const std::vector<int16_t>& mono, int rate) {
    if (!Audio::get().is_open() || rate <= 0) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, rate, AUDIO_S16SYS, static_cast<Uint8>(Audio::get().channels_per_frame()),
                          Audio::get().rate()) < 0)
        return nullptr;
    // SDL_ConvertAudio works in place, so the buffer needs len_mult times the input size to hold
    // the data at its largest.
    std::vector<uint8_t> buf(mono.size() * sizeof(int16_t) * static_cast<size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::memcpy(buf.data(), mono.data(), mono.size() * sizeof(int16_t));
    cvt.len = static_cast<int>(mono.size() * sizeof(int16_t));
    cvt.buf = buf.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    // len_cvt is set only by a conversion. 100 mono samples going to stereo at the same rate grow
    // from 200 to 400 bytes, which is 200 samples and still 100 frames.
    size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : static_cast<size_t>(cvt.len);
    auto s = std::shared_ptr<Sound>(new Sound());
    s->_pcm.resize(bytes / sizeof(int16_t));
    std::memcpy(s->_pcm.data(), buf.data(), s->_pcm.size() * sizeof(int16_t));
    s->_frames = s->_pcm.size() / static_cast<size_t>(Audio::get().channels_per_frame());
    return s;
}

}  // namespace vt
