// MusicPlayer: the one background music stream, played from its file as it goes (OGG) and
// looping unless told otherwise. Pausing keeps the place and resuming goes on from it (a jingle
// pauses the track while it plays). The volume is in decibels. `finished` fires on the main thread
// when a non-looping track ends by itself. MusicStream is a loaded track.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/signal.h"

typedef struct _Mix_Music Mix_Music;

namespace vt {

class MusicStream {
public:
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;
    // Relative paths are in the packaged data folder; nullptr when missing or unreadable.
    static std::shared_ptr<MusicStream> load(const std::string& path);
    const std::string& path() const { return _path; }
    Mix_Music* music() const { return _music; }

private:
    MusicStream() = default;
    Mix_Music* _music = nullptr;
    std::string _path;
};

class MusicPlayer {
public:
    void set_stream(std::shared_ptr<MusicStream> s) { _stream = std::move(s); }
    const std::shared_ptr<MusicStream>& stream() const { return _stream; }
    void set_loop(bool on) { _loop = on; }
    // Starts the stream from its beginning.
    void play();
    void stop();
    bool is_playing() const { return _active && !_paused; }
    bool is_active() const { return _active; }
    void set_paused(bool on);
    bool is_paused() const { return _paused; }
    void set_volume_db(double db);
    double volume_db() const { return _db; }
    int mix_volume() const;
    // Seconds into the track (0 when unknown).
    double position() const;

    Signal<> finished;
    void _poll();

private:
    std::shared_ptr<MusicStream> _stream;
    bool _loop = true;
    bool _active = false;
    bool _paused = false;
    double _db = 0.0;
};

}  // namespace vt
