/*
 * Queues a failed response for each request and hands it over on poll, so a callback never runs
 * inside get.
 */
#include "platform/headless/OfflineHttpClient.h"

void OfflineHttpClient::get(const std::string& url, Callback done) {
    HttpResponse r;
    r.url = url;
    r.error = "Could not connect to server (no server given)";
    failed.emplace_back(std::move(done), std::move(r));
}

void OfflineHttpClient::poll() {
    std::vector<std::pair<Callback, HttpResponse>> now;
    // The queue is emptied first, so a callback may call get again: its request waits for the next
    // poll and does not disturb this loop.
    now.swap(failed);
    for (auto& [done, response] : now)
        if (done) done(response);
}
