/*
 * Loads tracks through SDL_mixer and drives its single music channel. Since the mixer has just
 * one, play() halts whatever runs before it starts the stream, and volume and pause act on that
 * channel, not on the stream. _active and _paused hold the player's own view, which _poll()
 * compares with the mixer to find the end of a non-looping track.
 */
#include "engine/audio/music_player.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace vt {

MusicStream::~MusicStream() {
    if (_music) {
        if (Audio::get().has_mixer()) Mix_HaltMusic();
        Mix_FreeMusic(_music);
    }
}

std::shared_ptr<MusicStream> MusicStream::load(const std::string& path) {
    if (!Audio::get().is_open()) return nullptr;
    std::string full = (!path.empty() && path[0] == '/') ? path : data_path(path);
    if (!file_exists(full)) return nullptr;
    Mix_Music* m = Mix_LoadMUS(full.c_str());
    if (!m) {
        log_error("music %s: %s", full.c_str(), Mix_GetError());
        return nullptr;
    }
    auto s = std::shared_ptr<MusicStream>(new MusicStream());
    s->_music = m;
    s->_path = full;
    return s;
}

int MusicPlayer::mix_volume() const {
    double lin = std::min(1.0, std::pow(10.0, _db / 20.0));
    return static_cast<int>(std::lround(lin * MIX_MAX_VOLUME));
}

void MusicPlayer::play() {
    stop();
    if (!_stream) return;
    _active = true;
    _paused = false;
    if (Audio::get().has_mixer()) {
        Mix_VolumeMusic(mix_volume());
        // A loop count of -1 repeats without end; 0 plays the track once.
        if (Mix_PlayMusic(_stream->music(), _loop ? -1 : 0) != 0) log_warn("music: %s", Mix_GetError());
    }
}

void MusicPlayer::stop() {
    _active = false;
    _paused = false;
    if (Audio::get().has_mixer()) Mix_HaltMusic();
}

void MusicPlayer::set_paused(bool on) {
    if (!_active || on == _paused) return;
    _paused = on;
    if (!Audio::get().has_mixer()) return;
    if (on) Mix_PauseMusic();
    else Mix_ResumeMusic();
}

void MusicPlayer::set_volume_db(double db) {
    _db = db;
    if (Audio::get().has_mixer()) Mix_VolumeMusic(mix_volume());
}

double MusicPlayer::position() const {
    if (!_active || !_stream || !Audio::get().has_mixer()) return 0.0;
    // SDL_mixer answers with a negative number when it cannot tell the position, which becomes 0
    // here.
    double p = Mix_GetMusicPosition(_stream->music());
    return p > 0 ? p : 0.0;
}

void MusicPlayer::_poll() {
    if (!_active || _paused || _loop) return;
    // Without a mixer nothing plays, so a non-looping track counts as ended at the first poll
    // after play().
    if (Audio::get().has_mixer() && Mix_PlayingMusic()) return;
    _active = false;
    finished.emit();
}

}  // namespace vt
