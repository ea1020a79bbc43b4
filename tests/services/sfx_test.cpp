/*
 * Checks which sounds Sfx starts, on which player and at what volume. FakeAudio hands Sfx fake
 * sounds and players that only note the calls they get, so a test reads the outcome from their
 * fields. Time comes from a FakeClock that the tests advance by hand, and jingles run as tasks
 * that move on when the scene tree steps. Two further tests use no fixture: one runs Sfx with no
 * audio set, the other plays built sounds on the engine's own players and skips when it can't.
 */
#include "services/sfx.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/scene/scene_tree.h"

namespace vt {
namespace {

// Records what the players were told; a played sound lasts until finish() unless it loops.
struct FakeSound : Sfx::Sound {
    // Carries the file path from load to the player, where the tests compare it.
    std::string path;
};
struct FakePlayer : Sfx::Player {
    std::string path;
    // Both play and set_volume_db write db, so it shows the latest volume whichever way it came.
    double db = 0, pitch = 0;
    bool loop = false, is_playing = false, is_paused = false;
    int plays = 0;
    void play(std::shared_ptr<Sfx::Sound> s, double volume_db, double p, bool l) override {
        // The cast holds because FakeAudio::load makes the sounds these players are given.
        path = static_cast<FakeSound&>(*s).path;
        db = volume_db;
        pitch = p;
        loop = l;
        is_playing = true;
        is_paused = false;
        // Counting starts lets a test tell a resumed track (same count) from a restarted one (one
        // more).
        ++plays;
    }
    void stop() override { is_playing = false; }
    void set_paused(bool p) override { is_paused = p; }
    bool paused() const override { return is_paused; }
    bool playing() const override { return is_playing; }
    void set_volume_db(double v) override { db = v; }
};
// load succeeds for any path, even one with no file behind it. A test about a missing sound
// therefore watches whether load was called at all.
struct FakeAudio : Sfx::Audio {
    int loads = 0;
    std::shared_ptr<Sfx::Sound> load(const std::string& path, bool) override {
        ++loads;
        auto s = std::make_shared<FakeSound>();
        s->path = path;
        return s;
    }
    std::unique_ptr<Sfx::Player> make_player(Sfx::Role, int) override { return std::make_unique<FakePlayer>(); }
};

class SfxTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_clock(&clock);
        old_dir = data_dir();
        folder = user_path("sfx_data");
        // What is absent matters too: "confirm" and "open" have no file in the 8bit folder, and
        // "splash" has none anywhere.
        for (const char* f : {"assets/sfx/8bit/coin_1.ogg", "assets/sfx/8bit/hit_1.ogg", "assets/sfx/8bit/hit_2.ogg",
                              "assets/sfx/8bit/hit_3.ogg", "assets/sfx/8bit/hit_4.ogg", "assets/sfx/open.ogg",
                              "assets/sfx/confirm.ogg", "assets/music/victory_fanfare.ogg",
                              "assets/music/bgm/title.ogg", "assets/music/bgm/battle.ogg"}) {
            make_dirs(parent_dir(folder + "/" + f));
            write_file_atomic(folder + "/" + f, "ogg");
        }
        set_data_dir(folder);
        auto a = std::make_unique<FakeAudio>();
        // The raw pointer is taken before the move, because sfx owns the audio afterwards.
        audio = a.get();
        sfx = tree.root()->make_child<Sfx>();
        sfx->set_audio(std::move(a));
    }
    void TearDown() override {
        set_data_dir(old_dir);
        // The global clock must stop pointing at the fixture's member before that member is
        // destroyed.
        set_clock(nullptr);
    }
    FakePlayer& pool(int i) { return static_cast<FakePlayer&>(sfx->pool_player(i)); }
    FakePlayer& bgm() { return static_cast<FakePlayer&>(sfx->bgm_player()); }
    FakePlayer& jingle() { return static_cast<FakePlayer&>(sfx->jingle_player()); }
    // Sums the effect pool only; the music and jingle players are not part of it.
    int total_plays() {
        int n = 0;
        for (int i = 0; i < Sfx::POOL_SIZE; ++i) n += pool(i).plays;
        return n;
    }

    FakeClock clock;
    SceneTree tree;
    Sfx* sfx = nullptr;
    FakeAudio* audio = nullptr;
    std::string old_dir, folder;
};

TEST_F(SfxTest, OneNameSoundsAtMostOnceIn40Milliseconds) {
    // The edge belongs to the allowed side: after 39 ms the second call is dropped, after exactly
    // 40 ms it plays.
    struct Case {
        double gap_s;
        int plays;
    } cases[] = {{0.010, 1}, {0.039, 1}, {0.040, 2}, {0.050, 2}};
    for (const auto& c : cases) {
        int before = total_plays();
        sfx->play("coin");
        clock.advance(c.gap_s);
        sfx->play("coin");
        EXPECT_EQ(total_plays() - before, c.plays) << c.gap_s;
        // A full second clears the last sound's hold, so each case starts fresh.
        clock.advance(1.0);
    }
    // Other names are not held back.
    int before = total_plays();
    sfx->play("hit1");
    sfx->play("hit2");
    EXPECT_EQ(total_plays() - before, 2);
}

TEST_F(SfxTest, VolumeInDecibelsAndPitchWithinItsRange) {
    sfx->sfx_volume = 0.5;
    for (int i = 0; i < 40; ++i) {
        // 0.1 s is longer than the 40 ms hold, so no round is dropped and each one checks a new
        // pitch.
        clock.advance(0.1);
        sfx->play("coin", 0.8, 0.08);
        // next_player() is the slot the next sound will take, so the sound just played sits one
        // before it. Adding POOL_SIZE - 1 before the modulo avoids a negative index: with 12
        // players, next 0 gives 11.
        FakePlayer& p = pool((sfx->next_player() + Sfx::POOL_SIZE - 1) % Sfx::POOL_SIZE);
        // The two volumes multiply before the conversion: 0.5 * 0.8 = 0.4, about -7.96 dB. The
        // pitch may stray from 1 by 0.08 either way.
        EXPECT_NEAR(p.db, 20.0 * std::log10(0.4), 1e-9);
        EXPECT_GE(p.pitch, 0.92);
        EXPECT_LE(p.pitch, 1.08);
    }
    clock.advance(0.1);
    sfx->play("coin", 0.0);  // clamped to 0.001: -60 dB
    EXPECT_NEAR(pool((sfx->next_player() + 11) % 12).db, -60.0, 1e-9);
    EXPECT_NEAR(Sfx::to_db(1.0), 0.0, 1e-12);
}

TEST_F(SfxTest, AliasesUseThe8BitSetElseTheirOwnFileAndMissesAreLookedUpOnce) {
    sfx->play("coin");
    EXPECT_EQ(pool(0).path, folder + "/assets/sfx/8bit/coin_1.ogg");
    sfx->play("confirm");  // alias file absent: its own name
    EXPECT_EQ(pool(1).path, folder + "/assets/sfx/confirm.ogg");
    int loads = audio->loads;
    sfx->play("splash");
    clock.advance(1.0);
    sfx->play("splash");
    EXPECT_EQ(audio->loads, loads);  // missing: never loaded, and no player used
    EXPECT_EQ(sfx->next_player(), 2);
}

TEST_F(SfxTest, ThePoolIsUsedInTurnAndSilenceRecordsNothing) {
    const char* names[] = {"coin", "hit1", "hit2", "hit3", "hit_heavy", "open", "confirm"};
    // Seven names at 50 ms steps bring a name back after 350 ms, so none is held back. Thirteen
    // sounds on twelve players wrap round to player 0 once.
    for (int i = 0; i < 13; ++i) {
        clock.advance(0.05);
        sfx->play(names[i % 7]);
    }
    EXPECT_EQ(pool(0).plays, 2);  // the thirteenth reused the first player
    EXPECT_EQ(sfx->next_player(), 1);

    sfx->sfx_volume = 0.0;
    clock.advance(1.0);
    sfx->play("coin");
    EXPECT_EQ(sfx->next_player(), 1);
    sfx->sfx_volume = 0.8;
    // The clock has not moved since the silent call. Had that call been noted as a play, the 40 ms
    // rule would drop this one.
    sfx->play("coin");  // nothing was recorded while silent
    EXPECT_EQ(sfx->next_player(), 2);
}

TEST_F(SfxTest, BackgroundTracksSwitchButNeverRestartThemselves) {
    sfx->bgm("title");
    EXPECT_EQ(bgm().plays, 1);
    EXPECT_TRUE(bgm().loop);
    // The default music volume 0.6 is scaled by a fixed 0.7: 0.42, about -7.5 dB.
    EXPECT_NEAR(bgm().db, 20 * std::log10(0.7 * 0.6), 1e-9);
    sfx->bgm("title");
    EXPECT_EQ(bgm().plays, 1);
    sfx->bgm("battle");
    EXPECT_EQ(bgm().plays, 2);
    EXPECT_EQ(bgm().path, folder + "/assets/music/bgm/battle.ogg");
    // A name without a file still ends the current track.
    sfx->bgm("nothing");
    EXPECT_FALSE(bgm().playing());
}

TEST_F(SfxTest, MusicVolumeZeroStopsAndRaisingItRestartsTheTrack) {
    sfx->bgm("title");
    sfx->set_music_volume(0.0);
    EXPECT_FALSE(sfx->music_enabled);
    EXPECT_FALSE(bgm().playing());
    // The track's name has to outlive the silence, since nobody calls bgm again here. The new
    // level is 0.5 * 0.7 = 0.35.
    sfx->set_music_volume(0.5);
    EXPECT_TRUE(sfx->music_enabled);
    EXPECT_TRUE(bgm().playing());
    EXPECT_EQ(bgm().plays, 2);  // from its beginning
    EXPECT_NEAR(bgm().db, 20 * std::log10(0.35), 1e-9);
}

TEST_F(SfxTest, AJinglePausesTheTrackAndResumesItWhenItEnds) {
    sfx->bgm("title");
    bool done = false;
    // The lambda takes its pointers as parameters because those are copied into the coroutine.
    // Captures would live in the temporary lambda, which is gone once this statement ends while
    // the task still waits.
    tree.root()->spawn([](Sfx* s, bool* d) -> Task<void> {
        co_await s->jingle("victory_fanfare");
        *d = true;
    }(sfx, &done));
    // The tree has not stepped yet: spawn itself runs the task up to its first wait.
    EXPECT_TRUE(bgm().paused());
    EXPECT_TRUE(jingle().playing());
    tree.set_paused(true);  // jingles go on while paused
    tree.step(0.1);
    EXPECT_FALSE(done);
    // Plays the end of the jingle by hand, as nothing in the fake ends a sound by itself. The
    // steps after it let the waiting task notice and go on.
    jingle().is_playing = false;
    tree.step(0.1);
    tree.step(0.1);
    EXPECT_TRUE(done);
    EXPECT_FALSE(bgm().paused());
    EXPECT_EQ(bgm().plays, 1);  // resumed, not restarted
}

TEST_F(SfxTest, AJingleWithMusicOffSoundsOnlyAsAnEffect) {
    sfx->set_music_enabled(false);
    tree.root()->spawn(sfx->jingle("victory_fanfare"));
    EXPECT_EQ(jingle().plays, 0);
    EXPECT_EQ(total_plays(), 0);
    // The second argument asks for the sound as an effect when music is off. It then uses the pool
    // at the default effect volume, 0.8, and at normal pitch.
    tree.root()->spawn(sfx->jingle("victory_fanfare", true));
    EXPECT_EQ(total_plays(), 1);
    EXPECT_NEAR(pool(0).db, 20 * std::log10(0.8), 1e-9);
    EXPECT_DOUBLE_EQ(pool(0).pitch, 1.0);
}

TEST(SfxSilent, EveryCallWorksWithoutADevice) {
    SceneTree tree;
    // No set_audio call follows, so each call below has to cope without any player.
    auto* sfx = tree.root()->make_child<Sfx>();
    sfx->play("coin");
    sfx->hit(true);
    sfx->bgm("title");
    tree.root()->spawn(sfx->jingle("victory_fanfare", true));
    sfx->stop_effects();
    tree.step(0.1);
    EXPECT_FALSE(sfx->jingle_playing());
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// The generated sounds of the build folder on the engine's audio (SDL's dummy device in CI).
TEST(SfxDevice, PlaysTheGeneratedSoundsOnTheEnginePlayers) {
    std::string old = data_dir();
    set_data_dir(VANTARO_BUILD_DIR);
    // The device is opened only if the sounds exist. The data folder is put back before the skip,
    // because GTEST_SKIP returns from the test at once.
    if (!file_exists(data_path("assets/sfx/8bit/coin_1.ogg")) || !Audio::get().open()) {
        set_data_dir(old);
        GTEST_SKIP() << "no generated sounds or no audio device";
    }
    {
        // The inner scope destroys the tree, and Sfx with it, before Audio is closed below.
        SceneTree tree;
        auto* sfx = tree.root()->make_child<Sfx>();
        sfx->set_audio(Sfx::device_audio());
        sfx->play("coin");
        EXPECT_TRUE(Audio::get().effect(0).is_playing());
        EXPECT_NEAR(Audio::get().effect(0).volume_db(), 20 * std::log10(0.8), 1e-9);
        sfx->bgm("title");
        EXPECT_TRUE(Audio::get().music().is_active());
        tree.root()->spawn(sfx->jingle("victory_fanfare"));
        EXPECT_TRUE(Audio::get().jingle().is_playing());
        EXPECT_TRUE(Audio::get().music().is_paused());
        // The track is only paused at this point, under the jingle. Turning music off must end it
        // altogether, or it could come back when the jingle finishes.
        sfx->set_music_enabled(false);
        EXPECT_FALSE(Audio::get().music().is_active());
        sfx->stop_effects();
        EXPECT_FALSE(Audio::get().effect(0).is_playing());
    }
    Audio::get().close();
    set_data_dir(old);
}

}  // namespace
}  // namespace vt
