#pragma once
#include <optional>
#include <string>

// Where the game in a page finds the notice server: the page's own origin, which serves both the
// game under /play/ and the game's routes. A page address may name another server (?server=) for
// a test, but only one on this device's loopback, so that a link from elsewhere cannot send a
// player's game, and its transfer codes, to a stranger's server.
class WebServerAddress {
public:
    // The server's root, ending in '/'; `why` says why an override was not taken.
    static std::string choose(const std::string& pageOrigin, const std::optional<std::string>& override,
                              std::string* why = nullptr);
    static bool isLoopbackWebAddress(const std::string& url);
};
