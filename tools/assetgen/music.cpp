/*
 * Builds each piece as a list of timed voices and lets Synth render them. A track looks up its
 * Style, draws a sixteen-step motif from a seeded generator, then walks the bars placing bass,
 * lead and the optional arpeggio and drums over that bar's chord. Chords and melody are scale
 * degrees, which scale_note turns into midi notes. Jingles skip the table and place fixed notes by
 * hand. Synth::finish rescales the mix at the end, so volumes here matter only relative to one
 * another.
 */
#include "music.h"

#include <cmath>
#include <cstdint>
#include <map>

#include "synth.h"

namespace assetgen {

namespace {

// Filled by position in styles(), so the order of the fields is part of the table.
struct Style {
    double bpm;
    int root;              // midi note of the key's tonic (bass octave)
    bool minor;
    std::vector<int> chords;  // scale degrees 0..6, one per bar
    int bars;
    uint32_t seed;
    double lead_rest;      // chance of a rest per eighth
    bool arp, drums, half_time;
    double lead_duty;
};

const std::map<std::string, Style>& styles() {
    static const std::map<std::string, Style> s = {
        {"title", {104, 45, false, {0, 4, 5, 3}, 16, 11, 0.3, false, true, true, 0.25}},
        {"battle", {148, 45, true, {0, 5, 3, 4}, 16, 23, 0.15, true, true, false, 0.25}},
        {"boss", {164, 40, true, {0, 0, 5, 4}, 16, 37, 0.12, true, true, false, 0.125}},
        {"victory", {120, 48, false, {0, 3, 4, 0}, 8, 41, 0.25, true, true, false, 0.5}},
        {"summon", {96, 50, false, {0, 5, 3, 4}, 16, 53, 0.35, true, false, true, 0.25}},
    };
    return s;
}

// Degrees outside 0..6 move by whole octaves, rounded down so that d stays a valid index. In minor
// on root 45, degree 9 gives octave 1 and d 2, so 45 + 12 + 3 = 60; degree -1 gives octave -1 and
// d 6.
int scale_note(int root, bool minor, int degree) {
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11}, minr[7] = {0, 2, 3, 5, 7, 8, 10};
    int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    int d = degree - oct * 7;
    return root + oct * 12 + (minor ? minr : major)[d];
}

// A xorshift generator: a zero state would stay zero for good, so seeds must be nonzero.
struct Rng {
    uint32_t s;
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    double real() { return double(next() % 10000) / 10000.0; }
};

void drum(Synth& syn, double t, int kind, double vol) {
    if (kind == 0) syn.add(voice(Wave::Sine, 150, 45, t, 0.16, vol, 0.5, 0.001, 1.0));
    else if (kind == 1) syn.add(voice(Wave::Noise, 1, -1, t, 0.12, vol * 0.55, 0.5, 0.001, 1.0, 0, 6, 77, 2));
    else syn.add(voice(Wave::Noise, 1, -1, t, 0.035, vol * 0.22, 0.5, 0.001, 1.0, 0, 6, 91, 1));
}

}  // namespace

const std::vector<std::string>& Music::tracks() {
    static const std::vector<std::string> t = {"title", "battle", "boss", "victory", "summon"};
    return t;
}
const std::vector<std::string>& Music::jingles() {
    static const std::vector<std::string> j = {"victory_fanfare", "boss_alarm", "defeat"};
    return j;
}

// A name without a Style makes at() throw std::out_of_range, so tracks() and styles() must agree.
std::vector<float> Music::track(const std::string& name) {
    const Style& st = styles().at(name);
    double beat = 60.0 / st.bpm, bar = beat * 4, eighth = beat / 2;
    Synth syn(bar * st.bars);
    Rng rng{st.seed};
    // The motif: two bars of eighths as offsets from the chord, reused with small changes.
    std::vector<int> motif(16);
    int step = 2;
    for (auto& m : motif) {
        // A random walk of -2..2 per eighth, held to 0..7. It moves on through rests too, and the
        // order of the two draws decides the melody a seed gives.
        step += int(rng.next() % 5) - 2;
        step = std::max(0, std::min(7, step));
        m = rng.real() < st.lead_rest ? -100 : step;
    }
    for (int b = 0; b < st.bars; ++b) {
        double t0 = b * bar;
        int degree = st.chords[size_t(b) % st.chords.size()];
        int root = scale_note(st.root, st.minor, degree);
        // Bass
        for (int e = 0; e < 8; ++e) {
            if (st.half_time && e % 2) continue;
            // The seventh eighth takes the chord's fifth, four degrees up, to lead into the next
            // bar.
            int n = (e == 6 ? scale_note(st.root, st.minor, degree + 4) : root);
            syn.add({Wave::Triangle, Synth::note(n), -1, t0 + e * eighth, eighth * (st.half_time ? 1.9 : 0.9), 0.42,
                     0.5, 0.004, 0.5});
        }
        // Lead: the motif over this bar's chord; every fourth bar plays a variation.
        for (int e = 0; e < 8; ++e) {
            int m = motif[size_t((b % 2) * 8 + e)];
            // Rests must leave before the variation: (-100 + 2) % 8 is -2, which would sound as a
            // note.
            if (m < -50) continue;
            // The modulo wraps high steps to the bottom: 5 becomes 7, but 6 becomes 0.
            if (b % 4 == 3 && e >= 4) m = (m + 2) % 8;
            int n = scale_note(st.root + 24, st.minor, degree + m);
            // A note rings into a following rest. Testing e first keeps the lookahead inside the
            // bar; in odd bars e = 7 would otherwise read motif[16].
            double len = eighth * ((e + 1 < 8 && motif[size_t((b % 2) * 8 + e + 1)] < -50) ? 1.8 : 0.85);
            syn.add(voice(Wave::Pulse, Synth::note(n), -1, t0 + e * eighth, len, 0.2, st.lead_duty, 0.004, 0.6, 0.004, 5.5));
        }
        // Arpeggio
        if (st.arp)
            for (int s16 = 0; s16 < 16; ++s16) {
                static const int arp[4] = {0, 2, 4, 7};
                int n = scale_note(st.root + 12, st.minor, degree + arp[s16 % 4]);
                syn.add(voice(Wave::Pulse, Synth::note(n), -1, t0 + s16 * beat / 4, beat / 4 * 0.8, 0.07, 0.125, 0.002, 0.8));
            }
        if (st.drums)
            for (int e = 0; e < 8; ++e) {
                double t = t0 + e * eighth;
                if (e == 0 || e == 4 || (name == "boss" && e == 3)) drum(syn, t, 0, 0.6);
                if (e == 2 || e == 6) drum(syn, t, 1, 0.6);
                drum(syn, t, 2, 0.6);
            }
    }
    // No tail fade, because a dip in level would be heard at each loop.
    return syn.finish(0.7, false);
}

// Names other than the two tested here get the defeat phrase.
std::vector<float> Music::jingle(const std::string& name) {
    if (name == "victory_fanfare") {
        Synth syn(2.6);
        const int notes[] = {60, 64, 67, 72, 67, 72, 76};
        const double at[] = {0, 0.12, 0.24, 0.36, 0.6, 0.72, 0.9};
        for (int i = 0; i < 7; ++i) {
            double len = i == 6 ? 1.5 : 0.2;
            syn.add(voice(Wave::Pulse, Synth::note(notes[i]), -1, at[i], len, 0.3, 0.25, 0.004, 0.7, i == 6 ? 0.006 : 0, 6));
            syn.add(voice(Wave::Triangle, Synth::note(notes[i] - 24), -1, at[i], len, 0.4, 0.5, 0.004, 0.7));
        }
        for (int n : {72, 76, 79}) syn.add(voice(Wave::Pulse, Synth::note(n), -1, 0.9, 1.5, 0.1, 0.125, 0.004, 0.8));
        return syn.finish(0.75);
    }
    if (name == "boss_alarm") {
        Synth syn(2.2);
        for (int i = 0; i < 4; ++i) {
            syn.add(voice(Wave::Pulse, 880, 660, i * 0.5, 0.24, 0.3, 0.5, 0.004, 0.3));
            syn.add(voice(Wave::Pulse, 660, 880, i * 0.5 + 0.25, 0.24, 0.3, 0.5, 0.004, 0.3));
        }
        syn.add(voice(Wave::Noise, 1, -1, 0, 2.0, 0.12, 0.5, 0.2, 0.6, 0, 6, 5, 6));
        return syn.finish(0.75);
    }
    // defeat: a slow falling minor line
    Synth syn(3.0);
    const int notes[] = {69, 67, 65, 64, 57};
    // The last note starts at 4 * 0.38 = 1.52 s and ends at 2.92 s, inside the 3 s buffer.
    for (int i = 0; i < 5; ++i) {
        double len = i == 4 ? 1.4 : 0.36;
        syn.add(voice(Wave::Pulse, Synth::note(notes[i]), -1, i * 0.38, len, 0.28, 0.5, 0.01, 0.8, 0.004, 4));
        syn.add(voice(Wave::Triangle, Synth::note(notes[i] - 24), -1, i * 0.38, len, 0.35, 0.5, 0.01, 0.8));
    }
    return syn.finish(0.7);
}

}  // namespace assetgen
