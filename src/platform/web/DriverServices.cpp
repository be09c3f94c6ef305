// The driver's services in the browser's test mode: the store in the browser's storage under the
// data folder's name (so a restart, or a later run with the same folder, is the same device), and
// no server: a page cannot wait for a reply between two frames, so the test mode plays offline.
#include "platform/headless/DriverServices.h"

#include "engine/Debug.h"
#include "platform/headless/OfflineHttpClient.h"
#include "platform/desktop/SettingsNotice.h"
#include "platform/web/WebSettings.h"

std::unique_ptr<SavedSettings> DriverServices::openStore(const std::string& dataDir, DialogService& dialogs,
                                                         bool japanese) {
    auto store = std::make_unique<WebSettings>(WebSettings::testPrefix(dataDir));
    store->setNoticeListener(
        [&dialogs, japanese](const WebSettings::Notice& notice) { SettingsNotice::show(notice, dialogs, japanese); });
    return store;
}

DriverServices::Transport DriverServices::serverTransport(long) {
    Debug::log("the browser's test mode has no server transport; every request fails as offline");
    return Transport{std::make_unique<OfflineHttpClient>(), nullptr};
}
