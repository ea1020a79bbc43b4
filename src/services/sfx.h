// Sfx: the sound singleton ("Sfx"). Effects play by logical name ("coin", "confirm", "blast") on a
// pool of 12 players used in turn; one looping background track plays on its own player; jingles
// (short music pieces) play on a third and pause the background track while they last. A fixed
// alias table maps most effect names to files of the 8-bit set; other names load a file of their
// own. Sounds load on first use and stay cached by folder and name (a missing file is looked up
// once and stays silent, logged). Volumes come from the save document's settings
// (SaveGame::_apply_settings) and the settings screen's sliders. Sfx runs while the tree is paused,
// so paused dialogs still click and chime.
//
// Playback goes through Sfx::Audio, the seam to the audio layer: the engine's audio when it is open
// (the game opens it before the singletons start), else silent (every call works, nothing
// sounds); tests install a recording fake.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/scene/node.h"
#include "engine/scene/task.h"

namespace vt {

class Sfx : public Node {
public:
    static constexpr const char* NAME = "Sfx";
    static constexpr int POOL_SIZE = 12;
    // One name sounds at most once in this many milliseconds (monotonic clock).
    static constexpr int64_t REPEAT_MS = 40;
    static constexpr const char* ALIAS_FILE = "assets/sfx/8bit/%s.ogg";
    static constexpr const char* SOUND_FILE = "assets/%s/%s.ogg";
    static constexpr double BGM_SHARE = 0.7;
    static constexpr double HIT_VOLUME = 0.7;

    struct Alias {
        const char* name;
        const char* file;
    };
    static constexpr std::array<Alias, 33> ALIASES = {{
        {"wall", "bounce_wall"},      {"hit1", "hit_1"},           {"hit2", "hit_2"},
        {"hit3", "hit_3"},            {"hit_heavy", "hit_4"},      {"crit", "explosion_1"},
        {"bump", "bump"},             {"blast", "explosion_big"},  {"laser", "laser_1"},
        {"homing", "laser_2"},        {"zap", "laser_3"},          {"heal", "powerup_1"},
        {"ss_ready", "powerup_2"},    {"ss_fire", "powerup_3"},    {"enemy_attack", "launch_2"},
        {"enemy_die", "explosion_2"}, {"warning", "alarm"},        {"click", "select"},
        {"confirm", "confirm"},       {"back", "cancel"},          {"error", "cancel_alt"},
        {"select", "select_alt"},     {"coin", "coin_1"},          {"levelup", "levelup"},
        {"slam", "explosion_3"},      {"shield", "land"},          {"launch", "launch_1"},
        {"hurt", "hurt_1"},           {"summon", "summon_reveal"}, {"fanfare", "fanfare_1"},
        {"portal", "portal"},         {"leader", "powerup_4"},     {"repel", "launch_3"},
    }};
    // The jingle of a lost battle.
    static constexpr const char* DEFEAT_JINGLE = "defeat";

    // A loaded sound (what the audio layer made of a file).
    class Sound {
    public:
        virtual ~Sound() = default;
    };
    // One player: plays one sound at a time.
    class Player {
    public:
        virtual ~Player() = default;
        // Starts the sound from its beginning (cutting what played), at a volume in dB and a pitch.
        virtual void play(std::shared_ptr<Sound> sound, double volume_db, double pitch, bool loop) = 0;
        virtual void stop() = 0;
        // Paused keeps the place; unpausing goes on from there.
        virtual void set_paused(bool paused) = 0;
        virtual bool paused() const = 0;
        // Has a sound that has not ended (paused counts as playing).
        virtual bool playing() const = 0;
        virtual void set_volume_db(double volume_db) = 0;
    };
    // Which of the fixed players: an effect of the pool, the jingle player, the background track.
    enum class Role { Effect, Jingle, Music };
    // The audio layer.
    class Audio {
    public:
        virtual ~Audio() = default;
        // The sound in a file (a full path), or nullptr when it cannot be read; streamed for
        // background tracks.
        virtual std::shared_ptr<Sound> load(const std::string& path, bool streamed) = 0;
        // The player of a role (index: the pool's place, for effects).
        virtual std::unique_ptr<Player> make_player(Role role, int index) = 0;
    };
    // No device: sounds "load" when their file exists, players end at once.
    static std::unique_ptr<Audio> silent_audio();
    // The engine's audio (engine/audio): its 12 effect players, jingle player and music stream.
    static std::unique_ptr<Audio> device_audio();

    Sfx();
    ~Sfx() override;

    // Effect volume 0 to 1 (0 silences effects); written directly by the settings.
    double sfx_volume = 0.8;
    double music_volume = 0.6;
    bool music_enabled = true;

    // Replaces the audio layer (the players are made anew; the cache is emptied).
    void set_audio(std::unique_ptr<Audio> audio);
    Audio& audio() { return *_audio; }

    // An effect by name at volume (times sfx_volume), pitch 1 +- pitch_var.
    void play(std::string_view name, double volume = 1.0, double pitch_var = 0.08);
    // "hit_heavy", or one of "hit1", "hit2", "hit3" at random; volume 0.7.
    void hit(bool heavy = false);
    // A short music piece over the paused background track; ends when it has played. With music
    // off it is silent, unless as_sfx plays it once as an effect.
    Task<void> jingle(std::string name, bool as_sfx = false);
    // A looping background track ("title", "battle", "boss", "victory", "summon"); asking again for
    // the track that plays does not restart it; a name without a file stops the music.
    void bgm(std::string_view name);
    // Stops every effect player.
    void stop_effects();
    // Clamps to 0..1; music counts as enabled above 0.001 and follows that.
    void set_music_volume(double v);
    // Off stops the music; on starts the remembered track again from its beginning.
    void set_music_enabled(bool on);

    // The linear volume v in dB: 20 log10(v).
    static double to_db(double v);
    // The alias's file name, or nullptr for a name without one.
    static const char* alias_of(std::string_view name);
    // The cached stream of folder/name (loaded on the first ask), nullptr when missing.
    std::shared_ptr<Sound> stream(std::string_view folder, std::string_view name);

    // For tests and the developer menu.
    int next_player() const { return _next; }
    Player& pool_player(int i) { return *_players[static_cast<size_t>(i)]; }
    Player& jingle_player() { return *_music; }
    Player& bgm_player() { return *_bgm; }
    const std::string& bgm_name() const { return _bgm_name; }
    bool jingle_playing() const { return _jingle_running; }

private:
    void _make_players();

    std::unique_ptr<Audio> _audio;
    std::array<std::unique_ptr<Player>, POOL_SIZE> _players;
    int _next = 0;
    std::unique_ptr<Player> _music;
    std::unique_ptr<Player> _bgm;
    std::string _bgm_name;
    bool _jingle_running = false;
    std::unordered_map<std::string, std::shared_ptr<Sound>> _cache;
    std::unordered_map<std::string, int64_t> _last_played;
};

}  // namespace vt
