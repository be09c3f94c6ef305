#pragma once
#include <cstdint>
#include <string>

#include "platform/sdl/Mixer.h"

// The sound device, fed by a mixer from SDL's audio thread. Opened mono at the mixer's rate, so
// that the sounds are mixed as they are stored.
class AudioDevice {
public:
    AudioDevice(int rate, int voices);
    // Stops the feeding but leaves the device open: closing it waits for it to drain (SDL's ALSA
    // driver sleeps two buffers), and the process's exit closes it at once.
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // False, with SDL's reason in `error`, when there is no device to open. The mixer can be fed
    // before: what it holds then starts to sound here.
    bool open(std::string& error);
    int rate() const { return sampleRate; }

    // Runs `change` on the mixer with the device's thread kept out.
    template <class Change>
    auto withMixer(Change&& change) {
        Lock lock(*this);
        return change(mixer);
    }

private:
    struct Lock {
        explicit Lock(AudioDevice& d);
        ~Lock();
        AudioDevice& device;
    };
    static void feed(void* self, uint8_t* stream, int bytes);

    int sampleRate;
    uint32_t device = 0;
    Mixer mixer;
};
