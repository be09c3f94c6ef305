#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/HttpClient.h"

// The HTTP client of the desktop and the driver: libcurl's multi interface on a thread of its
// own, which loads libcurl when the first request is made; replies are handed over in poll(),
// which never waits. Only http and https, certificates verified, no redirect followed, and each
// request bounded in connect time, total time and reply size.
class CurlHttpClient : public HttpClient {
public:
    struct Limits {
        long connectTimeoutMs = 5000;
        long totalTimeoutMs = 15000;
        size_t maxBodyBytes = 256 * 1024;
    };

    struct Transfer;   // one request in flight
    struct Shared;     // what the caller's thread and the HTTP thread share

    // library: the libcurl to load (its soname, or a path).
    explicit CurlHttpClient(Limits limits, std::string library = defaultLibrary());
    CurlHttpClient() : CurlHttpClient(Limits{}) {}
    ~CurlHttpClient() override;   // drops what is in flight without calling back
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void get(const std::string& url, Callback done) override;
    void poll() override;

    size_t inFlight() const { return waiting.size() + finished.size(); }
    // For a driver on a fake clock: waits until nothing is in flight or `bound` has passed, then
    // delivers what completed, as poll() does.
    void settle(std::chrono::milliseconds bound);

    static std::string defaultLibrary();

private:
    struct Finished {
        Callback done;
        HttpResponse response;
    };
    void failLater(const std::string& url, Callback done, const std::string& why);
    void collectReplies();
    void deliver();

    std::shared_ptr<Shared> shared;
    std::thread worker;
    uint64_t nextId = 1;
    bool loadErrorLogged = false;
    std::map<uint64_t, Callback> waiting;   // sent to the HTTP thread, no reply collected yet
    std::vector<Finished> finished;
};
