#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/sdl/MusicStream.h"

// Sums the playing voices into mono 16-bit samples: each voice a decoded clip or a streamed track
// at its own volume, the sum clipped to the sample range. Not locked: the owner keeps the sound
// device's thread out while it changes a voice.
class Mixer {
public:
    explicit Mixer(int voices);

    int voices() const { return int(voiceList.size()); }
    bool playing(int voice) const;
    // The samples stay the caller's and must outlive the play.
    void play(int voice, std::span<const int16_t> clip, float volume, bool loop);
    void play(int voice, std::unique_ptr<MusicStream> stream, float volume);
    void setVolume(int voice, float volume);
    void stop(int voice);

    void mix(int16_t* out, size_t frames);

private:
    struct Voice {
        std::span<const int16_t> clip;
        size_t at = 0;
        std::unique_ptr<MusicStream> stream;
        int32_t gain = 0;
        bool loop = false;
        bool active = false;
    };
    static constexpr int kGainBits = 12;
    static constexpr size_t kBlock = 256;

    Voice* find(int voice);
    size_t clipSamples(Voice& v, int16_t* out, size_t frames);
    void start(Voice& v, float volume);

    std::vector<Voice> voiceList;
};
