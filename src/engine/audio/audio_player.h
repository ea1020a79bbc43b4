// AudioPlayer: one mixer channel that plays a Sound: the effect pool's players and the reserved
// jingle player. play() cuts off whatever the channel played; the volume is in decibels (gains
// above 0 dB are applied to the samples); the pitch resamples the sound (2.0 plays it an octave up
// in half the time). `finished` fires on the main thread, from Audio::poll(), when a sound ends by
// itself (not when it is stopped or replaced). Without an audio device it keeps time silently.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/sound.h"
#include "engine/scene/signal.h"

struct Mix_Chunk;

namespace vt {

class AudioPlayer {
public:
    explicit AudioPlayer(int channel) : _channel(channel) {}
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    int channel() const { return _channel; }
    // Plays the sound from its start (a null sound only stops the player).
    void play(const std::shared_ptr<Sound>& sound, double volume_db = 0.0, double pitch = 1.0);
    void stop();
    bool is_playing() const { return _active; }
    void set_paused(bool on);
    bool is_paused() const { return _paused; }
    void set_volume_db(double db);
    double volume_db() const { return _db; }
    // The mixer's channel volume, 0..128 (for tests and meters).
    int mix_volume() const;
    // Frames of the sound as resampled for the current play.
    size_t playing_frames() const { return _frames; }
    const std::shared_ptr<Sound>& sound() const { return _sound; }

    Signal<> finished;

    // Called by Audio::poll once a frame.
    void _poll(int64_t now_ms);

private:
    void _build(const Sound& s, double pitch, double gain);

    int _channel;
    std::shared_ptr<Sound> _sound;
    std::vector<int16_t> _buf;
    Mix_Chunk* _chunk = nullptr;
    size_t _frames = 0;
    double _db = 0.0;
    bool _active = false;
    bool _paused = false;
    int64_t _silent_end_ms = 0;
    int64_t _paused_at_ms = 0;
};

}  // namespace vt
