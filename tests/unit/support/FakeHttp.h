#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/HttpClient.h"

// Replies of a made-up notice server, by the start of the address after its root. Requests
// wait until answer() is called, as a real reply comes in a later frame.
class FakeHttp : public HttpClient {
public:
    explicit FakeHttp(std::string root) : root(std::move(root)) {}

    void get(const std::string& url, Callback done) override {
        asked.push_back(url);
        pending.push_back({url, std::move(done)});
    }
    void poll() override { answer(); }

    // A reply with a status and a body, or a failure without a status when `error` is given.
    void route(const std::string& start, int status, std::string body, std::string error = {}) {
        HttpResponse r;
        if (error.empty()) r.status = status;
        r.error = std::move(error);
        r.body = std::move(body);
        routes[start] = r;
    }
    // Requests to addresses starting so stay unanswered, as with a server that never replies.
    void hold(const std::string& start) { held.push_back(start); }
    // Answers every request, and those the answers lead to; unknown addresses get a 404.
    void answer() {
        for (int round = 0; round < 20; ++round) {
            std::vector<Pending> now, kept;
            now.swap(pending);
            for (Pending& p : now) {
                if (isHeld(p.url)) kept.push_back(std::move(p));
                else p.done(replyTo(p.url));
            }
            for (Pending& p : kept) pending.push_back(std::move(p));
            if (pending.size() == kept.size()) break;
        }
    }
    size_t askedFor(const std::string& start) const {
        size_t n = 0;
        for (const std::string& u : asked) n += u.rfind(root + start, 0) == 0 ? 1 : 0;
        return n;
    }

    std::vector<std::string> asked;

private:
    struct Pending {
        std::string url;
        Callback done;
    };
    bool isHeld(const std::string& url) const {
        for (const std::string& h : held)
            if (url.rfind(root + h, 0) == 0) return true;
        return false;
    }
    HttpResponse replyTo(const std::string& url) const {
        const std::string rest = url.rfind(root, 0) == 0 ? url.substr(root.size()) : url;
        const HttpResponse* best = nullptr;
        size_t bestLength = 0;
        for (const auto& [start, r] : routes)
            if (rest.rfind(start, 0) == 0 && start.size() >= bestLength) best = &r, bestLength = start.size();
        HttpResponse r;
        if (best) r = *best;
        else r.status = 404, r.body = "not found";
        r.url = url;
        return r;
    }
    std::string root;
    std::vector<Pending> pending;
    std::map<std::string, HttpResponse> routes;
    std::vector<std::string> held;
};

// A 1 x 1 PNG, enough for a picture whose size and kind are read from its header.
inline std::string tinyPng(int width = 1, int height = 1) {
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (int v : {width, height})
        for (int shift : {24, 16, 8, 0}) png.push_back(char((v >> shift) & 0xff));
    png += std::string("\x08\x06\0\0\0\x1f\x15\xc4\x89", 9);
    return png;
}
