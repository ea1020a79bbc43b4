// Audio: the audio device and the game's fixed set of players: 12 effect players (the pool, used
// in turn by the sound service), one reserved jingle player and the background MusicPlayer. open()
// takes the system's device or, when there is none, SDL's silent dummy device; if even that fails
// everything still works without sound (players keep time, finished notices still come). poll()
// runs once a frame on the main thread and delivers the finished notices.
#pragma once

#include <array>
#include <memory>

#include "engine/audio/audio_player.h"
#include "engine/audio/music_player.h"

namespace vt {

class Audio {
public:
    static constexpr int EFFECT_PLAYERS = 12;
    static constexpr int JINGLE_CHANNEL = 0;

    static Audio& get();

    // Opens the device (idempotent); false when running without any.
    bool open();
    void close();
    bool is_open() const { return _open; }
    // Whether sound goes to a device (real or the silent dummy); false: timekeeping only.
    bool has_mixer() const { return _open; }
    const char* driver() const;
    int rate() const { return _rate; }
    int channels_per_frame() const { return _channels; }

    AudioPlayer& effect(int i) { return *_effects[static_cast<size_t>(i % EFFECT_PLAYERS)]; }
    AudioPlayer& jingle() { return *_jingle; }
    MusicPlayer& music() { return _music; }
    // Stops every effect player.
    void stop_effects();

    void poll();

    // dB for a linear volume: 20 log10(v); -80 dB for silence.
    static double linear_to_db(double v);

private:
    Audio();
    bool _open = false;
    bool _owns_subsystem = false;
    int _rate = 44100;
    int _channels = 2;
    std::array<std::unique_ptr<AudioPlayer>, EFFECT_PLAYERS> _effects;
    std::unique_ptr<AudioPlayer> _jingle;
    MusicPlayer _music;
};

}  // namespace vt
