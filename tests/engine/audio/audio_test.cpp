/*
 * Plays a short generated tone through the shared Audio service and checks what its players
 * report. The fixture opens the device before each test and closes it afterwards, so the tests
 * share one service but no running player. End notices are delivered by poll(), so a test that
 * waits for one has to keep calling it, which is what wait_for does.
 */
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/scene/scene_tree.h"

namespace vt {
namespace {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so no test runs against a device that did
        // not open.
        ASSERT_TRUE(Audio::get().open()) << "the dummy driver always opens";
        tone = Sound::from_samples(std::vector<int16_t>(2205, 8000), 44100);  // 50 ms
        ASSERT_TRUE(tone);
    }
    // Closing stops every player too; a device left open would make later sound services play on it.
    void TearDown() override { Audio::get().close(); }
    // Polls until pred holds or a second passes.
    template <class P>
    bool wait_for(P pred) {
        // 200 rounds of 5 ms make up the second. Polling comes before pred, so a notice delivered
        // in this round is seen without another sleep.
        for (int i = 0; i < 200; ++i) {
            Audio::get().poll();
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    SceneTree tree;
    std::shared_ptr<Sound> tone;
};

TEST_F(AudioTest, PlaysAndNotifiesTheEndOnThisThread) {
    AudioPlayer& p = Audio::get().effect(0);
    int done = 0;
    std::thread::id where;
    p.finished.connect(tree.root(), [&] {
        ++done;
        where = std::this_thread::get_id();
    });
    p.play(tone);
    EXPECT_TRUE(p.is_playing());
    EXPECT_EQ(done, 0);
    ASSERT_TRUE(wait_for([&] { return done == 1; }));
    EXPECT_EQ(where, std::this_thread::get_id());
    EXPECT_FALSE(p.is_playing());
}

TEST_F(AudioTest, StoppedOrReplacedSoundsSendNoNotice) {
    AudioPlayer& p = Audio::get().effect(1);
    int done = 0;
    p.finished.connect(tree.root(), [&] { ++done; });
    p.play(tone);
    p.stop();
    p.play(tone);
    // Of the three play calls the first is stopped and the second is replaced, so just the third
    // runs out and done must end at 1.
    p.play(tone);  // cuts the previous one off
    ASSERT_TRUE(wait_for([&] { return done > 0; }));
    // The wait above ends at the first notice. A surplus one would need more time and another poll
    // to show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    Audio::get().poll();
    EXPECT_EQ(done, 1);
}

TEST_F(AudioTest, PitchResamplesAndVolumeIsInDecibels) {
    struct Case {
        double pitch;
        size_t frames;
    };
    size_t base = tone->frames();
    for (Case c : {Case{1.0, base}, Case{2.0, base / 2}, Case{0.5, base * 2}}) {
        Audio::get().effect(2).play(tone, 0.0, c.pitch);
        // Pitch 2 halves the length and pitch 0.5 doubles it. The tolerance of one frame allows
        // for rounding, as when base is odd.
        EXPECT_NEAR(static_cast<double>(Audio::get().effect(2).playing_frames()), static_cast<double>(c.frames), 1.0) << c.pitch;
    }
    AudioPlayer& p = Audio::get().effect(3);
    p.play(tone, Audio::linear_to_db(0.5));
    // The mixer scale ends at 128, so a gain of 0.5 gives 64.
    EXPECT_EQ(p.mix_volume(), 64);
    p.set_volume_db(0.0);
    EXPECT_EQ(p.mix_volume(), 128);
    p.set_volume_db(Audio::linear_to_db(0.001));
    EXPECT_LE(p.mix_volume(), 1);
    EXPECT_DOUBLE_EQ(Audio::linear_to_db(1.0), 0.0);
    EXPECT_NEAR(Audio::linear_to_db(0.6), -4.437, 1e-3);
}

TEST_F(AudioTest, GainAboveFullScalesTheSamples) {
    AudioPlayer& p = Audio::get().effect(4);
    p.play(tone, Audio::linear_to_db(2.0));
    // A gain of 2 would need 256 on the mixer scale, so mix_volume stays at its top.
    EXPECT_EQ(p.mix_volume(), 128);
    ASSERT_TRUE(wait_for([&] { return !p.is_playing(); }));
}

TEST_F(AudioTest, PausedJingleKeepsItsPlace) {
    AudioPlayer& j = Audio::get().jingle();
    int done = 0;
    j.finished.connect(tree.root(), [&] { ++done; });
    j.play(tone);
    j.set_paused(true);
    // More than twice the length of the tone, so an unpaused jingle would have ended by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    Audio::get().poll();
    EXPECT_EQ(done, 0) << "paused: it does not run out";
    EXPECT_TRUE(j.is_playing());
    j.set_paused(false);
    ASSERT_TRUE(wait_for([&] { return done == 1; }));
}

TEST_F(AudioTest, MissingFilesGiveNothingAndPlayersStaySilent) {
    EXPECT_EQ(Sound::load("assets/sfx/none-such.ogg"), nullptr);
    EXPECT_EQ(MusicStream::load("assets/music/bgm/none-such.ogg"), nullptr);
    AudioPlayer& p = Audio::get().effect(5);
    p.play(nullptr);
    EXPECT_FALSE(p.is_playing());
    MusicPlayer& m = Audio::get().music();
    m.set_stream(nullptr);
    m.play();
    EXPECT_FALSE(m.is_playing());
}

}  // namespace
}  // namespace vt
