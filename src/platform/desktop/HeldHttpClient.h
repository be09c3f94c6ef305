#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/HttpClient.h"

// Passes requests on to another client, but those asked for while it is held wait until it is
// let go and are then handed on in the order they were asked. The window holds them until its first
// picture is up: starting the transfers' worker and connections would share that frame's time,
// and their replies come no later for the game, which takes replies at the next frame's poll.
class HeldHttpClient : public HttpClient {
public:
    explicit HeldHttpClient(HttpClient& inner) : inner(inner) {}

    void get(const std::string& url, Callback done) override;
    void poll() override { inner.poll(); }
    // Sends what waited; from then on every request goes straight through.
    void letGo();

private:
    HttpClient& inner;
    bool held = true;
    std::vector<std::pair<std::string, Callback>> waiting;
};
