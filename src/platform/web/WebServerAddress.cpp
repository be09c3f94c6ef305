/*
 * Picks the server root for the game: a loopback override if one is given, otherwise the page's
 * own origin. The check reads the address as text, without resolving names.
 */
#include "platform/web/WebServerAddress.h"

namespace {
// An empty root becomes "/".
std::string withSlash(std::string root) {
    if (root.empty() || root.back() != '/') root += '/';
    return root;
}

// The host of an http or https address, without its port or user part; empty when it has none.
std::string hostOf(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    const size_t start = scheme + 3;
    const size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (authority.find('@') != std::string::npos) return {};   // a user part only hides the real host
    if (!authority.empty() && authority.front() == '[') {
        // An IPv6 host contains colons, so it is cut at its bracket, not at the port's colon:
        // "[::1]:8080" gives "[::1]".
        const size_t close = authority.find(']');
        return close == std::string::npos ? std::string() : authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}
}  // namespace

bool WebServerAddress::isLoopbackWebAddress(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
    // Browsers read a backslash as a slash and drop tabs and line breaks, so with these characters
    // the host found here could differ from the one they contact.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F || c == '\\') return false;
    const std::string host = hostOf(url);
    if (host == "localhost" || host == "[::1]") return true;
    // 127.0.0.0/8, written as four numbers.
    if (host.rfind("127.", 0) != 0) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') return false;
    }
    return dots == 3 && host.back() != '.';
}

std::string WebServerAddress::choose(const std::string& pageOrigin, const std::optional<std::string>& override,
                                     std::string* why) {
    // An empty override counts as none and leaves `why` untouched.
    if (override && !override->empty()) {
        if (isLoopbackWebAddress(*override)) return withSlash(*override);
        if (why) *why = "the page's server address " + *override + " is not on this device's loopback; the page's own is used";
    }
    return withSlash(pageOrigin);
}
