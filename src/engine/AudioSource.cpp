/*
 * Plays one clip on a backend channel and keeps its number, -1 meaning none. One-shots get no
 * channel here, so stop and setVolume do not reach them.
 */
#include "engine/AudioSource.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/backend/Backend.h"

// The channel is not copied; otherwise stopping the copy would silence the original.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other), playOnAwake(other.playOnAwake), loop(other.loop), clip(other.clip), vol(other.vol) {}

AudioSource::~AudioSource() = default;

void AudioSource::awake() {
    if (playOnAwake) play();
}

void AudioSource::onDestroy() { stop(); }

void AudioSource::setVolume(float v) {
    vol = std::clamp(v, 0.0f, 1.0f);
    if (channel >= 0) engine().backend().setChannelVolume(channel, vol);
}

// Stops the old sound first, so a null clip still ends it.
void AudioSource::play() {
    stop();
    if (!clip) return;
    channel = engine().backend().playClip(clip->id, vol, loop);
}

void AudioSource::stop() {
    if (channel < 0) return;
    engine().backend().stopChannel(channel);
    channel = -1;
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) return;
    engine().backend().playOneShot(oneShot->id, std::clamp(vol * volumeScale, 0.0f, 1.0f));
}
