#include "platform/desktop/DesktopHttpClient.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {
bool proxyNamed() {
    // The variables curl reads for an http:// address (it ignores HTTP_PROXY on purpose).
    for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}
}  // namespace

DesktopHttpClient::DesktopHttpClient(HttpLimits limits, std::string curlLibrary)
    : plain(limits), curl(limits, std::move(curlLibrary)) {}

void DesktopHttpClient::get(const std::string& url, Callback done) {
    if (url.rfind("http://", 0) == 0 && !proxyNamed()) return plain.get(url, std::move(done));
    // https, a proxied http, or an address of no web kind, which curl's client refuses.
    curl.get(url, std::move(done));
}

void DesktopHttpClient::poll() {
    plain.poll();
    curl.poll();
}

void DesktopHttpClient::settle(std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    plain.settle(bound);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    curl.settle(std::max(left, std::chrono::milliseconds(0)));
}
