#pragma once
#include <chrono>
#include <cstddef>
#include <string>

#include "platform/HttpClient.h"
#include "platform/HttpLimits.h"
#include "platform/desktop/HttpWorker.h"

// An HTTP client over libcurl's multi interface on a thread of its own, which loads libcurl when
// the first request is made; replies are handed over in poll(), which never waits. Only http and
// https, certificates verified, no redirect followed, and each request bounded in connect time,
// total time and reply size.
class CurlHttpClient : public HttpClient {
public:
    using Limits = HttpLimits;

    // library: the libcurl to load (its soname, or a path).
    explicit CurlHttpClient(Limits limits, std::string library = defaultLibrary());
    CurlHttpClient() : CurlHttpClient(Limits{}) {}

    void get(const std::string& url, Callback done) override;
    void poll() override { worker.poll(); }

    size_t inFlight() const { return worker.inFlight(); }
    // For a driver on a fake clock: waits until nothing is in flight or `bound` has passed, then
    // delivers what completed, as poll() does.
    void settle(std::chrono::milliseconds bound) { worker.settle(bound); }

    static std::string defaultLibrary();

private:
    HttpWorker worker;
};
