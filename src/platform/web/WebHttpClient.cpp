#include "platform/web/WebHttpClient.h"

#include <cstdlib>

#include "platform/UrlOpener.h"
#include "platform/web/BrowserText.h"
#include "platform/web/ServiceBridge.h"

namespace {
// Shared by every client of the page, so that an answer is never taken for another's request.
double nextRequestId = 1;
}  // namespace

WebHttpClient::WebHttpClient(HttpLimits l) : limits(l) {}

WebHttpClient::~WebHttpClient() {
    for (const auto& entry : waiting) hamsterHttpForget(entry.first);
}

void WebHttpClient::get(const std::string& url, Callback done) {
    // As on the desktop, every failure is told from a later poll, never from inside the request.
    if (!UrlOpener::isWebAddress(url)) {
        HttpResponse r;
        r.url = url;
        r.error = "only http and https addresses are fetched: " + url;
        finished.push_back({std::move(done), std::move(r)});
        return;
    }
    const double id = nextRequestId++;
    waiting.emplace(id, std::make_pair(url, std::move(done)));
    hamsterHttpGet(id, url.c_str(), double(limits.connectTimeoutMs), double(limits.totalTimeoutMs),
                   double(limits.maxBodyBytes));
}

void WebHttpClient::collectReplies() {
    double id = 0;
    int status = -1, size = 0;
    char* error = nullptr;
    char* body = nullptr;
    while (hamsterHttpTake(&id, &status, &error, &body, &size)) {
        HttpResponse r;
        r.error = BrowserText::take(error).value_or("");
        if (body) r.body.assign(body, size_t(size));
        std::free(body);
        if (status >= 0 && r.error.empty()) r.status = status;
        auto it = waiting.find(id);
        if (it == waiting.end()) continue;
        r.url = it->second.first;
        finished.push_back({std::move(it->second.second), std::move(r)});
        waiting.erase(it);
    }
}

void WebHttpClient::poll() {
    if (!waiting.empty()) collectReplies();
    // A callback may start another request; it is answered in a later round.
    std::vector<Finished> now;
    now.swap(finished);
    for (Finished& f : now)
        if (f.done) f.done(f.response);
}
