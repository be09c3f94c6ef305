#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Task.h"

// The one music and sound-effect player of the game: two music voices for cross-fades and one
// voice for effects, with every clip it has loaded kept by name.
class AudioManager : public Behaviour<AudioManager> {
public:
    using ClipDict = std::vector<std::pair<std::string, std::shared_ptr<AudioClip>>>;

    // Made on first use and kept across scenes; null only when there is no engine to make it in.
    static AudioManager* Instance();

    bool DebugMode = false;
    bool MuteMode = false;
    float TargetVolume = 1.0f;
    float TimeToFade = 3.0f;
    float CrossFadeRatio = 1.0f;
    AudioSource* CurrentAudioSource = nullptr;
    AudioSource* SeAudioSource = nullptr;
    std::vector<AudioSource*> AudioSources;
    // In the order the clips were loaded, which is how the debug overlay lists them.
    ClipDict AudioClipDict;
    TaskHandle fadeOutTask;
    TaskHandle fadeInTask;

    void awake() override;
    void onGui() override;

    AudioSource* SubAudioSource() const;
    bool isExistBgm(const std::string& name);
    bool isExistSe(const std::string& name);
    void LoadBgm(const std::string& name);
    void LoadSe(const std::string& name);

    void PlayBgm(const std::string& name);
    void PlayBgmCrossFade(const std::string& name);
    void StopBgm();
    void StopBgmImmediately();
    void PlaySe(const std::string& name, float volume = 1.0f);

private:
    static Ref<AudioManager>& stored();
    std::shared_ptr<AudioClip> clipNamed(const std::string& name) const;
    std::shared_ptr<AudioClip> loadInto(const std::string& folder, const std::string& name);
    std::shared_ptr<AudioClip> bgmClip(const std::string& name);
    bool isPlayingClip(const std::shared_ptr<AudioClip>& clip) const;
    AudioSource* addSource(float volume, bool loop);
    void ensureListener();
    void stopFadeOut();
    void stopFadeIn();
    Task fadeIn(AudioSource* bgm, float timeToFade, float from, float to, float delay);
    Task fadeOut(AudioSource* bgm, float timeToFade, float from, float to);
    void drawDebugPanel();
};
