/*
 * Registers sound files under ids and gives out either whole decoded samples or a stream,
 * depending on file size. Adding a sound only opens and measures its file; decoding waits for the
 * first request for samples and its result is kept, while each request for a stream opens the file
 * anew. An id is served by one of the two routes, and by neither while the mixer rate is zero.
 * Decoded samples are 16-bit mono at that rate.
 */
#include "platform/sdl/SoundBank.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Debug.h"

namespace {
// Converted a piece at a time, so that the converter never holds the whole sound.
constexpr int kPieceBytes = 64 * 1024;
constexpr size_t kTailBytes = 4096;
}  // namespace

ClipId SoundBank::add(const std::string& path) {
    if (auto it = byPath.find(path); it != byPath.end())
        return it->second;
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        Debug::logError(std::string("could not open sound ") + path + ": " + SDL_GetError());
        return 0;
    }
    const int64_t bytes = SDL_RWsize(file);
    SDL_RWclose(file);
    // Ids start at 1, which leaves 0 to mean failure. A path that failed is not remembered, so
    // adding it again tries the file again.
    ClipId id = nextId++;
    clips[id].path = path;
    clips[id].streamed = bytes > kStreamAboveBytes;
    byPath[path] = id;
    return id;
}

bool SoundBank::streamed(ClipId id) const {
    auto it = clips.find(id);
    return it != clips.end() && it->second.streamed;
}

std::span<const int16_t> SoundBank::samples(ClipId id) {
    auto it = clips.find(id);
    if (it == clips.end() || mixerRate == 0 || it->second.streamed)
        return {};
    Clip& clip = it->second;
    // A clip that cannot be decoded is tried once, so that it is logged once.
    if (!clip.decoded) {
        clip.decoded = true;
        // Swapping with an empty vector gives back the memory of a partial conversion, which
        // clear() would keep reserved.
        if (!decode(clip))
            std::vector<int16_t>().swap(clip.samples);
    }
    return clip.samples;
}

std::unique_ptr<MusicStream> SoundBank::stream(ClipId id, bool loop) const {
    auto it = clips.find(id);
    if (it == clips.end() || mixerRate == 0 || !it->second.streamed)
        return nullptr;
    return MusicStream::open(it->second.path, mixerRate, loop);
}

bool SoundBank::decode(Clip& clip) const {
    SDL_AudioSpec spec;
    Uint8* wav = nullptr;
    Uint32 wavBytes = 0;
    if (!SDL_LoadWAV(clip.path.c_str(), &spec, &wav, &wavBytes)) {
        Debug::logError("could not load sound " + clip.path + ": " + SDL_GetError());
        return false;
    }
    // Samples already in the mixer's format are copied as they are; halving the byte count drops
    // an odd last byte.
    if (spec.format == AUDIO_S16SYS && spec.channels == 1 && spec.freq == mixerRate) {
        clip.samples.resize(wavBytes / 2);
        std::memcpy(clip.samples.data(), wav, clip.samples.size() * 2);
        SDL_FreeWAV(wav);
        return !clip.samples.empty();
    }
    SDL_AudioStream* stream = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 1, mixerRate);
    if (!stream) {
        Debug::logError("could not convert sound " + clip.path + ": " + SDL_GetError());
        SDL_FreeWAV(wav);
        return false;
    }
    const int inFrame = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    // The expected output length: 88200 bytes of 16-bit stereo at 22050 Hz are 22050 frames, which
    // become 44100 samples at a 44100 Hz mixer.
    const double frames = double(wavBytes / Uint32(inFrame)) * mixerRate / spec.freq;
    clip.samples.reserve(size_t(frames + 64));
    auto drain = [&] {
        const size_t ready = size_t(std::max(SDL_AudioStreamAvailable(stream), 0)) / 2;
        const size_t at = clip.samples.size();
        clip.samples.resize(at + ready);
        const int got = ready > 0 ? SDL_AudioStreamGet(stream, clip.samples.data() + at, int(ready * 2)) : 0;
        // Keeps only what was delivered; an error comes back as a negative count and adds nothing.
        clip.samples.resize(at + size_t(std::max(got, 0)) / 2);
    };
    bool ok = true;
    for (Uint32 at = 0; ok && at < wavBytes; at += kPieceBytes) {
        ok = SDL_AudioStreamPut(stream, wav + at, int(std::min<Uint32>(kPieceBytes, wavBytes - at))) == 0;
        drain();
    }
    // SDL's flush drops what its resampler holds back when the last put ended on a whole packet;
    // silence after the sound carries it out, and is cut off again below.
    std::vector<Uint8> silence(kTailBytes, spec.silence);
    ok = ok && SDL_AudioStreamPut(stream, silence.data(), int(silence.size())) == 0 && SDL_AudioStreamFlush(stream) == 0;
    drain();
    SDL_FreeAudioStream(stream);
    SDL_FreeWAV(wav);
    // Cuts the result to the expected length; the min keeps a shorter result from being padded
    // with zeros.
    clip.samples.resize(std::min(clip.samples.size(), size_t(std::lround(frames))));
    if (!ok || clip.samples.empty()) {
        Debug::logError("could not convert sound " + clip.path + ": " + SDL_GetError());
        return false;
    }
    return true;
}
