#pragma once
#include <chrono>
#include <cstddef>
#include <string>

#include "platform/HttpClient.h"
#include "platform/desktop/CurlHttpClient.h"
#include "platform/HttpLimits.h"
#include "platform/desktop/PlainHttpClient.h"

// The HTTP client of the desktop and the driver. A plain http:// address goes through our own
// client over a socket; libcurl, and the TLS libraries it brings, is loaded only for an https://
// one, or when the environment names a proxy (which curl follows, as it always has). Both keep
// the same bounds and report failures alike.
class DesktopHttpClient : public HttpClient {
public:
    // curlLibrary: the libcurl to load for the requests that need it (its soname, or a path).
    explicit DesktopHttpClient(HttpLimits limits = {}, std::string curlLibrary = CurlHttpClient::defaultLibrary());

    void get(const std::string& url, Callback done) override;
    void poll() override;

    size_t inFlight() const { return plain.inFlight() + curl.inFlight(); }
    // For a driver on a fake clock: waits until nothing is in flight or `bound` has passed, then
    // delivers what completed, as poll() does.
    void settle(std::chrono::milliseconds bound);

private:
    PlainHttpClient plain;
    CurlHttpClient curl;
};
