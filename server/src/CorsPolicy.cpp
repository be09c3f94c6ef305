/*
 * Decides whether a request's Origin may use the routes, by reducing origins to one canonical
 * spelling and comparing them as strings. The constructor puts the configured origins through
 * normalise(), and judge() does the same to the request's, so case, a default port or a final
 * slash makes no difference. preflight() recognises the browser's advance question;
 * preflightReply() and allow() then write the headers, and both need an origin that normalise()
 * accepts, as one judged Allowed is.
 */
#include "CorsPolicy.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A bracketed host, the form of an IPv6 literal, is recognised by its brackets and needs something
// between them. Other hosts may hold letters, digits, '-', '.' and '_', so a path, user name or
// "*" fails.
bool hostChars(std::string_view host) {
    if (host.empty()) return false;
    if (host.front() == '[') return host.back() == ']' && host.size() > 2;
    return std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
    });
}

// The methods a cross-origin page may use: the routes answer nothing else.
bool allowedMethod(std::string_view method) { return method == "GET" || method == "HEAD"; }
}  // namespace

std::optional<std::string> CorsPolicy::normalise(std::string_view origin) {
    const std::string text = lower(origin);
    std::string scheme, defaultPort;
    if (text.rfind("http://", 0) == 0) scheme = "http", defaultPort = "80";
    else if (text.rfind("https://", 0) == 0) scheme = "https", defaultPort = "443";
    else return std::nullopt;
    std::string_view rest = std::string_view(text).substr(scheme.size() + 3);
    // One final slash is tolerated; a longer path leaves a '/' in the host and is refused.
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    std::string_view host = rest, port;
    const size_t colon = rest.rfind(':');
    // A colon counts as the port separator only if no ']' follows it: "[::1]" has no port, while
    // "[::1]:8080" splits at its last colon.
    if (colon != std::string_view::npos && rest.find(']', colon) == std::string_view::npos) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        // The length and digit checks come before std::stoi, so it can neither throw nor overflow.
        if (port.empty() || port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            std::stoi(std::string(port)) > 65535)
            return std::nullopt;
    }
    if (!hostChars(host)) return std::nullopt;
    std::string out = scheme + "://" + std::string(host);
    if (!port.empty() && port != defaultPort) out += ":" + std::string(port);
    return out;
}

CorsPolicy::CorsPolicy(const std::vector<std::string>& allowed) {
    for (const std::string& o : allowed) {
        auto n = normalise(o);
        if (!n) throw std::invalid_argument("\"" + o + "\" is not an origin (scheme://host[:port]; \"*\" is not taken)");
        origins.push_back(*n);
    }
}

CorsPolicy::Verdict CorsPolicy::judge(const Request& request) const {
    if (request.origin.empty()) return Verdict::NotCrossOrigin;
    auto origin = normalise(request.origin);
    // "null" (a sandboxed frame or a file page) and anything malformed are never allowed.
    if (!origin) return Verdict::Denied;
    const std::string host = lower(request.host);
    // The Host header carries no scheme, so the origin is compared with both the http and https
    // forms of it.
    if (!host.empty() && (origin == normalise("http://" + host) || origin == normalise("https://" + host)))
        return Verdict::NotCrossOrigin;
    return std::find(origins.begin(), origins.end(), *origin) != origins.end() ? Verdict::Allowed : Verdict::Denied;
}

bool CorsPolicy::preflight(const Request& request) const {
    return request.method == Method::Options && !request.origin.empty() && !request.corsMethod.empty();
}

Reply CorsPolicy::preflightReply(const Request& request) const {
    Reply r;
    r.contentType = "text/plain; charset=utf-8";
    // Set before the branch, so that caches tell refusals apart by these headers as well as
    // grants.
    r.vary = "Origin, Access-Control-Request-Method, Access-Control-Request-Headers";
    // The routes read no request header, so a page that wants to send one is told no.
    if (!allowedMethod(request.corsMethod) || !request.corsHeaders.empty()) {
        r.status = 403;
        r.body = "only GET and HEAD without extra headers\n";
        return r;
    }
    r.status = 204;
    r.headers = {{"Access-Control-Allow-Origin", *normalise(request.origin)},
                 {"Access-Control-Allow-Methods", "GET, HEAD"},
                 {"Access-Control-Max-Age", "600"}};
    return r;
}

// Dereferences the normalised origin unchecked, so call it only after judge() has returned
// Allowed.
void CorsPolicy::allow(const Request& request, Reply& reply) const {
    reply.headers.emplace_back("Access-Control-Allow-Origin", *normalise(request.origin));
}
