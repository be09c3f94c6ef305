#pragma once
#include <functional>
#include <string>

#include "platform/AdClient.h"
#include "platform/DeviceClock.h"
#include "platform/DialogAdClient.h"
#include "platform/DialogService.h"
#include "platform/HttpClient.h"
#include "platform/NotificationService.h"
#include "platform/Random.h"
#include "platform/SavedSettings.h"
#include "platform/ShareSheet.h"
#include "platform/SystemInfo.h"
#include "platform/UrlOpener.h"

// The platform services one run of the game uses. Owned by the app (or the driver);
// the game reaches it through the engine.
struct Platform {
    SavedSettings* settings = nullptr;
    DialogService* dialogs = nullptr;
    DeviceClock* clock = nullptr;
    Random* random = nullptr;
    UrlOpener* urls = nullptr;
    ShareSheet* shareSheet = nullptr;
    NotificationService* notifications = nullptr;
    HttpClient* http = nullptr;    // none: every request fails at once, as without a network
    AdClient* ads = nullptr;       // none: no ad is ever shown
    DialogAdClient* dialogAds = nullptr;
    SystemInfo system;
    std::string dataDir;           // the app's persistent data folder, ending without '/'
    std::string serverRoot;        // root address of the notice server, ending in '/'
    std::function<void()> quit;    // ends the app after the current frame
};
