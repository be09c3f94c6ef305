/*
 * Builds sounds as vectors of double samples and shapes them in place. addNote and addSweep add to
 * a buffer the caller has already sized and drop samples outside it, so sounds may overlap.
 * addReverb, fadeEdges and finish then work on the whole buffer, so they belong after the mixing.
 * The random generator, the filters and the delay lines carry state from call to call, so their
 * output depends on call order.
 */
#include "Dsp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace synth {

double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Shifts and xors keep a zero state at zero, so a zero seed is swapped for a nonzero constant.
Rng::Rng(std::uint64_t seed) : state(seed ? seed : 0x9e3779b97f4a7c15ull) {}

double Rng::uniform() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    const std::uint64_t r = state * 0x2545f4914f6cdd1dull;
    // The top 53 bits fit a double exactly; divided by 2^52 they span [0, 2), and subtracting 1
    // centres that on zero.
    return static_cast<double>(r >> 11) / static_cast<double>(1ull << 52) - 1.0;
}

double Rng::range(double lo, double hi) { return lo + (uniform() + 1.0) * 0.5 * (hi - lo); }

namespace {

struct Coefs {
    double w, cw, alpha;
};

Coefs coefs(int sampleRate, double freq, double q) {
    const double w = 2.0 * kPi * freq / sampleRate;
    return {w, std::cos(w), std::sin(w) / (2.0 * q)};
}

}  // namespace

Biquad Biquad::lowPass(int sampleRate, double freq, double q) {
    const auto c = coefs(sampleRate, freq, q);
    const double a0 = 1 + c.alpha;
    Biquad f;
    f.b0 = (1 - c.cw) / 2 / a0;
    f.b1 = (1 - c.cw) / a0;
    f.b2 = f.b0;
    f.a1 = -2 * c.cw / a0;
    f.a2 = (1 - c.alpha) / a0;
    return f;
}

Biquad Biquad::highPass(int sampleRate, double freq, double q) {
    const auto c = coefs(sampleRate, freq, q);
    const double a0 = 1 + c.alpha;
    Biquad f;
    f.b0 = (1 + c.cw) / 2 / a0;
    f.b1 = -(1 + c.cw) / a0;
    f.b2 = f.b0;
    f.a1 = -2 * c.cw / a0;
    f.a2 = (1 - c.alpha) / a0;
    return f;
}

Biquad Biquad::bandPass(int sampleRate, double freq, double q) {
    const auto c = coefs(sampleRate, freq, q);
    const double a0 = 1 + c.alpha;
    Biquad f;
    // Gain peaks at 1 at freq whatever q is; q only sets the width.
    f.b0 = c.alpha / a0;
    f.b1 = 0;
    f.b2 = -c.alpha / a0;
    f.a1 = -2 * c.cw / a0;
    f.a2 = (1 - c.alpha) / a0;
    return f;
}

double Biquad::process(double x) {
    // Transposed direct form II: stable enough for the short, modest filters used here.
    const double y = b0 * x + z1;
    // z1 takes the old z2, so it must be updated first.
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
}

std::vector<Partial> trianglePartials(int count) {
    std::vector<Partial> out;
    for (int i = 0; i < count; ++i) {
        const int n = 2 * i + 1;
        const double sign = (i % 2 == 0) ? 1.0 : -1.0;
        out.push_back({static_cast<double>(n), sign / (n * n), 0.0});
    }
    return out;
}

void addNote(Buffer& buf, int sampleRate, const Voice& v, double start, double duration, double freq,
             double amp) {
    // Partials at or above this limit, 19845 Hz at 44100, are skipped; past half the rate they
    // would fold back as false tones.
    const double nyquistGuard = 0.45 * sampleRate;
    const auto first = static_cast<long>(std::lround(start * sampleRate));
    const auto length = static_cast<long>(std::ceil((duration + v.release) * sampleRate));
    const int copies = v.detune > 0.0 ? 2 : 1;
    for (int copy = 0; copy < copies; ++copy) {
        const double base = freq * (copy == 0 ? 1.0 : 1.0 + v.detune);
        const double copyGain = 1.0 / copies;
        // Phase is summed sample by sample because glide and vibrato change the frequency; sin(2
        // pi f t) would jump whenever f moved.
        std::vector<double> phase(v.partials.size(), 0.0);
        for (long i = 0; i < length; ++i) {
            const long at = first + i;
            if (at < 0 || at >= static_cast<long>(buf.size())) continue;
            const double t = static_cast<double>(i) / sampleRate;
            double env;
            if (t < v.attack) {
                env = 0.5 - 0.5 * std::cos(kPi * t / v.attack);
            } else {
                const double since = t - v.attack;
                // Starts at 1, where the attack ends, and falls towards sustain: with sustain 0.7
                // it is about 0.81 after one decay time. A decay of 0 holds full level and ignores
                // sustain.
                env = v.decay > 0.0 ? v.sustain + (1.0 - v.sustain) * std::exp(-since / v.decay) : 1.0;
            }
            if (t > duration) {
                // The release scales the level the envelope has reached, so a note that ends
                // during its attack or decay fades without a step.
                const double r = (t - duration) / v.release;
                if (r >= 1.0) break;
                env *= 0.5 + 0.5 * std::cos(kPi * r);
            }
            double f = base;
            if (v.glideTime > 0.0 && t < v.glideTime) {
                const double s = t / v.glideTime;
                const double smooth = s * s * (3.0 - 2.0 * s);
                // Interpolating the exponent glides evenly in pitch: from 0.82, the midpoint is
                // 0.82^0.5, about 0.906. smooth has zero slope at both ends, so the glide eases in
                // and out.
                f *= std::pow(v.glideFrom, 1.0 - smooth);
            }
            if (v.vibratoDepth > 0.0) {
                const double ramp = v.vibratoDelay > 0.0 ? std::min(1.0, t / v.vibratoDelay) : 1.0;
                f *= 1.0 + v.vibratoDepth * ramp * std::sin(2.0 * kPi * v.vibratoRate * t);
            }
            double s = 0.0;
            for (std::size_t p = 0; p < v.partials.size(); ++p) {
                const Partial& part = v.partials[p];
                const double pf = f * part.ratio;
                if (pf >= nyquistGuard) continue;
                phase[p] += 2.0 * kPi * pf / sampleRate;
                double g = part.gain;
                if (part.decay > 0.0) g *= std::exp(-t / part.decay);
                s += g * std::sin(phase[p]);
            }
            buf[static_cast<std::size_t>(at)] += amp * copyGain * env * s;
        }
    }
}

// Pitch moves by equal ratios in equal times, so f0 and f1 must both be positive: 420 to 1250 Hz
// passes about 725 Hz halfway.
void addSweep(Buffer& buf, int sampleRate, double start, double duration, double f0, double f1, double amp,
              double decay, double triangleMix) {
    const auto first = static_cast<long>(std::lround(start * sampleRate));
    const auto length = static_cast<long>(std::ceil(duration * sampleRate));
    const double attack = 0.003;
    const double release = std::min(0.015, duration * 0.3);
    double phase = 0.0;
    for (long i = 0; i < length; ++i) {
        const long at = first + i;
        if (at < 0 || at >= static_cast<long>(buf.size())) continue;
        const double t = static_cast<double>(i) / sampleRate;
        const double f = f0 * std::pow(f1 / f0, t / duration);
        phase += 2.0 * kPi * f / sampleRate;
        double env = t < attack ? t / attack : std::exp(-(t - attack) / decay);
        if (t > duration - release) env *= 0.5 + 0.5 * std::cos(kPi * (t - (duration - release)) / release);
        // A triangle adds a little body to the pure sine without harsh overtones.
        const double tri = 2.0 / kPi * std::asin(std::sin(phase));
        buf[static_cast<std::size_t>(at)] += amp * env * ((1.0 - triangleMix) * std::sin(phase) + triangleMix * tri);
    }
}

namespace {

// Repeats its input after length samples, then again and again, scaled by feedback. length must be
// at least 1, because pos wraps by the line's size.
class Comb {
public:
    Comb(std::size_t length, double feedback, double damp) : line(length, 0.0), feedback(feedback), damp(damp) {}
    double process(double x) {
        const double y = line[pos];
        // Blending with the previous value dulls each trip round the loop, so high frequencies die
        // away first.
        store = y * (1.0 - damp) + store * damp;
        line[pos] = x + store * feedback;
        pos = (pos + 1) % line.size();
        return y;
    }

private:
    std::vector<double> line;
    std::size_t pos = 0;
    double feedback, damp, store = 0.0;
};

class AllPass {
public:
    explicit AllPass(std::size_t length) : line(length, 0.0) {}
    double process(double x) {
        const double delayed = line[pos];
        const double y = delayed - x;
        line[pos] = x + delayed * 0.5;
        pos = (pos + 1) % line.size();
        return y;
    }

private:
    std::vector<double> line;
    std::size_t pos = 0;
};

}  // namespace

// Four parallel combs are averaged, then pass through both all-pass stages in turn. roomFeedback
// must stay below 1 for the tail to die out, and the tail stops at the buffer's end.
void addReverb(Buffer& buf, int sampleRate, double wet, double roomFeedback) {
    const double scale = sampleRate / 44100.0;
    // Delays are given for 44100 Hz and scaled: 1557 becomes 778 at 22050. The floor of 1 keeps
    // every line non-empty.
    auto len = [scale](int n) { return static_cast<std::size_t>(std::max(1.0, n * scale)); };
    std::array<Comb, 4> combs{Comb(len(1557), roomFeedback, 0.35), Comb(len(1617), roomFeedback, 0.35),
                              Comb(len(1491), roomFeedback, 0.35), Comb(len(1422), roomFeedback, 0.35)};
    std::array<AllPass, 2> passes{AllPass(len(556)), AllPass(len(441))};
    for (double& s : buf) {
        double r = 0.0;
        for (auto& c : combs) r += c.process(s);
        r *= 0.25;
        for (auto& a : passes) r = a.process(r);
        s += wet * r;
    }
}

void fadeEdges(Buffer& buf, int sampleRate, double fadeIn, double fadeOut) {
    const auto n = static_cast<long>(buf.size());
    const auto in = std::min(n, static_cast<long>(fadeIn * sampleRate));
    const auto out = std::min(n, static_cast<long>(fadeOut * sampleRate));
    for (long i = 0; i < in; ++i) buf[static_cast<std::size_t>(i)] *= 0.5 - 0.5 * std::cos(kPi * i / in);
    for (long i = 0; i < out; ++i) {
        buf[static_cast<std::size_t>(n - 1 - i)] *= 0.5 - 0.5 * std::cos(kPi * i / out);
    }
}

void finish(Buffer& buf, double peak) {
    if (buf.empty()) return;
    // Level by the loudest 0.1 % rather than the single loudest sample, so a rare transient is rounded
    // off by the saturator instead of turning the whole sound down.
    std::vector<double> mags(buf.size());
    for (std::size_t i = 0; i < buf.size(); ++i) mags[i] = std::abs(buf[i]);
    // For 44100 samples this is index 44055, with 44 ranked above it; below 1000 samples it is the
    // loudest.
    const std::size_t rank = mags.size() - 1 - mags.size() / 1000;
    std::nth_element(mags.begin(), mags.begin() + static_cast<long>(rank), mags.end());
    const double level = mags[rank];
    if (level <= 0.0) return;
    const double knee = 0.9;
    double after = 0.0;
    for (double& s : buf) {
        const double x = s / level * knee;
        const double a = std::abs(x);
        // tanh leaves the straight part with slope 1 and levels off at 1, so there is no corner:
        // 1.0 becomes about 0.976.
        const double shaped = a <= knee ? a : knee + (1.0 - knee) * std::tanh((a - knee) / (1.0 - knee));
        s = std::copysign(shaped, x);
        after = std::max(after, shaped);
    }
    // The sample at rank landed on the knee, so after is about 0.9 or more and cannot be zero
    // here.
    for (double& s : buf) s *= peak / after;
}

}  // namespace synth
