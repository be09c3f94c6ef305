#include "platform/sdl/SoundBank.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/Debug.h"

namespace {
// Converted a piece at a time, so that the converter never holds the whole track.
constexpr int kPieceBytes = 64 * 1024;
}  // namespace

void SoundBank::setMixerFormat(int f, uint16_t fmt, int ch) {
    frequency = f;
    format = fmt;
    channels = ch;
}

ClipId SoundBank::add(const std::string& path) {
    if (auto it = byPath.find(path); it != byPath.end())
        return it->second;
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        Debug::logError(std::string("could not open sound ") + path + ": " + SDL_GetError());
        return 0;
    }
    SDL_RWclose(file);
    ClipId id = nextId++;
    clips[id].path = path;
    byPath[path] = id;
    return id;
}

Mix_Chunk* SoundBank::chunk(ClipId id) {
    auto it = clips.find(id);
    if (it == clips.end() || frequency == 0)
        return nullptr;
    Clip& clip = it->second;
    if (!clip.chunk && !clip.failed) {
        clip.failed = !decode(clip);
        if (!clip.failed)
            clip.chunk = Mix_QuickLoad_RAW(clip.samples.data(), Uint32(clip.samples.size()));
        clip.failed = !clip.chunk;
    }
    return clip.chunk;
}

bool SoundBank::decode(Clip& clip) const {
    SDL_AudioSpec spec;
    Uint8* wav = nullptr;
    Uint32 wavBytes = 0;
    if (!SDL_LoadWAV(clip.path.c_str(), &spec, &wav, &wavBytes)) {
        Debug::logError("could not load sound " + clip.path + ": " + SDL_GetError());
        return false;
    }
    SDL_AudioStream* stream = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, format, Uint8(channels), frequency);
    if (!stream) {
        Debug::logError("could not convert sound " + clip.path + ": " + SDL_GetError());
        SDL_FreeWAV(wav);
        return false;
    }
    const int inFrame = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    const int outFrame = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    const double frames = double(wavBytes / Uint32(inFrame)) * frequency / spec.freq;
    clip.samples.reserve(size_t(frames + 64) * size_t(outFrame));
    auto drain = [&] {
        int ready = SDL_AudioStreamAvailable(stream);
        size_t at = clip.samples.size();
        clip.samples.resize(at + size_t(ready));
        int got = ready > 0 ? SDL_AudioStreamGet(stream, clip.samples.data() + at, ready) : 0;
        clip.samples.resize(at + size_t(std::max(got, 0)));
    };
    bool ok = true;
    for (Uint32 at = 0; ok && at < wavBytes; at += kPieceBytes) {
        ok = SDL_AudioStreamPut(stream, wav + at, int(std::min<Uint32>(kPieceBytes, wavBytes - at))) == 0;
        drain();
    }
    ok = ok && SDL_AudioStreamFlush(stream) == 0;
    drain();
    SDL_FreeAudioStream(stream);
    SDL_FreeWAV(wav);
    // A piece that ends mid-frame would play as noise from there on.
    clip.samples.resize(clip.samples.size() / size_t(outFrame) * size_t(outFrame));
    if (!ok || clip.samples.empty()) {
        Debug::logError("could not convert sound " + clip.path + ": " + SDL_GetError());
        std::vector<uint8_t>().swap(clip.samples);
        return false;
    }
    return true;
}
