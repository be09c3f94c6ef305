/*
 * Checks the exact bytes that ResponseHead::write produces for a reply, since header order and the
 * blank line at the end are part of what is compared. Each case gives a Reply, whether the
 * connection stays open and the HTTP minor version. The Date line is cut out before comparing, and
 * its format is tested apart with fixed times.
 */
#include <gtest/gtest.h>

#include "ResponseHead.h"

namespace {
// Drops the Date line, which changes every second.
std::string withoutDate(const std::string& head) {
    auto at = head.find("\r\nDate: ");
    // The match begins with the line break before Date, so the search starts 2 further on to find
    // the one that ends the line. That second break is kept and joins the neighbouring lines.
    auto end = head.find("\r\n", at + 2);
    return head.substr(0, at) + head.substr(end);
}

// minor is the digit after \"HTTP/1.\", which decides how the state of the connection is
// announced.
struct HeadCase {
    const char* name;
    Reply reply;
    bool keepAlive;
    unsigned minor;
    std::string expected;
};

class ResponseHeadTest : public testing::TestWithParam<HeadCase> {};

TEST_P(ResponseHeadTest, WritesTheStatusLineAndHeaders) {
    const HeadCase& c = GetParam();
    // The old text shows that write replaces the content of the buffer; appending would make every
    // case fail.
    std::string out = "left over from the last request";
    ResponseHead::write(out, c.reply, c.keepAlive, c.minor);
    EXPECT_NE(out.find("\r\nDate: "), std::string::npos);
    EXPECT_EQ(withoutDate(out), c.expected);
}

// Fields not set here keep their defaults, and kJson holds the header lines expected for such a
// reply.
Reply reply(int status, std::string body, std::string location = "") {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    r.location = std::move(location);
    return r;
}

const std::string kJson = "Server: notice-server\r\nContent-Type: application/json; charset=utf-8\r\n"
                          "Cache-Control: no-store\r\n";

INSTANTIATE_TEST_SUITE_P(
    Heads, ResponseHeadTest,
    testing::Values(
        HeadCase{"KeptHttp11", reply(200, "[]"), true, 1, "HTTP/1.1 200 OK\r\n" + kJson + "Content-Length: 2\r\n\r\n"},
        HeadCase{"ClosedHttp11", reply(404, "no\n"), false, 1,
                 "HTTP/1.1 404 Not Found\r\n" + kJson + "Content-Length: 3\r\nConnection: close\r\n\r\n"},
        HeadCase{"KeptHttp10", reply(200, ""), true, 0,
                 "HTTP/1.1 200 OK\r\n" + kJson + "Content-Length: 0\r\nConnection: keep-alive\r\n\r\n"},
        HeadCase{"MethodNotAllowed", reply(405, ""), true, 1,
                 "HTTP/1.1 405 Method Not Allowed\r\n" + kJson + "Allow: GET, HEAD, OPTIONS\r\nContent-Length: 0\r\n\r\n"},
        // A 304 names the tag and the caching again but has no type or length; headers with no value are left out.
        HeadCase{"NotModified", [] {
                     Reply r = reply(304, "");
                     r.etag = "\"1f-2a\"";
                     r.vary = "Accept-Encoding";
                     r.cacheControl = "no-cache";
                     r.headers = {{"X-Content-Type-Options", "nosniff"}};
                     return r;
                 }(), true, 1,
                 "HTTP/1.1 304 Not Modified\r\nServer: notice-server\r\nCache-Control: no-cache\r\nETag: \"1f-2a\"\r\n"
                 "Vary: Accept-Encoding\r\nX-Content-Type-Options: nosniff\r\n\r\n"},
        // A configured address with a line break in it cannot add a header.
        HeadCase{"RedirectWithoutLineBreaks", reply(302, "", "https://a/\r\nSet-Cookie: x"), true, 1,
                 "HTTP/1.1 302 Found\r\n" + kJson + "Location: https://a/Set-Cookie: x\r\nContent-Length: 0\r\n\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The second value is the last second of 2026, so an error of one second or a wrong day count
// would show up as another year.
TEST(ResponseHeadDate, IsTheHttpFormOfTheTime) {
    EXPECT_EQ(ResponseHead::httpDate(0), "Thu, 01 Jan 1970 00:00:00 GMT");
    EXPECT_EQ(ResponseHead::httpDate(1798761599), "Thu, 31 Dec 2026 23:59:59 GMT");
}
}  // namespace
