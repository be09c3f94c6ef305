#include "platform/sdl/AudioDevice.h"

#include <SDL.h>

namespace {
// About 23 ms a buffer: short enough for an effect to sound with its tap, long enough not to
// wake the device's thread more than 43 times a second.
Uint16 bufferSamples(int rate) { return rate > 32000 ? 1024 : 512; }
}  // namespace

AudioDevice::AudioDevice(int rate, int voices) : sampleRate(rate), mixer(voices) {}

AudioDevice::~AudioDevice() {
    // Once paused, SDL calls the mixer no more; the device's thread plays silence until the exit.
    if (device) SDL_PauseAudioDevice(device, 1);
}

AudioDevice::Lock::Lock(AudioDevice& d) : device(d) {
    if (device.device) SDL_LockAudioDevice(device.device);
}

AudioDevice::Lock::~Lock() {
    if (device.device) SDL_UnlockAudioDevice(device.device);
}

void AudioDevice::feed(void* self, uint8_t* stream, int bytes) {
    static_cast<AudioDevice*>(self)->mixer.mix(reinterpret_cast<int16_t*>(stream), size_t(bytes) / sizeof(int16_t));
}

bool AudioDevice::open(std::string& error) {
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = bufferSamples(sampleRate);
    want.callback = &AudioDevice::feed;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: where the device differs, SDL converts the mix, never the mixer.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        error = SDL_GetError();
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}
