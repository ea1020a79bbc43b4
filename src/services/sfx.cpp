/*
 * Turns sound names into cached sounds and plays them on a fixed set of players that come from one
 * audio layer, either the engine's or a silent one. Effects take the pool's players in turn, while
 * jingles and the background track have a player each. Both meet in _jingle_running: a jingle
 * pauses the track and sets the flag, and whoever clears the flag decides whether the track
 * resumes. A sound may only be given to players of the layer that loaded it, so changing the layer
 * also empties the cache and rebuilds the players.
 */
#include "services/sfx.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/sound.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"

namespace vt {

namespace {

class SilentSound final : public Sfx::Sound {};

class SilentPlayer final : public Sfx::Player {
public:
    void play(std::shared_ptr<Sfx::Sound>, double, double, bool loop) override {
        // A looping track "plays" until stopped; anything else has ended at once.
        _playing = loop;
        _paused = false;
    }
    void stop() override { _playing = false; }
    void set_paused(bool p) override { _paused = p; }
    bool paused() const override { return _paused; }
    bool playing() const override { return _playing; }
    void set_volume_db(double) override {}

private:
    bool _playing = false;
    bool _paused = false;
};

class SilentAudio final : public Sfx::Audio {
public:
    std::shared_ptr<Sfx::Sound> load(const std::string& path, bool) override {
        return file_exists(path) ? std::make_shared<SilentSound>() : nullptr;
    }
    std::unique_ptr<Sfx::Player> make_player(Sfx::Role, int) override { return std::make_unique<SilentPlayer>(); }
};

// The engine's players. Effects and jingles are decoded sounds; background tracks stream.
struct DeviceSound final : Sfx::Sound {
    // DeviceAudio::load fills one of these two, chosen by its streamed flag; the other stays null.
    std::shared_ptr<::vt::Sound> sound;
    std::shared_ptr<MusicStream> music;
};

// Refers to a player owned by the engine's audio, so destroying the channel does not destroy that
// player.
class DeviceChannel final : public Sfx::Player {
public:
    explicit DeviceChannel(AudioPlayer& p) : _p(p) {}
    // The cast is unchecked and relies on the sound coming from DeviceAudio. The loop flag is
    // ignored here.
    void play(std::shared_ptr<Sfx::Sound> s, double db, double pitch, bool) override {
        _p.play(static_cast<DeviceSound&>(*s).sound, db, pitch);
    }
    void stop() override { _p.stop(); }
    void set_paused(bool on) override { _p.set_paused(on); }
    bool paused() const override { return _p.is_paused(); }
    bool playing() const override { return _p.is_playing(); }
    void set_volume_db(double db) override { _p.set_volume_db(db); }

private:
    AudioPlayer& _p;
};

class DeviceMusic final : public Sfx::Player {
public:
    explicit DeviceMusic(MusicPlayer& p) : _p(p) {}
    // Stream, loop and volume are set before the start, so the first moment already sounds right.
    // The pitch is ignored.
    void play(std::shared_ptr<Sfx::Sound> s, double db, double, bool loop) override {
        _p.set_stream(static_cast<DeviceSound&>(*s).music);
        _p.set_loop(loop);
        _p.set_volume_db(db);
        _p.play();
    }
    void stop() override { _p.stop(); }
    void set_paused(bool on) override { _p.set_paused(on); }
    bool paused() const override { return _p.is_paused(); }
    bool playing() const override { return _p.is_active(); }
    void set_volume_db(double db) override { _p.set_volume_db(db); }

private:
    MusicPlayer& _p;
};

class DeviceAudio final : public Sfx::Audio {
public:
    std::shared_ptr<Sfx::Sound> load(const std::string& path, bool streamed) override {
        auto s = std::make_shared<DeviceSound>();
        if (streamed)
            s->music = MusicStream::load(path);
        else
            s->sound = ::vt::Sound::load(path);
        // The test covers both pointers, so a failed load of either kind gives nullptr instead of
        // an empty DeviceSound.
        return s->music || s->sound ? s : nullptr;
    }
    std::unique_ptr<Sfx::Player> make_player(Sfx::Role role, int index) override {
        auto& audio = ::vt::Audio::get();
        switch (role) {
            case Sfx::Role::Effect: return std::make_unique<DeviceChannel>(audio.effect(index));
            case Sfx::Role::Jingle: return std::make_unique<DeviceChannel>(audio.jingle());
            case Sfx::Role::Music: break;
        }
        return std::make_unique<DeviceMusic>(audio.music());
    }
};

}  // namespace

std::unique_ptr<Sfx::Audio> Sfx::silent_audio() { return std::make_unique<SilentAudio>(); }

std::unique_ptr<Sfx::Audio> Sfx::device_audio() { return std::make_unique<DeviceAudio>(); }

Sfx::Sfx() : Node(NAME) {
    set_process_mode(ProcessMode::Always);
    _audio = ::vt::Audio::get().is_open() ? device_audio() : silent_audio();
    _make_players();
}

Sfx::~Sfx() = default;

void Sfx::_make_players() {
    for (int i = 0; i < POOL_SIZE; ++i) _players[static_cast<size_t>(i)] = _audio->make_player(Role::Effect, i);
    _music = _audio->make_player(Role::Jingle, 0);
    _bgm = _audio->make_player(Role::Music, 0);
    _next = 0;
}

// A null layer means the silent one. Clearing _jingle_running makes a jingle watch from before the
// change end without touching the new players.
void Sfx::set_audio(std::unique_ptr<Audio> audio) {
    _audio = audio ? std::move(audio) : silent_audio();
    _cache.clear();
    _make_players();
    _jingle_running = false;
}

// 1.0 gives 0 dB and 0.5 about -6 dB. Zero would give minus infinity, so the callers here keep v
// above it.
double Sfx::to_db(double v) { return 20.0 * std::log10(v); }

const char* Sfx::alias_of(std::string_view name) {
    for (const auto& a : ALIASES)
        if (name == a.name) return a.file;
    return nullptr;
}

// For example, "sfx" and "coin" try assets/sfx/8bit/coin_1.ogg first and fall back to
// assets/sfx/coin.ogg when that file is absent. Only the folder "music/bgm" is loaded as a stream.
std::shared_ptr<Sfx::Sound> Sfx::stream(std::string_view folder, std::string_view name) {
    std::string key = std::string(folder) + "/" + std::string(name);
    if (auto it = _cache.find(key); it != _cache.end()) return it->second;
    std::string path;
    if (folder == "sfx") {
        if (const char* file = alias_of(name)) {
            std::string eight = data_path(format(ALIAS_FILE, file));
            if (file_exists(eight)) path = eight;
        }
    }
    if (path.empty()) path = data_path(format(SOUND_FILE, std::string(folder), std::string(name)));
    std::shared_ptr<Sound> sound;
    if (file_exists(path)) {
        sound = _audio->load(path, folder == "music/bgm");
        if (!sound) log_warn("sfx: %s could not be read; it stays silent", path.c_str());
    } else {
        log_warn("sfx: no sound file %s; it stays silent", path.c_str());
    }
    // A null result is cached too, which keeps a missing file from being searched for and logged
    // on each call.
    _cache.emplace(std::move(key), sound);
    return sound;
}

void Sfx::play(std::string_view name, double volume, double pitch_var) {
    if (sfx_volume <= 0.0) return;
    int64_t now = clock().monotonic_ms();
    std::string key(name);
    // After a play at 1000 ms, a call at 1039 is dropped and one at 1040 passes. A dropped call
    // does not store its time, so steady repeats still sound instead of pushing the window
    // forward.
    if (auto it = _last_played.find(key); it != _last_played.end() && now - it->second < REPEAT_MS) return;
    _last_played[key] = now;
    auto sound = stream("sfx", name);
    if (!sound) return;
    Player& p = *_players[static_cast<size_t>(_next)];
    // The turn goes on without asking whether the player is free: the 13th effect cuts the first
    // if that still sounds.
    _next = (_next + 1) % POOL_SIZE;
    // Volume 1.0 with sfx_volume 0.8 gives about -1.9 dB. The limits correspond to -60 dB and
    // about +6 dB.
    double db = to_db(std::clamp(volume * sfx_volume, 0.001, 2.0));
    double pitch = 1.0 + global_rng().randf_range(-pitch_var, pitch_var);
    p.play(sound, db, pitch, false);
}

void Sfx::hit(bool heavy) {
    static constexpr const char* LIGHT[3] = {"hit1", "hit2", "hit3"};
    play(heavy ? "hit_heavy" : LIGHT[global_rng().below(3)], HIT_VOLUME);
}

// The name is taken by value because a coroutine can outlive the caller's string.
Task<void> Sfx::jingle(std::string name, bool as_sfx) {
    auto sound = stream("music", name);
    if (!sound) co_return;
    if (!music_enabled) {
        // This path goes straight to the pool, so the repeat limit of play() does not apply, and
        // the background track is left alone.
        if (as_sfx && sfx_volume > 0.0) {
            Player& p = *_players[static_cast<size_t>(_next)];
            _next = (_next + 1) % POOL_SIZE;
            p.play(sound, to_db(std::clamp(sfx_volume, 0.001, 2.0)), 1.0, false);
        }
        co_return;
    }
    _bgm->set_paused(true);
    _music->play(sound, to_db(std::max(music_volume, 0.0001)), 1.0, false);
    _jingle_running = true;
    // The watch runs on Sfx itself, so the track comes back even when the caller is gone.
    NodeRef<Sfx> self(this);
    // The reference is passed as a parameter, which the coroutine frame keeps; a capture would die
    // with the temporary lambda.
    spawn([](NodeRef<Sfx> self) -> Task<void> {
        while (self && self->_music->playing()) co_await next_frame();
        // The flag is already down when music was switched off, the layer was replaced or another
        // watch got here first; the track must then not be resumed again.
        if (!self || !self->_jingle_running) co_return;
        self->_jingle_running = false;
        self->_bgm->set_paused(false);
    }(self));
    while (self && self->_jingle_running && self->_music->playing()) co_await next_frame();
}

void Sfx::bgm(std::string_view name) {
    if (name == _bgm_name && _bgm->playing()) return;
    // Remembered before the checks below, so a track asked for while music is off starts once
    // music is switched on.
    _bgm_name = std::string(name);
    auto sound = stream("music/bgm", name);
    if (!sound) {
        _bgm->stop();
        return;
    }
    if (!music_enabled) return;
    // With music_volume 0.6 this is 0.7 * 0.6 = 0.42, about -7.5 dB. The floor of 0.0001 is -80
    // dB.
    _bgm->play(sound, to_db(std::max(BGM_SHARE * music_volume, 0.0001)), 1.0, true);
    _bgm->set_paused(false);
    // A track requested during a jingle is started but held, and the jingle's watch releases it.
    if (_jingle_running && _music->playing()) _bgm->set_paused(true);
}

// Also cuts a jingle that was played as an effect, since that runs on the pool.
void Sfx::stop_effects() {
    for (auto& p : _players) p->stop();
}

void Sfx::set_music_volume(double v) {
    // Stored first, because switching music on below calls bgm(), which reads it.
    music_volume = std::clamp(v, 0.0, 1.0);
    _bgm->set_volume_db(to_db(std::max(BGM_SHARE * music_volume, 0.0001)));
    _music->set_volume_db(to_db(std::max(music_volume, 0.0001)));
    bool enabled = music_volume > 0.001;
    if (enabled != music_enabled) set_music_enabled(enabled);
}

void Sfx::set_music_enabled(bool on) {
    music_enabled = on;
    if (!on) {
        _bgm->stop();
        _music->stop();
        // Keeps the jingle's watch from unpausing the stopped track. _bgm_name is kept for the
        // next switch on.
        _jingle_running = false;
        return;
    }
    if (!_bgm_name.empty()) {
        // Emptying the name gets past the early return in bgm(), which would otherwise skip a
        // track that is still playing.
        std::string name = std::exchange(_bgm_name, std::string());
        bgm(name);
    }
}

}  // namespace vt
