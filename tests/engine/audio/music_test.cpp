/*
 * Writes small WAV files, streams them through the shared MusicPlayer and checks pausing, looping
 * and end notices. Each test loads a track, connects to finished, sets the stream and the loop
 * flag, and then plays. Timing is real: sleeps let the music run, and poll() delivers the notice
 * on the test's thread.
 */
#include "engine/audio/music_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/core/files.h"
#include "engine/scene/scene_tree.h"

namespace vt {
namespace {

// A mono 16-bit WAV file of seconds of a quiet square wave.
std::string write_wav(const std::string& path, double seconds) {
    const int rate = 22050;
    int n = static_cast<int>(rate * seconds);
    std::string d;
    // WAV fields are little-endian, so both helpers push the low byte first whatever the byte
    // order of the machine.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) d.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        d.push_back(static_cast<char>(v & 0xff));
        d.push_back(static_cast<char>(v >> 8));
    };
    d += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus 2 bytes
    // per sample.
    u32(36 + n * 2);
    d += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second: one channel of 2-byte samples.
    u32(rate * 2);
    u16(2);
    u16(16);
    d += "data";
    u32(n * 2);
    // The sign flips every 50 samples, so a period is 100 samples, about 220 Hz at this rate.
    for (int i = 0; i < n; ++i) u16(static_cast<uint16_t>((i / 50) % 2 ? 3000 : -3000));
    write_file_atomic(path, d);
    return path;
}

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Audio::get().open()); }
    void TearDown() override { Audio::get().close(); }  // stops the music and leaves no device open
    SceneTree tree;
};

TEST_F(MusicTest, PausesAtItsPlaceAndNotifiesTheEndOfAOneOffTrack) {
    std::string dir = std::getenv("XDG_DATA_HOME");
    auto track = MusicStream::load(write_wav(dir + "/track.wav", 0.3));
    ASSERT_TRUE(track);
    MusicPlayer& m = Audio::get().music();
    int done = 0;
    m.finished.connect(tree.root(), [&] { ++done; });
    m.set_stream(track);
    m.set_loop(false);
    m.set_volume_db(Audio::linear_to_db(0.42));
    // 0.42 of the full 128 is 53.76, which rounds to 54.
    EXPECT_EQ(m.mix_volume(), 54);
    m.play();
    EXPECT_TRUE(m.is_playing());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    m.set_paused(true);
    double at = m.position();
    // About 200 ms of the 0.3 s track are left, so a pause of 400 ms would outlast it if it were
    // still running.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    Audio::get().poll();
    EXPECT_EQ(done, 0) << "a paused track does not run out";
    EXPECT_NEAR(m.position(), at, 0.05) << "and keeps its place";
    m.set_paused(false);
    // Waits up to a second, and stops early once the notice has come.
    for (int i = 0; i < 200 && done == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Audio::get().poll();
    }
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(m.is_playing());
}

TEST_F(MusicTest, LoopingTrackKeepsPlayingAndStopSendsNoNotice) {
    std::string dir = std::getenv("XDG_DATA_HOME");
    auto track = MusicStream::load(write_wav(dir + "/loop.wav", 0.05));
    ASSERT_TRUE(track);
    MusicPlayer& m = Audio::get().music();
    int done = 0;
    m.finished.connect(tree.root(), [&] { ++done; });
    m.set_stream(track);
    m.set_loop(true);
    m.play();
    // Four times the length of the track, so it can still be playing just because it started over.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Audio::get().poll();
    EXPECT_TRUE(m.is_playing());
    m.stop();
    // A notice queued by stop() would be delivered here.
    Audio::get().poll();
    EXPECT_EQ(done, 0);
}

}  // namespace
}  // namespace vt
