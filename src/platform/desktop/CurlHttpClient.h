#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/HttpClient.h"

// The HTTP client of the desktop and the driver: libcurl's multi interface, advanced a step in
// poll() without ever waiting. Only http and https, certificates verified, no redirect followed,
// and each request bounded in connect time, total time and reply size.
class CurlHttpClient : public HttpClient {
public:
    struct Limits {
        long connectTimeoutMs = 5000;
        long totalTimeoutMs = 15000;
        size_t maxBodyBytes = 256 * 1024;
    };

    struct Transfer;   // one request in flight

    explicit CurlHttpClient(Limits limits);
    CurlHttpClient() : CurlHttpClient(Limits{}) {}
    ~CurlHttpClient() override;   // drops what is in flight without calling back
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void get(const std::string& url, Callback done) override;
    void poll() override;

    size_t inFlight() const { return transfers.size() + finished.size(); }
    // For a driver on a fake clock: waits for network activity until nothing is in flight or
    // `bound` has passed, then delivers what completed, as poll() does.
    void settle(std::chrono::milliseconds bound);

private:
    struct Finished {
        Callback done;
        HttpResponse response;
    };
    void failLater(const std::string& url, Callback done, const std::string& why);
    void collectCompleted();
    void deliver();

    Limits limits;
    void* multi = nullptr;   // CURLM*, kept out of the header so that no one else includes curl
    std::vector<std::unique_ptr<Transfer>> transfers;
    std::vector<Finished> finished;
};
