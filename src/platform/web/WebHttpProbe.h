#pragma once
#include <string>

// The page's test mode's way to the HTTP client (index.html?test=1 only): a browser test starts
// GETs with limits of its own and collects the answers, as the game's frame would, through
// hamsterTestHttpGet and hamsterTestHttpPoll.
class WebHttpProbe {
public:
    static void get(const std::string& url, long connectMs, long totalMs, long maxBytes);
    // The answers delivered by this poll, as a JSON array of {url, status, error, size, body}.
    static std::string poll();
};
