#include "online/FirstSceneManager.h"

#include "core/Define.h"
#include "core/LocalNotification.h"
#include "engine/Debug.h"
#include "engine/SceneManager.h"
#include "platform/Platform.h"

void FirstSceneManager::start() {
    // The ad client's test devices of a development build are configured here, with the ad units.
    startTask(trackingConsent());
    // The scene switch asked for above takes effect after this frame, so this still runs here.
    LocalNotification::RegisterChannel(Define::NOTIFICATION_CHANNEL, Define::APP_TITLE, Define::APP_TITLE);
}

Task FirstSceneManager::trackingConsent() {
    // This platform does not ask: tracking is taken as allowed, within the first step.
    InitializeAds(true);
    co_return;
}

void FirstSceneManager::InitializeAds(bool isTrackEnabled) {
    Debug::log(std::string("InitializeAds: tracking consent ") + (isTrackEnabled ? "True" : "False"));
    // The ad client's initialisation starts here, with the ad units; the switch does not wait for it.
    LoadScene();
}

void FirstSceneManager::LoadScene() {
    SavedSettings& s = *platform().settings;
    if (s.getInt(kInitBootSaveKey, 0) != 0) {
        SceneManager::load("default");
        return;
    }
    // Stored before "push" is shown, so that a launch cut short there goes straight on next time.
    s.setInt(kInitBootSaveKey, 1);
    s.save();
    SceneManager::load("push");
}
