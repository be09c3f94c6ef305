/*
 * Passes requests and replies between two threads under one mutex. queue() adds a request and
 * wakes the transfer thread, which collects it with take() and answers through reply();
 * takeReplies() empties the answers on the other side. stop() is final, as nothing sets stopping
 * back, and requests still queued then get no reply.
 */
#include "platform/desktop/HttpHandOver.h"

// The waker runs with the mutex held, so it must not call back into this object, which would lock
// the mutex twice.
void HttpHandOver::wakeLocked() {
    work.notify_all();
    if (waker) waker();
}

void HttpHandOver::queue(Request r) {
    std::lock_guard<std::mutex> hold(mutex);
    queued.push_back(std::move(r));
    wakeLocked();
}

std::vector<HttpHandOver::Reply> HttpHandOver::takeReplies(std::string& problem) {
    std::vector<Reply> out;
    std::lock_guard<std::mutex> hold(mutex);
    out.swap(replies);
    problem = loadError;
    return out;
}

void HttpHandOver::waitForReplies(size_t count, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> hold(mutex);
    replied.wait_until(hold, deadline, [&] { return replies.size() >= count; });
}

void HttpHandOver::stop() {
    std::lock_guard<std::mutex> hold(mutex);
    stopping = true;
    wakeLocked();
}

bool HttpHandOver::take(std::vector<Request>& taken, bool idle) {
    std::unique_lock<std::mutex> hold(mutex);
    if (idle) work.wait(hold, [&] { return stopping || !queued.empty(); });
    if (stopping) return false;
    // Whatever the caller left in taken lands in queued and is cleared there, so old requests are
    // not taken again.
    taken.swap(queued);
    queued.clear();
    return true;
}

void HttpHandOver::reply(std::vector<Reply> done) {
    if (done.empty()) return;
    std::lock_guard<std::mutex> hold(mutex);
    for (Reply& r : done) replies.push_back(std::move(r));
    replied.notify_all();
}

void HttpHandOver::setWaker(std::function<void()> wake) {
    std::lock_guard<std::mutex> hold(mutex);
    // Changed under the mutex, so once this returns the former waker is neither running nor called
    // again.
    waker = std::move(wake);
}

void HttpHandOver::failEverything(const std::string& loadProblem, const std::string& why) {
    std::unique_lock<std::mutex> hold(mutex);
    loadError = loadProblem;
    while (!stopping) {
        for (const Request& r : queued) {
            HttpResponse response;
            response.url = r.url;
            response.error = why;
            replies.push_back({r.id, std::move(response)});
        }
        queued.clear();
        replied.notify_all();
        work.wait(hold, [&] { return stopping || !queued.empty(); });
    }
}
