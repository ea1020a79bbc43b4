// Sound: a short sound decoded into memory in the audio device's format (OGG or WAV files,
// or samples made in code), ready for the effect and jingle players. Music streams from its file
// instead (MusicStream, music_player.h). Loading needs the audio device open (Audio::open); a file
// that is missing or unreadable gives nullptr.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace vt {

class Sound {
public:
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Relative paths are in the packaged data folder.
    static std::shared_ptr<Sound> load(const std::string& path);
    // Mono 16-bit samples at a rate, converted to the device's format.
    static std::shared_ptr<Sound> from_samples(const std::vector<int16_t>& mono, int rate);

    // Frames (samples per channel) in the device's format.
    size_t frames() const { return _frames; }
    double length_seconds() const;
    // Interleaved 16-bit samples in the device's channel count (engine use).
    const std::vector<int16_t>& samples() const { return _pcm; }

private:
    Sound() = default;
    static std::shared_ptr<Sound> _from_chunk(Mix_Chunk* chunk);

    std::vector<int16_t> _pcm;
    size_t _frames = 0;
};

}  // namespace vt
