#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Request.h"

// Which other origins may call the routes from a browser. Nothing is allowed by default; each
// origin is named ("https://game.example:8443"), never "*", and no credentials are ever allowed,
// since the routes use no cookies. A request from the same origin as the server needs nothing.
class CorsPolicy {
public:
    enum class Verdict { NotCrossOrigin, Allowed, Denied };

    // Throws std::invalid_argument for a value that is not scheme://host[:port] over http(s).
    explicit CorsPolicy(const std::vector<std::string>& allowedOrigins = {});
    // The form browsers send: lower case, no default port, no path. nullopt when not an origin.
    static std::optional<std::string> normalise(std::string_view origin);

    Verdict judge(const Request& request) const;
    bool preflight(const Request& request) const;   // an OPTIONS that asks before a cross-origin call
    // The reply to a preflight from an allowed origin: what may be sent, for how long.
    Reply preflightReply(const Request& request) const;
    // Marks a reply to an allowed cross-origin request as readable by that origin.
    void allow(const Request& request, Reply& reply) const;
    bool any() const { return !origins.empty(); }

private:
    std::vector<std::string> origins;
};
