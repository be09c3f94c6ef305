#include "Music.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <vector>

namespace synth {

namespace {

constexpr int kRest = -1;

struct Step {
    int note;  // MIDI number or kRest
    double beats;
};

using Chord = std::array<int, 3>;

// Places notes on a beat grid. Whatever rings past the loop's end (releases, reverb) is folded onto
// its start, which is how it sounds once the loop repeats, so the loop point has neither a gap nor a click.
class Arranger {
public:
    Arranger(double bpm, int beatsPerBar, int bars)
        : beatSeconds(60.0 / bpm), beatsPerBar(beatsPerBar), bars(bars),
          loopSamples(static_cast<std::size_t>(std::lround(bars * beatsPerBar * beatSeconds * kMusicRate))),
          buf(loopSamples + static_cast<std::size_t>(kTailSeconds * kMusicRate), 0.0) {}

    int totalBeats() const { return bars * beatsPerBar; }
    int bar() const { return beatsPerBar; }

    void play(const Voice& v, double beat, double beats, int note, double amp) {
        if (note == kRest) return;
        assert(beat < totalBeats());
        addNote(buf, kMusicRate, v, beat * beatSeconds, beats * beatSeconds, midiToHz(note), amp);
    }

    // Notes are held a little short of their full length so that repeated pitches stay distinct.
    void melody(const Voice& v, const std::vector<Step>& steps, double amp, double legato) {
        double beat = 0.0;
        for (const Step& s : steps) {
            play(v, beat, s.beats * legato, s.note, amp);
            beat += s.beats;
        }
        assert(std::abs(beat - totalBeats()) < 1e-9);
        (void)beat;
    }

    Buffer take(double reverbWet, double room, double peak) {
        addReverb(buf, kMusicRate, reverbWet, room);
        for (std::size_t i = loopSamples; i < buf.size(); ++i) buf[(i - loopSamples) % loopSamples] += buf[i];
        buf.resize(loopSamples);
        finish(buf, peak);
        return std::move(buf);
    }

private:
    // Long enough for the longest release and for the reverb to fall below one part in a million.
    static constexpr double kTailSeconds = 3.0;
    double beatSeconds;
    int beatsPerBar;
    int bars;
    std::size_t loopSamples;
    Buffer buf;
};

Voice flute() {
    Voice v;
    v.partials = {{1.0, 1.0, 0.0}, {2.0, 0.22, 0.0}, {3.0, 0.07, 0.0}};
    v.attack = 0.05;
    v.decay = 0.5;
    v.sustain = 0.7;
    v.release = 0.2;
    v.vibratoRate = 5.0;
    v.vibratoDepth = 0.004;
    v.vibratoDelay = 0.3;
    return v;
}

Voice pluckedTriangle() {
    Voice v;
    v.partials = trianglePartials(5);
    v.attack = 0.006;
    v.decay = 0.35;
    v.sustain = 0.0;
    v.release = 0.08;
    return v;
}

Voice softBass() {
    Voice v;
    v.partials = {{1.0, 1.0, 0.0}, {2.0, 0.25, 0.3}};
    v.attack = 0.02;
    v.decay = 0.6;
    v.sustain = 0.45;
    v.release = 0.15;
    return v;
}

Voice marimba() {
    Voice v;
    v.partials = {{1.0, 1.0, 0.0}, {3.9, 0.22, 0.035}, {9.2, 0.05, 0.015}};
    v.attack = 0.004;
    v.decay = 0.22;
    v.sustain = 0.0;
    v.release = 0.06;
    return v;
}

Voice musicBox() {
    Voice v;
    v.partials = {{1.0, 1.0, 0.0}, {2.0, 0.3, 0.5}, {3.0, 0.1, 0.25}, {5.04, 0.06, 0.12}};
    v.attack = 0.003;
    v.decay = 0.9;
    v.sustain = 0.0;
    v.release = 0.25;
    return v;
}

Voice pad() {
    Voice v;
    v.partials = {{1.0, 1.0, 0.0}, {2.0, 0.12, 0.0}, {3.0, 0.05, 0.0}};
    v.attack = 0.45;
    v.decay = 1.2;
    v.sustain = 0.75;
    v.release = 0.7;
    v.detune = 0.003;
    return v;
}

}  // namespace

Buffer daytimeTune() {
    // C major, 90 bpm, 8 bars of 4: an easy stroll.
    Arranger a(90.0, 4, 8);
    const std::vector<Step> tune{
        {76, 1}, {79, 1}, {84, 1.5}, {83, 0.5},  // C
        {81, 2}, {76, 1}, {72, 1},               // Am
        {77, 1}, {81, 1}, {84, 1}, {81, 1},      // F
        {79, 3}, {kRest, 1},                     // G
        {76, 1}, {79, 1}, {84, 1}, {88, 1},      // C
        {86, 1.5}, {84, 0.5}, {81, 2},           // Am
        {77, 1}, {81, 1}, {79, 1}, {74, 1},      // F G
        {72, 2}, {kRest, 2},                     // C
    };
    a.melody(flute(), tune, 0.5, 0.92);

    const std::array<Chord, 8> chords{{{48, 55, 64}, {45, 52, 60}, {41, 48, 57}, {43, 50, 59},
                                       {48, 55, 64}, {45, 52, 60}, {41, 48, 57}, {48, 55, 64}}};
    const Voice arp = pluckedTriangle();
    const Voice bass = softBass();
    for (int bar = 0; bar < 8; ++bar) {
        const double b0 = bar * a.bar();
        Chord c = chords[static_cast<std::size_t>(bar)];
        if (bar == 6) {
            // The seventh bar turns from F to G halfway, leading home.
            for (int half = 0; half < 2; ++half) {
                const Chord h = half == 0 ? Chord{41, 48, 57} : Chord{43, 50, 59};
                const double hb = b0 + 2 * half;
                a.play(arp, hb, 0.5, h[1], 0.16);
                a.play(arp, hb + 0.5, 0.5, h[2], 0.14);
                a.play(arp, hb + 1.0, 0.5, h[1] + 12, 0.13);
                a.play(arp, hb + 1.5, 0.5, h[2], 0.14);
                a.play(bass, hb, 1.8, h[0] - 12, 0.32);
            }
            continue;
        }
        // Broken chord in eighths: fifth, third, octave, third.
        const std::array<int, 8> pattern{c[1], c[2], c[1] + 12, c[2], c[1], c[2], c[1] + 12, c[2]};
        for (int e = 0; e < 8; ++e) {
            a.play(arp, b0 + 0.5 * e, 0.5, pattern[static_cast<std::size_t>(e)], e % 4 == 0 ? 0.16 : 0.13);
        }
        a.play(bass, b0, 1.8, c[0] - 12, 0.32);
        a.play(bass, b0 + 2, 1.8, c[0] - 5, 0.26);
    }
    return a.take(0.22, 0.72, 0.6);
}

Buffer playfulTune() {
    // G major, 120 bpm, 8 bars of 4: hopping marimba over a bouncing bass.
    Arranger a(120.0, 4, 8);
    const std::vector<Step> tune{
        {74, 0.5}, {79, 0.5}, {83, 0.5}, {79, 0.5}, {81, 0.5}, {79, 0.5}, {74, 1},  // G
        {76, 0.5}, {79, 0.5}, {76, 0.5}, {72, 0.5}, {76, 1}, {79, 1},               // C
        {78, 0.5}, {81, 0.5}, {86, 0.5}, {81, 0.5}, {78, 0.5}, {76, 0.5}, {74, 1},  // D
        {71, 0.5}, {74, 0.5}, {79, 1}, {kRest, 1}, {74, 0.5}, {74, 0.5},            // G
        {76, 0.5}, {79, 0.5}, {83, 1}, {81, 0.5}, {79, 0.5}, {76, 1},               // Em
        {72, 0.5}, {76, 0.5}, {79, 0.5}, {76, 0.5}, {81, 1}, {79, 1},               // C
        {78, 0.5}, {79, 0.5}, {81, 0.5}, {83, 0.5}, {81, 0.5}, {78, 0.5}, {74, 1},  // D
        {79, 1}, {74, 0.5}, {71, 0.5}, {67, 1}, {kRest, 1},                         // G
    };
    a.melody(marimba(), tune, 0.55, 0.9);

    const std::array<Chord, 8> chords{{{43, 59, 62}, {48, 60, 64}, {50, 57, 62}, {43, 59, 62},
                                       {40, 59, 64}, {48, 60, 64}, {50, 57, 66}, {43, 59, 62}}};
    Voice stab = pluckedTriangle();
    stab.decay = 0.12;
    Voice bass = softBass();
    bass.sustain = 0.2;
    bass.decay = 0.25;
    for (int bar = 0; bar < 8; ++bar) {
        const double b0 = bar * a.bar();
        const Chord& c = chords[static_cast<std::size_t>(bar)];
        // Root and octave on the beats, chord stabs on the off-beats, right through the loop point.
        for (int beat = 0; beat < 4; ++beat) {
            a.play(bass, b0 + beat, 0.45, c[0] - 12 + (beat % 2 == 1 ? 12 : 0), 0.3);
            a.play(stab, b0 + beat + 0.5, 0.3, c[1], 0.1);
            a.play(stab, b0 + beat + 0.5, 0.3, c[2], 0.09);
        }
    }
    return a.take(0.16, 0.65, 0.6);
}

Buffer lullaby() {
    // F major, 70 bpm, 8 bars of 3: a music box rocking over a slow pad.
    Arranger a(70.0, 3, 8);
    const std::vector<Step> tune{
        {72, 2}, {69, 1},              // F
        {74, 2}, {70, 1},              // Bb
        {72, 1}, {69, 1}, {65, 1},     // F
        {67, 2}, {kRest, 1},           // C
        {69, 1}, {74, 1}, {77, 1},     // Dm
        {74, 1.5}, {72, 0.5}, {70, 1}, // Bb
        {70, 1.5}, {69, 0.5}, {67, 1}, // C
        {65, 2}, {kRest, 1},           // F
    };
    a.melody(musicBox(), tune, 0.5, 1.0);
    // The tune an octave up, quieter, gives the box its glassy shimmer.
    std::vector<Step> shimmer = tune;
    for (Step& s : shimmer) {
        if (s.note != kRest) s.note += 12;
    }
    a.melody(musicBox(), shimmer, 0.1, 1.0);

    const std::array<Chord, 8> chords{{{53, 57, 60}, {46, 53, 62}, {53, 57, 60}, {48, 55, 64},
                                       {50, 57, 65}, {46, 53, 62}, {48, 55, 64}, {53, 57, 60}}};
    const Voice soft = pad();
    Voice bass = softBass();
    bass.attack = 0.06;
    Voice rock = pluckedTriangle();
    rock.decay = 0.5;
    for (int bar = 0; bar < 8; ++bar) {
        const double b0 = bar * a.bar();
        const Chord& c = chords[static_cast<std::size_t>(bar)];
        for (int n : c) a.play(soft, b0, 2.7, n, 0.07);
        a.play(bass, b0, 2.5, c[0] - 12, 0.22);
        // A soft rocking figure on beats two and three, like a cradle.
        a.play(rock, b0 + 1, 0.9, c[1] + 12, 0.07);
        a.play(rock, b0 + 2, 0.9, c[2] + 12, 0.06);
    }
    return a.take(0.28, 0.78, 0.55);
}

}  // namespace synth
