/*
 * Keeps each request's callback on the caller's side and sends just its id and address to the
 * transfer thread. get() files the callback in waiting, collectReplies() moves it with its reply
 * to finished, and deliver() calls it; refuse() goes straight to finished. Neither container has a
 * lock, so the calls must come from one thread.
 */
#include "platform/desktop/HttpWorker.h"

#include <utility>

#include "engine/Debug.h"

HttpWorker::HttpWorker(Transfers t) : transfers(std::move(t)), handOver(std::make_shared<HttpHandOver>()) {}

HttpWorker::~HttpWorker() {
    if (!thread.joinable()) return;
    handOver->stop();
    thread.join();
}

void HttpWorker::refuse(const std::string& url, HttpClient::Callback done, const std::string& why) {
    HttpResponse r;
    r.url = url;
    r.error = why;
    finished.push_back({std::move(done), std::move(r)});
}

void HttpWorker::get(const std::string& url, HttpClient::Callback done) {
    const uint64_t id = nextId++;
    waiting.emplace(id, std::move(done));
    handOver->queue({id, url});
    // The request is queued before the thread starts, so the first one is already there for it to
    // take.
    if (!thread.joinable()) thread = std::thread([t = transfers, h = handOver] { t(*h); });
}

void HttpWorker::collectReplies() {
    std::string loadError;
    std::vector<HttpHandOver::Reply> replies = handOver->takeReplies(loadError);
    // Said once, here on the caller's thread; every request then fails with the reason.
    if (!loadError.empty() && !loadErrorLogged) Debug::logError("HTTP requests cannot be made: " + loadError);
    loadErrorLogged = loadErrorLogged || !loadError.empty();
    for (HttpHandOver::Reply& r : replies) {
        auto it = waiting.find(r.id);
        if (it == waiting.end()) continue;
        finished.push_back({std::move(it->second), std::move(r.response)});
        waiting.erase(it);
    }
}

void HttpWorker::deliver() {
    // A callback may start another request; it goes into the next round.
    std::vector<Finished> now;
    // Swapped out first, since refuse() inside a callback would grow the vector being walked.
    now.swap(finished);
    for (Finished& f : now)
        if (f.done) f.done(f.response);
}

void HttpWorker::poll() {
    if (!waiting.empty()) collectReplies();
    deliver();
}

void HttpWorker::settle(std::chrono::milliseconds bound) {
    // With three requests waiting this wakes at the third reply, as replies stay in the hand-over
    // until collected.
    if (!waiting.empty()) handOver->waitForReplies(waiting.size(), std::chrono::steady_clock::now() + bound);
    poll();
}
