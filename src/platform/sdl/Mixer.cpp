/*
 * Builds the output in blocks of up to 256 samples, adding each active voice into 32-bit sums that
 * are clamped to 16 bits only at the end, so loud voices together clip instead of wrapping. A
 * voice draws from its stream if it holds one, otherwise from its clip, and goes inactive once its
 * source gives fewer samples than asked. Both play calls replace what the voice held and restart
 * it from the beginning; a voice number out of range is ignored.
 */
#include "platform/sdl/Mixer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {
// Fixed-point volume: with 12 bits, 0.5 becomes 2048, and anything from 1 up becomes 4096.
int32_t toGain(float volume, int bits) {
    return int32_t(std::lround(std::clamp(volume, 0.0f, 1.0f) * float(1 << bits)));
}
}  // namespace

Mixer::Mixer(int voices) : voiceList(size_t(std::max(voices, 0))) {}

Mixer::Voice* Mixer::find(int voice) {
    return voice >= 0 && voice < voices() ? &voiceList[size_t(voice)] : nullptr;
}

bool Mixer::playing(int voice) const {
    return voice >= 0 && voice < voices() && voiceList[size_t(voice)].active;
}

void Mixer::start(Voice& v, float volume) {
    v.at = 0;
    v.gain = toGain(volume, kGainBits);
    v.active = true;
}

void Mixer::play(int voice, std::span<const int16_t> clip, float volume, bool loop) {
    Voice* v = find(voice);
    if (!v || clip.empty()) return;
    // mix prefers a stream to a clip, so one left here would go on sounding instead.
    v->stream.reset();
    v->clip = clip;
    v->loop = loop;
    start(*v, volume);
}

void Mixer::play(int voice, std::unique_ptr<MusicStream> stream, float volume) {
    Voice* v = find(voice);
    if (!v || !stream) return;
    v->clip = {};
    v->stream = std::move(stream);
    start(*v, volume);
}

void Mixer::setVolume(int voice, float volume) {
    if (Voice* v = find(voice)) v->gain = toGain(volume, kGainBits);
}

void Mixer::stop(int voice) {
    Voice* v = find(voice);
    if (!v) return;
    v->active = false;
    v->stream.reset();
    v->clip = {};
}

size_t Mixer::clipSamples(Voice& v, int16_t* out, size_t frames) {
    size_t done = 0;
    while (done < frames) {
        if (v.at == v.clip.size()) {
            if (!v.loop) break;
            // play refuses an empty clip; with one, a looping voice would never leave this loop.
            v.at = 0;
        }
        const size_t n = std::min(frames - done, v.clip.size() - v.at);
        std::memcpy(out + done, v.clip.data() + v.at, n * sizeof(int16_t));
        v.at += n;
        done += n;
    }
    return done;
}

void Mixer::mix(int16_t* out, size_t frames) {
    std::array<int32_t, kBlock> sum;
    std::array<int16_t, kBlock> samples;
    for (size_t at = 0; at < frames; at += kBlock) {
        const size_t n = std::min(kBlock, frames - at);
        std::fill_n(sum.begin(), n, 0);
        for (Voice& v : voiceList) {
            if (!v.active) continue;
            // A finished voice keeps its stream until it is stopped or replaced, so that the
            // device's thread never closes a file.
            const size_t got = v.stream ? v.stream->read(samples.data(), n) : clipSamples(v, samples.data(), n);
            // A sample of 1000 at gain 2048 adds 500; the largest product, 32768 x 4096, fits in
            // 32 bits.
            for (size_t i = 0; i < got; ++i) sum[i] += (int32_t(samples[i]) * v.gain) >> kGainBits;
            if (got < n) v.active = false;
        }
        for (size_t i = 0; i < n; ++i) out[at + i] = int16_t(std::clamp<int32_t>(sum[i], INT16_MIN, INT16_MAX));
    }
}
