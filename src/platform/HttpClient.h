#pragma once
#include <functional>
#include <optional>
#include <string>

// What a GET came back with. A reply that arrived has a status; a request that failed before
// one arrived (no server, time-out, refused address, reply too large) has none and says why.
struct HttpResponse {
    std::string url;
    std::optional<int> status;
    std::string error;   // empty when a whole reply arrived
    std::string body;
    bool ok() const { return status && *status >= 200 && *status < 300 && error.empty(); }
    // Why the request did not succeed, for the log: the transport's reason or the HTTP status.
    std::string errorText() const {
        if (!error.empty()) return error;
        if (!status) return "no reply";
        if (!ok()) return "HTTP " + std::to_string(*status);
        return "";
    }
};

// Plain GETs of the notice server's kind: no headers of the game's own, http and https only,
// certificates checked, no redirect followed, bounded in time and size. Never blocks a frame:
// the transfers advance in poll(), once a frame, and each callback runs from there, once.
class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    virtual ~HttpClient() = default;
    virtual void get(const std::string& url, Callback done) = 0;
    virtual void poll() = 0;
};
