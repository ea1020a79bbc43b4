/*
 * Holds a table of short synthesis recipes and writes them, together with the music, as Ogg files.
 * effect() looks up a name, gives its recipe an empty Synth of the stated length, and returns the
 * levelled samples. generate() walks the name lists, sends each result to OggWriter and counts
 * failures. The lists and the table are separate, so a new effect needs an entry in both: a listed
 * name without a recipe counts as a failure, and an unlisted recipe is not written.
 */
#include "sound_set.h"

#include <cstdio>
#include <functional>
#include <map>

#include "music.h"
#include "ogg_writer.h"
#include "synth.h"

namespace assetgen {

namespace {

using Recipe = std::function<void(Synth&)>;
// seconds sets the buffer length, and Synth::add cuts what runs past it, so it should cover the
// last voice's start plus length.
struct Effect {
    double seconds;
    Recipe make;
};

// Higher pitch means a deeper sound: it lengthens the noise hold and lowers the pulse's starting
// frequency. With pitch 5 the noise holds 7 samples and the pulse starts at 110 / 2 = 55 Hz. The
// hold is truncated, so 0 and 0.5 share a hold of 2 and differ in the pulse and the seed.
void explosion(Synth& s, double len, double pitch, uint32_t seed) {
    s.add(voice(Wave::Noise, 1, -1, 0, len, 0.9, 0.5, 0.002, 1.0, 0, 6, seed, int(2 + pitch)));
    s.add(voice(Wave::Pulse, 110 / (1 + pitch * 0.2), 40, 0, len * 0.6, 0.45, 0.5, 0.002, 1.0));
}
// An f_end of -1 keeps the pitch steady, as add() sweeps only toward a positive frequency.
void blip(Synth& s, double f, double f_end, double len, double duty = 0.5, double at = 0) {
    s.add(voice(Wave::Pulse, f, f_end, at, len, 0.5, duty, 0.002, 0.7));
}
// Notes start step seconds apart and overlap when len is longer than step. The total is (count -
// 1) * step + len: levelup has seven notes, so 6 * 0.08 + 0.2 = 0.68 s of its 0.8 s.
void arp(Synth& s, std::initializer_list<int> notes, double step, double len, double duty = 0.25, Wave w = Wave::Pulse) {
    int i = 0;
    for (int n : notes) s.add(voice(w, Synth::note(n), -1, i++ * step, len, 0.45, duty, 0.002, 0.7));
}

// Volumes set the balance between the voices of one effect, not its loudness, because finish()
// scales the mix to a fixed peak. A recipe that calls lowpass does so last, since the filter
// touches only what is already in the buffer.
const std::map<std::string, Effect>& recipes() {
    static const std::map<std::string, Effect> r = {
        {"bounce_wall", {0.08, [](Synth& s) { blip(s, 520, 260, 0.07, 0.5); }}},
        {"hit_1", {0.12, [](Synth& s) { explosion(s, 0.1, 0, 11); blip(s, 330, 180, 0.06, 0.25); }}},
        {"hit_2", {0.12, [](Synth& s) { explosion(s, 0.1, 0.5, 12); blip(s, 380, 200, 0.06, 0.25); }}},
        {"hit_3", {0.12, [](Synth& s) { explosion(s, 0.1, 1, 13); blip(s, 290, 150, 0.06, 0.25); }}},
        {"hit_4", {0.25, [](Synth& s) { explosion(s, 0.22, 2, 14); s.add(voice(Wave::Sine, 120, 40, 0, 0.2, 0.8)); }}},
        {"explosion_1", {0.3, [](Synth& s) { explosion(s, 0.28, 2, 21); }}},
        {"explosion_2", {0.4, [](Synth& s) { explosion(s, 0.38, 3, 22); }}},
        {"explosion_3", {0.5, [](Synth& s) { explosion(s, 0.46, 4, 23); s.add(voice(Wave::Sine, 90, 30, 0, 0.4, 0.8)); }}},
        {"explosion_big", {0.9, [](Synth& s) { explosion(s, 0.85, 5, 24); s.lowpass(0.5); }}},
        {"bump", {0.08, [](Synth& s) { s.add(voice(Wave::Triangle, 660, 990, 0, 0.07, 0.7, 0.5, 0.002, 0.6)); }}},
        {"laser_1", {0.22, [](Synth& s) { blip(s, 1400, 300, 0.2, 0.25); }}},
        {"laser_2", {0.3, [](Synth& s) { blip(s, 900, 1800, 0.12, 0.125); blip(s, 1800, 600, 0.15, 0.125, 0.12); }}},
        {"laser_3", {0.2, [](Synth& s) {
             // The last two values are vibrato: 5% either way, 30 times a second, on top of the
             // fall in pitch.
             s.add(voice(Wave::Saw, 2200, 400, 0, 0.18, 0.4, 0.5, 0.001, 0.8, 0.05, 30));
         }}},
        {"powerup_1", {0.35, [](Synth& s) { arp(s, {72, 76, 79, 84}, 0.06, 0.12); }}},
        {"powerup_2", {0.45, [](Synth& s) { arp(s, {67, 71, 74, 79, 83}, 0.06, 0.14, 0.125); }}},
        {"powerup_3", {0.5, [](Synth& s) {
             // Sweeps are geometric, so this one passes about 671 Hz halfway, not 900.
             s.add(voice(Wave::Pulse, 300, 1500, 0, 0.35, 0.45, 0.25, 0.002, 0.5));
             // For noise the two frequencies have no effect on the sound; the closing pair, seed
             // and hold, shapes it.
             s.add(voice(Wave::Noise, 1, -1, 0.05, 0.4, 0.25, 0.5, 0.01, 1.0, 0, 6, 31, 1));
         }}},
        {"powerup_4", {0.6, [](Synth& s) { arp(s, {60, 64, 67, 72, 76, 79}, 0.07, 0.2, 0.5, Wave::Triangle); }}},
        {"launch_1", {0.25, [](Synth& s) {
             s.add(voice(Wave::Noise, 1, -1, 0, 0.22, 0.4, 0.5, 0.01, 1.0, 0, 6, 41, 1));
             blip(s, 200, 900, 0.2, 0.5);
         }}},
        {"launch_2", {0.3, [](Synth& s) { blip(s, 160, 520, 0.26, 0.25); s.lowpass(0.6); }}},
        {"launch_3", {0.35, [](Synth& s) {
             s.add(voice(Wave::Noise, 1, -1, 0, 0.3, 0.5, 0.5, 0.005, 1.0, 0, 6, 43, 3));
             blip(s, 700, 140, 0.3, 0.5);
         }}},
        {"alarm", {0.7, [](Synth& s) { blip(s, 880, 660, 0.3, 0.5); blip(s, 660, 880, 0.3, 0.5, 0.33); }}},
        {"select", {0.06, [](Synth& s) { blip(s, 990, -1, 0.05, 0.25); }}},
        {"select_alt", {0.08, [](Synth& s) { blip(s, 740, -1, 0.03, 0.25); blip(s, 990, -1, 0.04, 0.25, 0.035); }}},
        {"confirm", {0.18, [](Synth& s) { blip(s, 660, -1, 0.06, 0.25); blip(s, 990, -1, 0.1, 0.25, 0.06); }}},
        {"cancel", {0.15, [](Synth& s) { blip(s, 520, -1, 0.06, 0.5); blip(s, 350, -1, 0.08, 0.5, 0.06); }}},
        {"cancel_alt", {0.2, [](Synth& s) { blip(s, 200, 120, 0.18, 0.5); }}},
        {"coin_1", {0.3, [](Synth& s) { blip(s, Synth::note(83), -1, 0.06, 0.5); blip(s, Synth::note(88), -1, 0.22, 0.5, 0.06); }}},
        {"levelup", {0.8, [](Synth& s) { arp(s, {60, 64, 67, 72, 67, 72, 76}, 0.08, 0.2); }}},
        {"land", {0.2, [](Synth& s) {
             s.add(voice(Wave::Sine, 180, 60, 0, 0.15, 0.8));
             s.add(voice(Wave::Noise, 1, -1, 0, 0.08, 0.3, 0.5, 0.001, 1.0, 0, 6, 51, 4));
         }}},
        {"hurt_1", {0.3, [](Synth& s) {
             blip(s, 400, 120, 0.25, 0.5);
             s.add(voice(Wave::Noise, 1, -1, 0, 0.1, 0.3, 0.5, 0.001, 1.0, 0, 6, 61, 3));
         }}},
        {"summon_reveal", {1.0, [](Synth& s) {
             // Starts are 0.09 s apart and notes last 0.35 s, so up to four ring together.
             arp(s, {72, 79, 84, 88, 91, 96}, 0.09, 0.35, 0.125);
             s.add(voice(Wave::Sine, 300, 1200, 0, 0.6, 0.3, 0.5, 0.05, 0.8));
         }}},
        {"fanfare_1", {0.9, [](Synth& s) { arp(s, {67, 67, 67, 72}, 0.1, 0.09); blip(s, Synth::note(76), -1, 0.45, 0.25, 0.4); }}},
        {"portal", {0.6, [](Synth& s) {
             s.add(voice(Wave::Sine, 300, 900, 0, 0.55, 0.6, 0.5, 0.02, 0.6, 0.08, 12));
         }}},
        {"open", {0.12, [](Synth& s) { blip(s, 440, 880, 0.1, 0.25); }}},
        {"splash", {0.4, [](Synth& s) {
             s.add(voice(Wave::Noise, 1, -1, 0, 0.38, 0.6, 0.5, 0.01, 1.0, 0, 6, 71, 1));
             // Has to follow the noise voice; before it, the filter would run over silence.
             s.lowpass(0.35);
         }}},
        {"pull_gold", {1.2, [](Synth& s) {
             arp(s, {76, 79, 83, 88, 91, 95, 100}, 0.07, 0.45, 0.125);
             // Enters at 0.45 s, just after the run's seventh note starts at 0.42 s, and ends at
             // 1.15 s of 1.2 s.
             s.add(voice(Wave::Triangle, Synth::note(64), -1, 0.45, 0.7, 0.5, 0.5, 0.01, 0.8));
         }}},
        {"pull_silver", {0.8, [](Synth& s) { arp(s, {72, 76, 79, 84}, 0.07, 0.35, 0.25); }}},
        {"cap_plain", {0.2, [](Synth& s) { blip(s, 300, 600, 0.08, 0.5); s.add(voice(Wave::Noise, 1, -1, 0.05, 0.1, 0.3)); }}},
        {"cap_bronze", {0.3, [](Synth& s) { blip(s, 400, 800, 0.08, 0.5); blip(s, Synth::note(72), -1, 0.18, 0.25, 0.08); }}},
        {"cap_silver", {0.4, [](Synth& s) { blip(s, 500, 1000, 0.08, 0.5); arp(s, {79, 84}, 0.1, 0.25, 0.25); }}},
        {"cap_gold", {0.7, [](Synth& s) { blip(s, 600, 1200, 0.08, 0.5); arp(s, {84, 88, 91, 96}, 0.08, 0.35, 0.125); }}},
    };
    return r;
}

}  // namespace

const std::vector<std::string>& SoundSet::effects_8bit() {
    static const std::vector<std::string> n = {
        "bounce_wall", "hit_1",     "hit_2",     "hit_3",       "hit_4",   "explosion_1", "bump",
        "explosion_big", "laser_1", "laser_2",   "laser_3",     "powerup_1", "powerup_2", "powerup_3",
        "launch_2",    "explosion_2", "alarm",   "select",      "confirm", "cancel",      "cancel_alt",
        "select_alt",  "coin_1",    "levelup",   "explosion_3", "land",    "launch_1",    "hurt_1",
        "summon_reveal", "fanfare_1", "portal",  "powerup_4",   "launch_3"};
    return n;
}

const std::vector<std::string>& SoundSet::effects_own() {
    static const std::vector<std::string> n = {"open",     "splash",     "pull_gold",  "pull_silver",
                                               "cap_plain", "cap_bronze", "cap_silver", "cap_gold"};
    return n;
}

// Unknown names give an empty vector, which generate() takes as a failure.
std::vector<float> SoundSet::effect(const std::string& name) {
    auto it = recipes().find(name);
    if (it == recipes().end()) return {};
    Synth s(it->second.seconds);
    it->second.make(s);
    return s.finish(0.8);
}

int SoundSet::generate(const std::string& out) {
    int failures = 0;
    // A failure is reported and counted but does not stop the run, so a single bad path leaves the
    // other files written. Passing Synth::RATE keeps the encoded speed equal to the rendered one.
    auto write = [&](const std::string& path, const std::vector<float>& pcm) {
        if (pcm.empty() || !OggWriter::write(path, pcm, Synth::RATE)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
            ++failures;
        }
    };
    for (const auto& n : effects_8bit()) write(out + "/sfx/8bit/" + n + ".ogg", effect(n));
    for (const auto& n : effects_own()) write(out + "/sfx/" + n + ".ogg", effect(n));
    for (const auto& n : Music::jingles()) write(out + "/music/" + n + ".ogg", Music::jingle(n));
    for (const auto& n : Music::tracks()) write(out + "/music/bgm/" + n + ".ogg", Music::track(n));
    // Zero means that every file was written.
    return failures;
}

}  // namespace assetgen
