/*
 * Lets a test page drive the HTTP client: get starts a request on the client for its limits, whose
 * callback adds the reply to a shared JSON array, and poll runs the callbacks and hands the array
 * over.
 */
#include "platform/web/WebHttpProbe.h"

#include <emscripten.h>

#include <map>
#include <memory>
#include <tuple>

#include <nlohmann/json.hpp>

#include "platform/web/BrowserInfo.h"
#include "platform/web/WebHttpClient.h"

namespace {
// One client for each set of limits, kept for the page's life, so that its requests outlive a poll.
std::map<std::tuple<long, long, long>, std::unique_ptr<WebHttpClient>> clients;
nlohmann::json answers = nlohmann::json::array();
}  // namespace

void WebHttpProbe::get(const std::string& url, long connectMs, long totalMs, long maxBytes) {
    // Unseen limits insert a null pointer here, which the next line fills.
    auto& client = clients[{connectMs, totalMs, maxBytes}];
    if (!client) client = std::make_unique<WebHttpClient>(HttpLimits{connectMs, totalMs, size_t(maxBytes)});
    client->get(url, [](const HttpResponse& r) {
        // A body over 4096 bytes is sent as an empty string, while "size" still gives its real
        // length.
        answers.push_back({{"url", r.url},
                           {"status", r.status ? nlohmann::json(*r.status) : nlohmann::json(nullptr)},
                           {"error", r.error},
                           {"size", r.body.size()},
                           {"body", r.body.size() <= 4096 ? r.body : std::string()}});
    });
}

std::string WebHttpProbe::poll() {
    for (auto& entry : clients) entry.second->poll();
    // Bodies may hold bytes that are not UTF-8; replacing them keeps dump from throwing.
    std::string out = answers.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    answers = nlohmann::json::array();
    return out;
}

extern "C" {
EMSCRIPTEN_KEEPALIVE void hamsterTestHttpGet(const char* url, double connectMs, double totalMs, double maxBytes) {
    if (!BrowserInfo::flag("test")) return;
    WebHttpProbe::get(url ? url : "", long(connectMs), long(totalMs), long(maxBytes));
}

EMSCRIPTEN_KEEPALIVE const char* hamsterTestHttpPoll() {
    // Static, so the returned pointer stays valid until the next call.
    static std::string last;
    last = BrowserInfo::flag("test") ? WebHttpProbe::poll() : "[]";
    return last.c_str();
}
}
