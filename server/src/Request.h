#pragma once
#include <map>
#include <string>

// A parsed GET request as the routes see it: no socket, no headers beyond what they need.
struct Request {
    std::string path;                           // percent-decoded, starts with '/'
    std::map<std::string, std::string> query;   // percent-decoded; the first of repeated keys wins
    std::string clientAddress;                  // the peer's IP address, for rate limits
};

struct Reply {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
    std::string location;   // set for redirects
    std::string cacheControl = "no-store";
};
