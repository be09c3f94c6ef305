#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/Backend.h"
#include "platform/sdl/MusicStream.h"

// The game's sounds. An effect is read from its file the first time it plays and kept in the
// mixer's format; a long one (the music) is streamed from its file at each play instead, since
// converted whole it would cost megabytes for a track that plays in pieces anyway.
class SoundBank {
public:
    // Files larger than this are streamed.
    static constexpr int64_t kStreamAboveBytes = 256 * 1024;

    // The mixer's rate; until it is set, nothing is decoded (a silent game).
    void setMixerRate(int rate) { mixerRate = rate; }
    // Checks that the file can be read; 0 when it cannot.
    ClipId add(const std::string& path);
    bool known(ClipId clip) const { return clips.count(clip) != 0; }
    bool streamed(ClipId clip) const;
    // An effect's samples, empty when it cannot be decoded (or is streamed).
    std::span<const int16_t> samples(ClipId clip);
    // A streamed clip opened for a play, or null.
    std::unique_ptr<MusicStream> stream(ClipId clip, bool loop) const;

private:
    struct Clip {
        std::string path;
        bool streamed = false;
        bool decoded = false;
        std::vector<int16_t> samples;
    };
    bool decode(Clip& clip) const;

    int mixerRate = 0;
    std::unordered_map<ClipId, Clip> clips;
    std::unordered_map<std::string, ClipId> byPath;
    ClipId nextId = 1;
};
