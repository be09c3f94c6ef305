#pragma once
#include <optional>
#include <string>

// An http:// address taken apart for a request: the host to connect to, its port, the target of
// the request line and the Host header. Nothing else is accepted: no user name, no bytes that
// could end the request line early.
struct PlainHttpAddress {
    std::string host;      // a name or an address; an IPv6 one without its brackets
    std::string port;      // "80" when none is given
    std::string target;    // path and query, "/" at least; never the fragment
    std::string hostHeader;

    // The parts of url, or none with the reason in why.
    static std::optional<PlainHttpAddress> parse(const std::string& url, std::string& why);
};
