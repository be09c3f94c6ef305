#pragma once

#include <cstdint>
#include <vector>

namespace synth {

constexpr double kPi = 3.14159265358979323846;
using Buffer = std::vector<double>;

double midiToHz(double midi);

// xorshift64*: the same sequence on every compiler, unlike the <random> distributions.
class Rng {
public:
    explicit Rng(std::uint64_t seed);
    double uniform();  // in [-1, 1)
    double range(double lo, double hi);

private:
    std::uint64_t state;
};

class Biquad {
public:
    static Biquad lowPass(int sampleRate, double freq, double q);
    static Biquad highPass(int sampleRate, double freq, double q);
    static Biquad bandPass(int sampleRate, double freq, double q);
    double process(double x);

private:
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;
};

struct Partial {
    double ratio = 1.0;
    double gain = 1.0;
    double decay = 0.0;  // extra exponential time constant in seconds; 0 keeps it steady
};

// One pitched instrument: additive partials under an attack / decay-to-sustain / release envelope.
struct Voice {
    std::vector<Partial> partials{{1.0, 1.0, 0.0}};
    double attack = 0.01;
    double decay = 0.3;  // time constant towards the sustain level
    double sustain = 0.7;
    double release = 0.1;
    double vibratoRate = 0.0;
    double vibratoDepth = 0.0;  // fraction of the frequency
    double vibratoDelay = 0.0;
    double glideFrom = 1.0;  // frequency ratio at the note's start, reached 1 after glideTime
    double glideTime = 0.0;
    double detune = 0.0;  // a second copy this fraction sharp, for a soft chorus
};

std::vector<Partial> trianglePartials(int count);

// Adds one note; its release runs past `duration`.
void addNote(Buffer& buf, int sampleRate, const Voice& voice, double start, double duration, double freq,
             double amp);

// An exponential pitch sweep with a fast attack and an exponential decay, for blips.
void addSweep(Buffer& buf, int sampleRate, double start, double duration, double f0, double f1, double amp,
              double decay, double triangleMix);

// A small Schroeder reverb, mixed in place.
void addReverb(Buffer& buf, int sampleRate, double wet, double roomFeedback);

// Raised-cosine fades so the first and last samples sit at zero.
void fadeEdges(Buffer& buf, int sampleRate, double fadeIn, double fadeOut);

// Normalises, saturates the loudest peaks gently instead of clipping them, and scales to `peak`.
void finish(Buffer& buf, double peak);

}  // namespace synth
