/*
 * Renders four short sound effects, each from nothing but numbers in the code. Each function
 * allocates a silent buffer of fixed length, mixes sweeps, notes or filtered noise into it, then
 * calls finish and fadeEdges. Gains inside a function only matter relative to each other, because
 * finish rescales the result. The fades come last and only reduce samples, so they cannot push the
 * peak back up. Random seeds are fixed, so the noise and scatter repeat from run to run.
 */
#include "Effects.h"

#include <array>
#include <cmath>

namespace synth {

namespace {

Buffer silence(double seconds) { return Buffer(static_cast<std::size_t>(seconds * kEffectRate), 0.0); }

}  // namespace

Buffer pelletDrop() {
    Buffer buf = silence(0.35);
    // Each bounce comes sooner, softer and a touch higher, like a small hard pellet settling.
    struct Bounce {
        double at, length, gain;
    };
    constexpr std::array<Bounce, 5> bounces{{
        {0.000, 0.075, 1.00},
        {0.110, 0.062, 0.66},
        {0.190, 0.050, 0.44},
        {0.250, 0.040, 0.28},
        {0.292, 0.032, 0.17},
    }};
    for (std::size_t i = 0; i < bounces.size(); ++i) {
        const Bounce& b = bounces[i];
        // Both ends of the sweep rise by 9 % of the first bounce per step: the fifth has lift 1.36
        // and runs from about 571 to 1700 Hz.
        const double lift = 1.0 + 0.09 * static_cast<double>(i);
        addSweep(buf, kEffectRate, b.at, b.length, 420.0 * lift, 1250.0 * lift, b.gain, 0.03, 0.25);
        // A short low tap marks the moment of impact.
        addSweep(buf, kEffectRate, b.at, 0.018, 260.0, 150.0, 0.35 * b.gain, 0.006, 0.0);
    }
    finish(buf, 0.85);
    fadeEdges(buf, kEffectRate, 0.0005, 0.004);
    return buf;
}

Buffer crunch() {
    Buffer buf = silence(0.30);
    Rng rng(0x5eedc0ffee);
    struct Bite {
        double at, length, centre, gain;
    };
    constexpr std::array<Bite, 5> bites{{
        {0.000, 0.055, 2100.0, 1.00},
        {0.068, 0.045, 3000.0, 0.80},
        {0.122, 0.050, 1600.0, 0.90},
        {0.185, 0.040, 2600.0, 0.65},
        {0.236, 0.045, 1900.0, 0.45},
    }};
    for (const Bite& b : bites) {
        // The filters are built anew for each bite, so no ringing carries over from the one
        // before.
        Biquad body = Biquad::bandPass(kEffectRate, b.centre, 1.4);
        Biquad crisp = Biquad::highPass(kEffectRate, 4500.0, 0.7);
        const auto first = static_cast<std::size_t>(b.at * kEffectRate);
        const auto length = static_cast<std::size_t>(b.length * kEffectRate);
        // A crunch is many tiny cracks: the noise level jumps every grain instead of flowing smoothly.
        const std::size_t grain = kEffectRate / 700;
        double grainGain = 1.0;
        for (std::size_t i = 0; i < length && first + i < buf.size(); ++i) {
            if (i % grain == 0) grainGain = rng.range(0.25, 1.0);
            const double t = static_cast<double>(i) / kEffectRate;
            double env = std::min(1.0, t / 0.0015) * std::exp(-t / 0.014);
            const double tail = b.length - 0.008;
            if (t > tail) env *= 0.5 + 0.5 * std::cos(kPi * (t - tail) / 0.008);
            // One draw feeds both filters. Grain gains come from the same generator, so changing
            // the grain size or a bite's length alters the noise in everything after it.
            const double n = rng.uniform();
            buf[first + i] += b.gain * env * grainGain * (1.6 * body.process(n) + 0.35 * crisp.process(n));
        }
        addSweep(buf, kEffectRate, b.at, 0.025, 180.0, 90.0, 0.18 * b.gain, 0.008, 0.0);
    }
    finish(buf, 0.85);
    fadeEdges(buf, kEffectRate, 0.0005, 0.004);
    return buf;
}

Buffer happyChirp() {
    Buffer buf = silence(0.40);
    Voice chirp;
    chirp.partials = {{1.0, 1.0, 0.0}, {2.0, 0.12, 0.08}, {3.0, -0.08, 0.0}, {5.0, 0.02, 0.0}};
    chirp.attack = 0.012;
    chirp.decay = 0.12;
    chirp.sustain = 0.75;
    chirp.release = 0.025;
    chirp.vibratoRate = 11.0;
    chirp.vibratoDepth = 0.018;
    chirp.glideFrom = 0.82;
    chirp.glideTime = 0.045;
    addNote(buf, kEffectRate, chirp, 0.000, 0.105, midiToHz(84), 0.8);  // C6
    // The first note is already in the buffer, so these changes affect only the second. Its
    // release ends at 0.135 + 0.23 + 0.025 = 0.39 s, just inside the buffer.
    chirp.glideFrom = 0.88;
    chirp.vibratoDelay = 0.05;
    addNote(buf, kEffectRate, chirp, 0.135, 0.23, midiToHz(91), 1.0);  // G6
    finish(buf, 0.8);
    fadeEdges(buf, kEffectRate, 0.0005, 0.004);
    return buf;
}

Buffer sparkle() {
    Buffer buf = silence(0.80);
    Voice bell;
    // Inharmonic partials that fade faster than the fundamental are what make a tone ring like a bell.
    bell.partials = {{1.0, 1.0, 0.0}, {2.0, 0.25, 0.18}, {2.76, 0.35, 0.12}, {5.4, 0.15, 0.05}};
    bell.attack = 0.002;
    bell.decay = 0.17;
    bell.sustain = 0.0;
    bell.release = 0.06;
    constexpr std::array<int, 5> notes{88, 91, 96, 100, 103};  // E6 G6 C7 E7 G7 climbing
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const double at = 0.055 * static_cast<double>(i);
        const double gain = 1.0 - 0.12 * static_cast<double>(i);
        // Later notes are shorter, so all five stop together at 0.72 s and their releases end at
        // 0.78 s.
        addNote(buf, kEffectRate, bell, at, 0.72 - at, midiToHz(notes[i]), gain);
    }
    Voice twinkle = bell;
    twinkle.partials = {{1.0, 1.0, 0.0}};
    twinkle.decay = 0.04;
    Rng rng(0xa11ce);
    for (int i = 0; i < 9; ++i) {
        // The latest start is just under 0.64 s, so a twinkle with its 0.08 s and release ends
        // before 0.78 s.
        const double at = 0.18 + 0.055 * i + rng.range(0.0, 0.02);
        addNote(buf, kEffectRate, twinkle, at, 0.08, rng.range(6000.0, 9500.0), 0.22 * (1.0 - i / 10.0));
    }
    // Reverb goes in before finish, so the level is set on the mix including the tail. The
    // buffer's end cuts that tail off, hence the longer fade-out below.
    addReverb(buf, kEffectRate, 0.25, 0.6);
    finish(buf, 0.8);
    fadeEdges(buf, kEffectRate, 0.0005, 0.03);
    return buf;
}

}  // namespace synth
