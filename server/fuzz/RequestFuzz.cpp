// libFuzzer target: arbitrary bytes as an HTTP request, through the same parser limits as the
// server, the target parser and every route, over an in-memory store, with the browser-test
// page as the web folder and one allowed origin.
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cstdint>
#include <string>

#include "RequestTarget.h"
#include "Router.h"
#include "SqliteStore.h"

namespace http = boost::beast::http;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SqliteStore store(":memory:");
    static RouterConfig config = [] {
        RouterConfig c;
        c.web = StaticFilesConfig{FUZZ_WEB_ROOT};
        c.allowedOrigins = {"https://game.example"};
        return c;
    }();
    static Router router(store, config, [] { return int64_t(1'800'000'000); });
    static bool seeded = [] {
        store.putNotice({"1", "hello", "https://a", ""});
        store.setAdType(R"({"banner_type":"admob"})");
        return true;
    }();
    (void)seeded;

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The raw target alone, as the routes see it...
    if (auto r = RequestTarget::parse(bytes)) router.handle(*r);
    // ...and the whole request through Beast's parser with the server's limits.
    http::request_parser<http::empty_body> parser;
    parser.header_limit(8 * 1024);
    parser.body_limit(1024);
    parser.eager(true);
    boost::beast::error_code ec;
    parser.put(boost::asio::buffer(bytes), ec);
    if (!ec && parser.is_header_done()) {
        const auto& req = parser.get();
        if (auto r = RequestTarget::parse(std::string(req.target()))) {
            r->clientAddress = "127.0.0.1";
            r->method = req.method() == http::verb::head ? Method::Head
                        : req.method() == http::verb::options ? Method::Options : Method::Get;
            auto copy = [&](http::field f, std::string& to) {
                if (auto it = req.find(f); it != req.end()) to = std::string(it->value());
            };
            copy(http::field::host, r->host);
            copy(http::field::origin, r->origin);
            copy(http::field::if_none_match, r->ifNoneMatch);
            copy(http::field::accept_encoding, r->acceptEncoding);
            copy(http::field::access_control_request_method, r->corsMethod);
            copy(http::field::access_control_request_headers, r->corsHeaders);
            router.handle(*r);
        }
    }
    return 0;
}
