// libFuzzer target: arbitrary bytes as an HTTP request, through the same parser limits as the
// server, the target parser and every route, over an in-memory store.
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
    static Router router(store, RouterConfig{}, [] { return int64_t(1'800'000'000); });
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
        if (auto r = RequestTarget::parse(std::string(parser.get().target()))) {
            r->clientAddress = "127.0.0.1";
            router.handle(*r);
        }
    }
    return 0;
}
