#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/Backend.h"

struct Mix_Chunk;

// The game's sounds, each read from its file the first time it plays and kept in the mixer's
// format. The music tracks are long and stored at half the mixer's rate in mono, so converting
// them all at launch, and in one piece as SDL_mixer's loader does, cost several times their size
// in memory for tracks that may never play.
class SoundBank {
public:
    // The format the mixer opened with; until it is set, nothing is decoded (a silent game).
    void setMixerFormat(int frequency, uint16_t format, int channels);
    // Checks that the file can be read; 0 when it cannot.
    ClipId add(const std::string& path);
    bool known(ClipId clip) const { return clips.count(clip) != 0; }
    // The clip ready to play, or null when it cannot be decoded.
    Mix_Chunk* chunk(ClipId clip);

private:
    struct Clip {
        std::string path;
        Mix_Chunk* chunk = nullptr;
        bool failed = false;
        std::vector<uint8_t> samples;
    };
    bool decode(Clip& clip) const;

    int frequency = 0;
    uint16_t format = 0;
    int channels = 0;
    std::unordered_map<ClipId, Clip> clips;
    std::unordered_map<std::string, ClipId> byPath;
    ClipId nextId = 1;
};
