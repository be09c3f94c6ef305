#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/HttpClient.h"
#include "platform/desktop/HttpHandOver.h"

// The caller's side of an HTTP client whose transfers run on a thread of their own: requests go
// over to that thread, started with the first one, and replies come back in poll(), which never
// waits. Each callback runs from poll(), once; none after the worker is gone.
class HttpWorker {
public:
    // The life of the transfer thread: makes the requests it takes and hands the replies back
    // until the hand-over says stop. It must not outlive the call.
    using Transfers = std::function<void(HttpHandOver&)>;

    explicit HttpWorker(Transfers transfers);
    ~HttpWorker();   // drops what is in flight without calling back
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    void get(const std::string& url, HttpClient::Callback done);
    // Fails a request without making it, from the next poll: a caller is never called back from
    // inside its own request.
    void refuse(const std::string& url, HttpClient::Callback done, const std::string& why);
    void poll();
    // Waits until nothing is in flight or bound has passed, then delivers what completed.
    void settle(std::chrono::milliseconds bound);
    size_t inFlight() const { return waiting.size() + finished.size(); }

private:
    struct Finished {
        HttpClient::Callback done;
        HttpResponse response;
    };
    void collectReplies();
    void deliver();

    Transfers transfers;
    std::shared_ptr<HttpHandOver> handOver;
    std::thread thread;
    uint64_t nextId = 1;
    bool loadErrorLogged = false;
    std::map<uint64_t, HttpClient::Callback> waiting;   // handed over, no reply collected yet
    std::vector<Finished> finished;
};
