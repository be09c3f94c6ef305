#include "scenes/BootLoader.h"

#include "engine/Debug.h"
#include "engine/SceneManager.h"
#include "online/AdTestDevices.h"
#include "platform/Platform.h"

void BootLoader::start() {
    // The ad client is made ready before the main scene, whose ad units use it.
    if (AdClient* ads = platform().ads) {
        if (platform().system.devBuild) ads->SetTestDeviceIds(AdTestDevices::ids());
        ads->Initialize([](const AdClient::InitializationStatus& status) {
            Debug::log("ads: initialisation complete");
            for (const auto& [name, adapter] : status)
                Debug::log("[adapter]" + name + ",status:" + adapter.state + ",desc:" + adapter.description);
        });
    }
    SceneManager::load("default");
}
