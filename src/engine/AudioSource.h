#pragma once
#include <memory>

#include "engine/AudioClip.h"
#include "engine/Component.h"

// A voice on a scene object: one looping or single clip, and one-shots laid over it.
class AudioSource : public Behaviour<AudioSource> {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    bool playOnAwake = false;
    bool loop = false;
    std::shared_ptr<AudioClip> clip;

    float volume() const { return vol; }
    void setVolume(float v);
    void play();
    void stop();
    bool isPlaying() const { return channel >= 0; }
    void playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale);

    void awake() override;
    void onDestroy() override;

private:
    float vol = 1.0f;
    ChannelId channel = -1;
};
