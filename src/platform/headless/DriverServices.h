#pragma once
#include <functional>
#include <memory>
#include <string>

class DialogService;
class HttpClient;
class SavedSettings;

// What the driver takes from the machine it runs on: the saved settings of its data folder and
// the transport of GETs against a real server. Each build links one implementation: the
// desktop's (SQLite; our own HTTP client, libcurl for https) or the browser's.
class DriverServices {
public:
    // The store of the folder, its troubles told through the dialogs; null when none can be had.
    static std::unique_ptr<SavedSettings> openStore(const std::string& dataDir, DialogService& dialogs, bool japanese);

    struct Transport {
        std::unique_ptr<HttpClient> client;
        // Gives the requests in flight up to this many milliseconds of real time to complete.
        std::function<void(long milliseconds)> settle;
    };
    // GETs against a server; timeoutMs bounds each (0: the client's own).
    static Transport serverTransport(long timeoutMs);
};
