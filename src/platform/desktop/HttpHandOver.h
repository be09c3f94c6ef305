#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/HttpClient.h"

// What the caller's thread of an HTTP client and the thread that makes its transfers share: the
// requests handed over, the replies handed back, and the word to stop.
class HttpHandOver {
public:
    struct Request {
        uint64_t id;
        std::string url;
    };
    struct Reply {
        uint64_t id;
        HttpResponse response;
    };

    // ---- the caller's thread
    void queue(Request r);
    // The replies so far; loadError is why no transfer can be made at all, empty while they can.
    std::vector<Reply> takeReplies(std::string& loadError);
    // Waits until at least count replies are ready or the deadline has passed.
    void waitForReplies(size_t count, std::chrono::steady_clock::time_point deadline);
    void stop();

    // ---- the transfer thread
    // Takes what was queued, first sleeping until something is when idle. False once asked to stop.
    bool take(std::vector<Request>& taken, bool idle);
    void reply(std::vector<Reply> done);
    // How to wake the transfer thread from a wait of its own (curl's, asio's); empty before it ends it.
    void setWaker(std::function<void()> wake);
    // The rest of a transfer thread that cannot make transfers: each request fails with why until the end.
    void failEverything(const std::string& loadProblem, const std::string& why);

private:
    void wakeLocked();

    std::mutex mutex;
    std::condition_variable work;      // a request came, or the end
    std::condition_variable replied;   // a reply is ready
    std::vector<Request> queued;
    std::vector<Reply> replies;
    bool stopping = false;
    std::string loadError;
    std::function<void()> waker;
};
