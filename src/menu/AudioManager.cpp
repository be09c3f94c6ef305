/*
 * Plays background music on two looping sources, so that one can fade out while the other fades
 * in, and sound effects on a third. Clips are loaded on first request and kept in AudioClipDict,
 * which music and effects share. CurrentAudioSource is the source music was last started on, and
 * SubAudioSource picks the other one for the next piece. Fades are coroutines whose handles are
 * held in fadeInTask and fadeOutTask; a new piece stops both before it touches the sources, since
 * a running fade goes on setting its source's volume.
 */
#include "menu/AudioManager.h"

#include <cstdio>

#include "engine/AudioListener.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/SingleInstance.h"
#include "engine/Gui.h"
#include "engine/Math.h"
#include "engine/Resources.h"
#include "engine/Time.h"

namespace {
const char* const kBgmFolder = "Audio/BGM/";
const char* const kSeFolder = "Audio/SE/";

std::string twoDecimals(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(value));
    return text;
}
}  // namespace

// Returns a reference to a static made on the first call, so it is ready however early someone
// asks.
Ref<AudioManager>& AudioManager::stored() {
    static Ref<AudioManager> instance;
    return instance;
}

AudioManager* AudioManager::Instance() { return singleInstance(stored(), "AudioManager"); }

AudioSource* AudioManager::addSource(float volume, bool loop) {
    auto* source = object().addComponent<AudioSource>();
    source->playOnAwake = false;
    source->setVolume(volume);
    source->loop = loop;
    return source;
}

void AudioManager::awake() {
    // Music sources start silent: a first cross-fade reads its starting volume from the source and
    // so rises from 0.
    AudioSources = {addSource(0.0f, true), addSource(0.0f, true)};
    SeAudioSource = addSource(1.0f, false);
    CurrentAudioSource = nullptr;
    AudioClipDict.clear();
    ensureListener();
}

void AudioManager::ensureListener() {
    // A disabled listener does not count: if there are only such ones, another is added to this
    // object.
    for (AudioListener* listener : engine().findAll<AudioListener>())
        if (listener->enabled) return;
    object().addComponent<AudioListener>();
}

// With nothing current this is the first source. It is null only when there is no source besides
// the current one.
AudioSource* AudioManager::SubAudioSource() const {
    for (AudioSource* source : AudioSources)
        if (source != CurrentAudioSource) return source;
    return nullptr;
}

std::shared_ptr<AudioClip> AudioManager::clipNamed(const std::string& name) const {
    for (const auto& [key, clip] : AudioClipDict)
        if (key == name) return clip;
    return nullptr;
}

// The name is looked up before the folder matters, so a clip already kept under that name answers
// for either folder. A failed load is not remembered, and the next request tries again.
std::shared_ptr<AudioClip> AudioManager::loadInto(const std::string& folder, const std::string& name) {
    if (auto known = clipNamed(name)) return known;
    auto loaded = Resources::loadAudioClip(folder + name);
    if (!loaded) return nullptr;
    // A path with folders is stored under the clip's own name; keep the first clip of a name.
    if (auto same = clipNamed(loaded->name)) return same;
    AudioClipDict.emplace_back(loaded->name, loaded);
    return loaded;
}

// Asking also loads: a clip that is found stays in AudioClipDict, which is all that LoadBgm and
// LoadSe need to load one ahead of its use.
bool AudioManager::isExistBgm(const std::string& name) { return loadInto(kBgmFolder, name) != nullptr; }
bool AudioManager::isExistSe(const std::string& name) { return loadInto(kSeFolder, name) != nullptr; }
void AudioManager::LoadBgm(const std::string& name) { isExistBgm(name); }
void AudioManager::LoadSe(const std::string& name) { isExistSe(name); }

std::shared_ptr<AudioClip> AudioManager::bgmClip(const std::string& name) {
    auto clip = loadInto(kBgmFolder, name);
    if (!clip) Debug::logError("BGM名[" + name + "]が見つかりません。");
    return clip;
}

// Compares the clip objects, not their names, and does not ask whether the source is sounding.
// This works because loadInto hands out the same kept object for a name.
bool AudioManager::isPlayingClip(const std::shared_ptr<AudioClip>& clip) const {
    return CurrentAudioSource && CurrentAudioSource->clip == clip;
}

void AudioManager::PlayBgm(const std::string& name) {
    // Muting stops new requests before anything is loaded; music already playing is left as it is.
    if (MuteMode) return;
    auto clip = bgmClip(name);
    if (!clip || isPlayingClip(clip)) return;
    // Both fades are stopped here first because StopBgmImmediately drops their handles, after
    // which stopTask could no longer reach them.
    stopFadeOut();
    stopFadeIn();
    StopBgmImmediately();
    CurrentAudioSource = SubAudioSource();
    if (!CurrentAudioSource) return;
    CurrentAudioSource->clip = clip;
    CurrentAudioSource->setVolume(TargetVolume);
    CurrentAudioSource->play();
}

void AudioManager::PlayBgmCrossFade(const std::string& name) {
    if (MuteMode) return;
    auto clip = bgmClip(name);
    if (!clip || isPlayingClip(clip)) return;
    stopFadeOut();
    stopFadeIn();
    // Must run before CurrentAudioSource is switched, as it fades out whichever source is current
    // at that moment.
    StopBgm();
    CurrentAudioSource = SubAudioSource();
    if (!CurrentAudioSource) return;
    CurrentAudioSource->clip = clip;
    // The new piece waits for the part of the fade that is not shared. With TimeToFade 2 and
    // CrossFadeRatio 0.75 it starts 0.5 seconds after the fade-out does; a ratio of 1 starts both
    // together. It rises from the source's present volume, which may be above 0 if that source's
    // fade-out was cut short.
    fadeInTask = startTask(fadeIn(CurrentAudioSource, TimeToFade, CurrentAudioSource->volume(), TargetVolume,
                                  TimeToFade * (1.0f - CrossFadeRatio)));
}

void AudioManager::StopBgm() {
    // The source stays current while it fades, so isPlayingClip still matches its clip until
    // fadeOut clears it.
    if (!CurrentAudioSource) return;
    fadeOutTask = startTask(fadeOut(CurrentAudioSource, TimeToFade, CurrentAudioSource->volume(), 0.0f));
}

void AudioManager::StopBgmImmediately() {
    // Only forgets the fades: one already running still plays out to its end.
    fadeInTask = {};
    fadeOutTask = {};
    for (AudioSource* source : AudioSources) source->stop();
    CurrentAudioSource = nullptr;
}

void AudioManager::stopFadeOut() {
    if (!fadeOutTask) return;
    stopTask(fadeOutTask);
    fadeOutTask = {};
}

void AudioManager::stopFadeIn() {
    if (!fadeInTask) return;
    stopTask(fadeInTask);
    fadeInTask = {};
}

Task AudioManager::fadeIn(AudioSource* bgm, float timeToFade, float from, float to, float delay) {
    if (delay > 0) co_await waitSeconds(delay);
    // Read after the delay, so the waiting time does not count as part of the fade.
    const double start = Time::time();
    bgm->play();
    for (;;) {
        const float elapsed = float(Time::time() - start);
        if (elapsed > timeToFade) {
            // Sets the exact target, since the last step before it may have fallen short. Clearing
            // the handle tells stopFadeIn that there is nothing left to stop.
            bgm->setVolume(to);
            fadeInTask = {};
            co_return;
        }
        // From 0 to 0.8 over 2 seconds, the volume is 0.2 after half a second.
        bgm->setVolume(from + (to - from) * clamp01(elapsed / timeToFade));
        co_await nextFrame();
    }
}

Task AudioManager::fadeOut(AudioSource* bgm, float timeToFade, float from, float to) {
    const double start = Time::time();
    for (;;) {
        const float elapsed = float(Time::time() - start);
        if (elapsed > timeToFade) {
            bgm->setVolume(to);
            bgm->stop();
            // Without a clip the source no longer counts as playing it, so the same piece can be
            // started again after StopBgm.
            bgm->clip = nullptr;
            fadeOutTask = {};
            co_return;
        }
        bgm->setVolume(from + (to - from) * clamp01(elapsed / timeToFade));
        co_await nextFrame();
    }
}

void AudioManager::PlaySe(const std::string& name, float volume) {
    if (MuteMode) return;
    if (!isExistSe(name)) {
        Debug::logError("SE名[" + name + "]が見つかりません。");
        return;
    }
    if (SeAudioSource) SeAudioSource->playOneShot(clipNamed(name), volume);
}

void AudioManager::onGui() {
    if (DebugMode) drawDebugPanel();
}

void AudioManager::drawDebugPanel() {
    Gui& gui = engine().gui();
    const float n = float(AudioClipDict.size());
    if (AudioClipDict.empty()) {
        gui.box(Rect(10, 10, 200, 50), "BGM Manager(Debug Mode)");
        gui.label(Rect(10, 35, 80, 20), "Audio clips not found.");
        return;
    }
    // Rows start at 100 and are 25 apart. With 3 clips the buttons below them are at 175 and 200,
    // and the box, 225 high from 10, ends at 235.
    gui.box(Rect(10, 10, 200, 25 * n + 150), "BGM Manager(Debug Mode)");
    gui.label(Rect(20, 30, 180, 20), "Target Volume : " + twoDecimals(TargetVolume));
    gui.label(Rect(20, 50, 180, 20), "Time to Fade : " + twoDecimals(TimeToFade));
    gui.label(Rect(20, 70, 180, 20), "Crossfade Ratio : " + twoDecimals(CrossFadeRatio));
    // A copy, so that a row's button may change what is playing without touching the list we walk.
    const ClipDict clips = AudioClipDict;
    for (size_t k = 0; k < clips.size(); ++k) {
        const auto& [name, clip] = clips[k];
        const float y = 100 + 25 * float(k);
        const std::string mark = isPlayingClip(clip) ? "[X] " : "[_] ";
        if (gui.button(Rect(20, y, 40, 20), "Play")) PlayBgm(name);
        gui.label(Rect(70, y, 1000, 20), mark + name);
    }
    if (gui.button(Rect(20, 100 + 25 * n, 180, 20), "Stop")) StopBgm();
    if (gui.button(Rect(20, 125 + 25 * n, 180, 20), "Stop Immediately")) StopBgmImmediately();
}
