#include "online/FirstSceneManager.h"

#include "core/Define.h"
#include "core/LocalNotification.h"
#include "engine/Debug.h"
#include "engine/SceneManager.h"
#include "online/AdTestDevices.h"
#include "online/AdmobInterstitial.h"
#include "platform/AdRequest.h"
#include "platform/Platform.h"

void FirstSceneManager::start() {
    if (platform().system.devBuild && platform().ads) platform().ads->SetTestDeviceIds(AdTestDevices::ids());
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
    AdClient* ads = platform().ads;
    if (ads) ads->SetVideoNetworkConsent(isTrackEnabled);
    Debug::log(std::string("InitializeAds: tracking consent ") + (isTrackEnabled ? "True" : "False"));
    const bool devBuild = platform().system.devBuild;
    // The completion usually comes after the switch below, so it touches no scene object.
    if (ads)
        ads->Initialize([ads, devBuild](const AdClient::InitializationStatus& status) {
            Debug::log("ads: initialisation complete");
            for (const auto& [name, adapter] : status)
                Debug::log("[adapter]" + name + ",status:" + adapter.state + ",desc:" + adapter.description);
            if (!devBuild) return;
            AdRequest::MediationExtras extras{AdmobInterstitial::PARTNER_NETWORK,
                                              {{"interstitialType", AdmobInterstitial::INTERSTITIAL_TYPE}}};
            AdRequest::Builder builder;
            builder.AddMediationExtras(extras);
            ads->SetTestSuiteRequest(builder.Build());
        });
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
