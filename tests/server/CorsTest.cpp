/*
 * Checks which web origins may call the server's routes. The fixture starts the real server with
 * two allowed origins and a folder of game files, then sends requests with chosen headers and
 * compares status and reply headers. The cases cover plain calls, preflights, a save attempted
 * from a denied origin, and game files, which are served to any origin. The last test calls the
 * origin parser directly, without a server.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "CorsPolicy.h"
#include "HttpTestClient.h"
#include "ServerProcess.h"
#include "StoreFixture.h"
#include "WebFolder.h"

namespace {
namespace http = boost::beast::http;
// The form a browser sends. The server was given the same origin in capitals, with port and slash,
// so this matches only if the server normalises its option.
const std::string kAllowed = "https://game.example";
const std::string kNotices = "/?appid=hamster&osname=web&version=2.1";

// The real server process on loopback, told to allow one other origin (given with a default
// port and a slash, as an operator might write it).
class CorsTest : public testing::Test {
protected:
    CorsTest()
        : folder("cors"),
          server(freshStore("sqlite", "cors"),
                 {"--allow-origin", "HTTPS://Game.Example:443/", "--allow-origin", "http://127.0.0.1:9",
                  "--web-root", folder.root.string()}),
          client("127.0.0.1", server.port) {}
    // A request without a reply is recorded as a failure and gives an empty Result, so the checks
    // that follow fail instead of reading an empty optional.
    HttpTestClient::Result send(http::verb verb, const std::string& target, const HttpTestClient::Headers& h) {
        auto r = client.send(verb, target, h);
        EXPECT_TRUE(r);
        return r ? *r : HttpTestClient::Result{};
    }
    std::string self() const { return "127.0.0.1:" + std::to_string(server.port); }
    // Members are built in this order: the server needs the folder's path for its arguments, and
    // the client needs the server's port. Reordering them would break the constructor.
    WebFolder folder;
    ServerProcess server;
    HttpTestClient client;
};

struct CorsCase {
    const char* name;
    http::verb verb;
    HttpTestClient::Headers headers;
    int status;
    std::string allowOrigin;   // empty: the reply must not carry the header
};

TEST_F(CorsTest, OnlyTheAllowedOriginsMayCallTheRoutesAndPreflightsSayWhat) {
    // An origin is scheme, host and port together, so a difference in just one of them gives 403.
    // The same-origin case sends Host as well, so that both headers name the same address; it
    // passes without being on the list and needs no allow header.
    const std::vector<CorsCase> cases = {
        {"NoOrigin", http::verb::get, {}, 200, ""},
        {"SameOrigin", http::verb::get, {{"Host", self()}, {"Origin", "http://" + self()}}, 200, ""},
        {"Allowed", http::verb::get, {{"Origin", kAllowed}}, 200, kAllowed},
        {"AllowedWithPort", http::verb::get, {{"Origin", "http://127.0.0.1:9"}}, 200, "http://127.0.0.1:9"},
        {"OtherPort", http::verb::get, {{"Origin", "https://game.example:8443"}}, 403, ""},
        {"OtherScheme", http::verb::get, {{"Origin", "http://game.example"}}, 403, ""},
        {"OtherHost", http::verb::get, {{"Origin", "https://evil.example"}}, 403, ""},
        {"NullOrigin", http::verb::get, {{"Origin", "null"}}, 403, ""},
        {"Preflight", http::verb::options, {{"Origin", kAllowed}, {"Access-Control-Request-Method", "GET"}}, 204, kAllowed},
        {"PreflightDenied", http::verb::options,
         {{"Origin", "https://evil.example"}, {"Access-Control-Request-Method", "GET"}}, 403, ""},
        {"PreflightOtherMethod", http::verb::options,
         {{"Origin", kAllowed}, {"Access-Control-Request-Method", "DELETE"}}, 403, ""},
        {"PreflightExtraHeader", http::verb::options,
         {{"Origin", kAllowed}, {"Access-Control-Request-Method", "GET"}, {"Access-Control-Request-Headers", "x-token"}},
         403, ""},
        {"PlainOptions", http::verb::options, {}, 204, ""},
    };
    for (const CorsCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = send(c.verb, kNotices, c.headers);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.header("access-control-allow-origin"), c.allowOrigin);
        // Never any origin at all, and never credentials: the routes use no cookies.
        EXPECT_FALSE(r.has("access-control-allow-credentials"));
        if (c.status == 200 && c.verb == http::verb::get) {
            EXPECT_EQ(r.body.front(), '[');
            // The reply differs by origin, so a cache has to be told. This holds for the call
            // without an Origin too, as its stored reply lacks the header an allowed origin needs.
            EXPECT_EQ(r.header("vary"), "Origin");
        }
        // Picked by name: renaming the case in the table would silently drop these checks.
        if (std::string(c.name) == "Preflight") {
            EXPECT_EQ(r.header("access-control-allow-methods"), "GET, HEAD");
            // In seconds, so a browser may reuse the answer for up to ten minutes.
            EXPECT_EQ(r.header("access-control-max-age"), "600");
            EXPECT_NE(r.header("vary").find("Origin"), std::string::npos);
        }
        // Without a requested method this is no preflight, so the server answers with the methods
        // it supports.
        if (std::string(c.name) == "PlainOptions") EXPECT_EQ(r.header("allow"), "GET, HEAD, OPTIONS");
    }
}

// The same address is sent twice. The second call succeeds, which shows that the first was refused
// for its origin and not for a bad parameter.
TEST_F(CorsTest, ADeniedOriginChangesNothing) {
    const std::string add = "/dataTransfer_add?name=Hamu&date_text=-8584372623195208192&user_id=abcde";
    auto denied = send(http::verb::get, add, {{"Origin", "https://evil.example"}});
    EXPECT_EQ(denied.status, 403);
    EXPECT_EQ(denied.body.find("code"), std::string::npos);
    EXPECT_EQ(send(http::verb::get, add, {{"Origin", kAllowed}}).status, 200);
}

// This origin gets 403 on the routes above. Here it gets the file, but without an allow header a
// browser won't let a script of another origin read it.
TEST_F(CorsTest, TheGameFilesAreServedWhateverTheOriginAndCarryNoCorsHeaders) {
    auto r = send(http::verb::get, "/play/app.js", {{"Origin", "https://evil.example"}});
    EXPECT_EQ(r.status, 200);
    EXPECT_FALSE(r.has("access-control-allow-origin"));
}

TEST(CorsPolicyOrigins, AreNormalisedAsBrowsersSendThemAndAnythingElseIsRefused) {
    struct Case {
        const char* given;
        const char* normal;   // nullptr: not an origin
    };
    // Scheme and host become lower case, and a single closing slash and the default port (80 for
    // http, 443 for https) are dropped, while other ports stay. Refused are a path, a user name, a
    // space, an empty host or port, a port above 65535, other schemes, "*" and "null".
    for (const Case& c : {Case{"https://a.example", "https://a.example"}, Case{"HTTPS://A.Example/", "https://a.example"},
                          Case{"http://a.example:80", "http://a.example"}, Case{"https://a.example:443", "https://a.example"},
                          Case{"http://a.example:8080", "http://a.example:8080"}, Case{"http://[::1]:9", "http://[::1]:9"},
                          Case{"http://192.168.1.20:8080", "http://192.168.1.20:8080"}, Case{"*", nullptr},
                          Case{"null", nullptr}, Case{"ftp://a.example", nullptr}, Case{"https://", nullptr},
                          Case{"https://a.example/path", nullptr}, Case{"https://a.example:99999", nullptr},
                          Case{"https://a.example:", nullptr}, Case{"https://a b", nullptr},
                          Case{"https://user@a.example", nullptr}}) {
        auto n = CorsPolicy::normalise(c.given);
        if (c.normal) EXPECT_EQ(n.value_or("(none)"), c.normal) << c.given;
        else EXPECT_FALSE(n) << c.given << " -> " << *n;
    }
    // The constructor refuses what normalise refuses, so the policy can't be set up to allow every
    // origin with a star.
    EXPECT_THROW(CorsPolicy({"*"}), std::invalid_argument);
}
}  // namespace
