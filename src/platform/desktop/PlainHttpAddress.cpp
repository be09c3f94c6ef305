/*
 * Takes an address apart from left to right: scheme, forbidden bytes, authority, host and port,
 * then target. The first check that fails sets why and returns none. An authority of host:8080
 * followed by /a?b#c gives the host "host", the port 8080, the host header host:8080 and the
 * target /a?b.
 */
#include "platform/desktop/PlainHttpAddress.h"

#include <algorithm>

namespace {
constexpr const char* kScheme = "http://";

bool allDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

std::optional<PlainHttpAddress> PlainHttpAddress::parse(const std::string& url, std::string& why) {
    const std::string scheme = kScheme;
    if (url.compare(0, scheme.size(), scheme) != 0) {
        why = "not an http address: " + url;
        return std::nullopt;
    }
    // Spaces and control characters would split the request line or the headers.
    if (std::any_of(url.begin(), url.end(), [](char c) { return (unsigned char)c <= 0x20 || c == 0x7F; })) {
        why = "malformed address: " + url;
        return std::nullopt;
    }
    const size_t start = scheme.size();
    // Without a path, query or fragment find_first_of gives npos, and the authority runs to the
    // end of the address.
    const size_t end = std::min(url.find_first_of("/?#", start), url.size());
    PlainHttpAddress a;
    a.hostHeader = url.substr(start, end - start);
    const std::string& authority = a.hostHeader;
    if (authority.find('@') != std::string::npos) {
        why = "addresses with a user name are not fetched: " + url;
        return std::nullopt;
    }
    std::string port;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) {
            why = "malformed address: " + url;
            return std::nullopt;
        }
        // [::1]:8080 gives the host ::1 and the port 8080, while hostHeader keeps the brackets.
        a.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') {
                why = "malformed address: " + url;
                return std::nullopt;
            }
            port = authority.substr(close + 2);
        }
    } else {
        const size_t colon = authority.find(':');
        // An IPv6 address without brackets is cut at its first colon: fe80::1 leaves the port
        // ":1", which allDigits() refuses.
        a.host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
    }
    if (a.host.empty()) {
        why = "no host in " + url;
        return std::nullopt;
    }
    if (port.empty()) port = "80";
    // The length is checked before stoi, which would throw on a number too large for an int.
    if (!allDigits(port) || port.size() > 5 || std::stoi(port) == 0 || std::stoi(port) > 65535) {
        why = "bad port in " + url;
        return std::nullopt;
    }
    a.port = port;
    const size_t fragment = std::min(url.find('#', end), url.size());
    a.target = url.substr(end, fragment - end);
    // A query right after the host gets its slash here: ?x=1 becomes /?x=1.
    if (a.target.empty() || a.target[0] != '/') a.target = "/" + a.target;
    return a;
}
