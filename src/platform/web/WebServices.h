#pragma once
#include <memory>

#include "platform/desktop/HouseAdClient.h"
#include "platform/desktop/SharePanel.h"
#include "platform/web/WebHttpClient.h"
#include "platform/web/WebNotificationService.h"
#include "platform/web/WebShareSheet.h"
#include "platform/web/WebUrlOpener.h"

class Engine;
struct Platform;

// The page's services that reach past it: the notice server over fetch (at the page's own origin),
// links in new tabs, the share sheet, reminders and the house ads. They outlive the engine, whose
// ad units and tasks refer to them.
class WebServices {
public:
    // Fills the bundle's server, http, urls, shareSheet, notifications and ads; its language is set.
    void attach(Platform& platform, Backend& backend, const DeviceClock& clock);
    // The share panel and the ads, below the dialogs the caller adds after them.
    void addOverlays(Engine& engine);
    // Once a frame, before it: replies and refused shares since the last one are handed over.
    void poll();

    static constexpr const char* kIconFolder = "assets/sprites";
    static constexpr const char* kAdFolder = "/cache/house-ads";

private:
    Platform* platform = nullptr;
    WebHttpClient http;
    WebUrlOpener urls;
    std::unique_ptr<SharePanel> sharePanel;
    std::unique_ptr<WebShareSheet> shareSheet;
    std::unique_ptr<WebNotificationService> notifications;
    std::unique_ptr<HouseAdClient> houseAds;
};
