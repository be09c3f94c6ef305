#include "platform/desktop/HeldHttpClient.h"

void HeldHttpClient::get(const std::string& url, Callback done) {
    if (held) {
        waiting.emplace_back(url, std::move(done));
        return;
    }
    inner.get(url, std::move(done));
}

void HeldHttpClient::letGo() {
    if (!held) return;
    held = false;
    // A request asked for by a callback of these goes after them, as it would have.
    std::vector<std::pair<std::string, Callback>> now;
    now.swap(waiting);
    for (auto& [url, done] : now) inner.get(url, std::move(done));
}
