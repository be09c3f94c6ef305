/*
 * Builds the browser's versions of the platform services and gives the Platform bare pointers to
 * them, so this object has to outlive every user of that bundle. attach comes first, because
 * addOverlays and poll both use objects it creates. From then on poll runs once a frame to pass on
 * what the browser has answered.
 */
#include "platform/web/WebServices.h"

#include <cstdlib>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "platform/Platform.h"
#include "platform/web/BrowserInfo.h"
#include "platform/web/BrowserText.h"
#include "platform/web/ServiceBridge.h"
#include "platform/web/WebServerAddress.h"

void WebServices::attach(Platform& p, Backend& backend, const DeviceClock& clock) {
    platform = &p;
    std::string why;
    p.serverRoot = WebServerAddress::choose(BrowserText::take(hamsterPageOrigin()).value_or(""), BrowserInfo::query("server"), &why);
    if (!why.empty()) Debug::logError(why);
    p.http = &http;
    p.urls = &urls;

    SharePanel::Services share;
    share.clipboard = &backend;
    share.clock = &clock;
    share.download = [](const std::string& picture, const std::string& name) {
        return hamsterFileDownload(picture.c_str(), name.c_str()) != 0;
    };
    share.japanese = p.system.isJapanese();
    sharePanel = std::make_unique<SharePanel>(share);
    // The sheet keeps a reference to the panel, so the panel is made first; the member order also
    // destroys the sheet before it.
    shareSheet = std::make_unique<WebShareSheet>(*sharePanel);
    p.shareSheet = shareSheet.get();

    // Test runs shorten the reminders' delays, as the desktop's --reminder-delay-scale does.
    const double scale = std::atof(BrowserInfo::query("reminder-scale").value_or("1").c_str());
    notifications = std::make_unique<WebNotificationService>(clock, kIconFolder, scale);
    p.notifications = notifications.get();

    HouseAdClient::Services ads;
    // Read through the bundle at each call, so a later change of its http or serverRoot reaches
    // the ads too.
    ads.loading.http = [this] { return platform->http; };
    ads.loading.serverRoot = [this] { return platform->serverRoot; };
    ads.loading.folder = kAdFolder;
    ads.urls = &urls;
    houseAds = std::make_unique<HouseAdClient>(ads);
    p.ads = houseAds.get();
    p.dialogAds = houseAds.get();
}

void WebServices::addOverlays(Engine& engine) {
    engine.addOverlay(sharePanel.get());
    engine.addOverlay(houseAds.get());
}

void WebServices::poll() {
    http.poll();
    shareSheet->poll();
}
