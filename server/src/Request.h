#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

enum class Method { Get, Head, Options };

// A parsed request as the routes see it: no socket, and of the headers only those they read.
struct Request {
    Method method = Method::Get;
    std::string path;                           // percent-decoded, starts with '/'
    std::map<std::string, std::string> query;   // percent-decoded; the first of repeated keys wins
    std::string queryText;                      // the query as sent, without its '?'
    std::string clientAddress;                  // the peer's IP address, for rate limits
    // Header values; empty when the header is absent.
    std::string host, origin, ifNoneMatch, acceptEncoding;
    std::string corsMethod, corsHeaders;        // Access-Control-Request-Method and -Headers
};

struct Reply {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
    // A file's bytes kept in memory and shared by every reply that sends them, instead of body.
    std::shared_ptr<const std::string> sharedBody;
    std::string location;   // set for redirects
    std::string cacheControl = "no-store";
    std::string etag, contentEncoding, vary;
    std::vector<std::pair<std::string, std::string>> headers;   // any others, such as the CORS ones

    const std::string& bytes() const { return sharedBody ? *sharedBody : body; }
};
