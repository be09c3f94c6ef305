/*
 * Opens the saved settings of a data folder and builds the HTTP transport, whose settle function
 * works on the very client handed out with it.
 */
#include "platform/headless/DriverServices.h"

#include <algorithm>
#include <chrono>

#include "platform/desktop/DesktopHttpClient.h"
#include "platform/desktop/SettingsNotice.h"
#include "platform/desktop/SqliteSettings.h"

std::unique_ptr<SavedSettings> DriverServices::openStore(const std::string& dataDir, DialogService& dialogs,
                                                         bool japanese) {
    std::unique_ptr<SqliteSettings> store = SqliteSettings::open(SqliteSettings::defaultPathIn(dataDir));
    if (store) SettingsNotice::attach(*store, dialogs, japanese);
    return store;
}

DriverServices::Transport DriverServices::serverTransport(long timeoutMs) {
    HttpLimits limits;
    if (timeoutMs > 0) {
        limits.totalTimeoutMs = timeoutMs;
        limits.connectTimeoutMs = std::min(limits.connectTimeoutMs, timeoutMs);
    }
    auto client = std::make_unique<DesktopHttpClient>(limits);
    // Moving the unique_ptr leaves the client at its address, so this raw pointer stays good in
    // the lambda. It does not own the client: settle must not be called once that is destroyed.
    DesktopHttpClient* http = client.get();
    return Transport{std::move(client), [http](long ms) { http->settle(std::chrono::milliseconds(std::max(0L, ms))); }};
}
