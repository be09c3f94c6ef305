/*
 * Checks an HTTP client that works by polling: get() only starts a request, and the callback runs
 * later from poll() or settle(), once, with a status or an error. Requests go to a loopback server
 * that answers in a chosen way, and fetch() drives one to its end. Further tests cover the edges:
 * refused addresses, a server that is down, a client destroyed with a request open, a library that
 * cannot be loaded, and a request started from a callback.
 */
#include "platform/desktop/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "engine/Debug.h"
#include "support/CaseName.h"
#include "support/FakeHttpServer.h"

namespace {
using Reply = FakeHttpServer::Reply;
using namespace std::chrono_literals;

CurlHttpClient::Limits shortLimits() {
    CurlHttpClient::Limits l;
    l.connectTimeoutMs = 1000;
    l.totalTimeoutMs = 1000;
    // 65536 bytes, the number the error text for a reply that is too large must name.
    l.maxBodyBytes = 64 * 1024;
    return l;
}

// Runs one GET to its end, as frames would, and hands back what the callback received.
HttpResponse fetch(CurlHttpClient& client, const std::string& url, int* calls = nullptr) {
    std::optional<HttpResponse> got;
    // Counted apart from the result, because a second callback would only overwrite it.
    int n = 0;
    client.get(url, [&](const HttpResponse& r) {
        got = r;
        ++n;
    });
    // Well past the one second limit, so a request that never ends gives an empty response instead
    // of a hang.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!got && std::chrono::steady_clock::now() < until) client.settle(100ms);
    client.settle(50ms);   // a second callback would come now
    if (calls) *calls = n;
    return got.value_or(HttpResponse{});
}

// One server behaviour and how the request must end. A reply with a status such as 500 still
// counts as a whole reply and has no error text; a failure has a text and no status.
struct FaultCase {
    const char* name;
    Reply reply;
    std::optional<int> status;   // none: the request fails before a whole reply
    const char* errorHas;        // a part of the error text; "" for none
};

class CurlFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CurlFaultTest, EndsOnceWithTheStatusOrAReason) {
    const FaultCase& c = GetParam();
    FakeHttpServer server(c.reply, R"([{"id":"1"}])");
    CurlHttpClient client(shortLimits());
    int calls = 0;
    HttpResponse r = fetch(client, server.root() + "?appid=hamster", &calls);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(r.url, server.root() + "?appid=hamster");
    EXPECT_EQ(r.status, c.status);
    // Only a part is compared, so the rest of the text may vary. An empty errorHas asks for no
    // error text at all.
    if (*c.errorHas) EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << r.error;
    else EXPECT_EQ(r.error, "");
    EXPECT_EQ(client.inFlight(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Replies, CurlFaultTest,
                         ::testing::Values(FaultCase{"Ok", Reply::Body, 200, ""},
                                           FaultCase{"Http500", Reply::Status500, 500, ""},
                                           FaultCase{"RedirectNotFollowed", Reply::Redirect, 302, ""},
                                           FaultCase{"SilentTimesOut", Reply::Silent, std::nullopt, "imed out"},
                                           FaultCase{"EndlessIsCapped", Reply::Endless, std::nullopt, "reply larger than 65536 bytes"},
                                           FaultCase{"OversizedIsCapped", Reply::Oversized, std::nullopt, "reply larger than 65536 bytes"},
                                           FaultCase{"CutMidBody", Reply::CutMidBody, std::nullopt, "transfer closed"}),
                         [](const auto& info) { return caseName(info.index, info.param.name); });

TEST(CurlHttpClientTest, AWholeReplyCarriesItsBodyAndOnlyTheRequestWasSent) {
    FakeHttpServer server(Reply::Body, R"([{"id":"1","text":"hello"}])");
    CurlHttpClient client(shortLimits());
    HttpResponse r = fetch(client, server.root() + "?appid=hamster&osname=android&version=2.1");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.body, R"([{"id":"1","text":"hello"}])");
    EXPECT_EQ(server.targets(), (std::vector<std::string>{"GET /?appid=hamster&osname=android&version=2.1 HTTP/1.1"}));
}

TEST(CurlHttpClientTest, ARedirectIsNotFollowed) {
    FakeHttpServer server(Reply::Redirect);
    CurlHttpClient client(shortLimits());
    HttpResponse r = fetch(client, server.root());
    EXPECT_FALSE(r.ok());
    // A redirect is a whole reply without success: its error field is empty, so the text comes
    // from the status.
    EXPECT_EQ(r.errorText(), "HTTP 302");
    EXPECT_EQ(server.requests(), 1);
}

TEST(CurlHttpClientTest, AServerThatIsDownFailsAsAConnectionError) {
    unsigned short port;
    {
        FakeHttpServer gone(Reply::Body);
        port = (unsigned short)std::stoi(gone.root().substr(17));
    }
    CurlHttpClient client(shortLimits());
    HttpResponse r = fetch(client, "http://127.0.0.1:" + std::to_string(port) + "/");
    EXPECT_FALSE(r.status);
    EXPECT_FALSE(r.error.empty());
}

TEST(CurlHttpClientTest, OnlyWebAddressesAreFetchedAndTheRefusalComesFromPoll) {
    CurlHttpClient client(shortLimits());
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "/relative"}) {
        bool called = false;
        HttpResponse got;
        client.get(url, [&](const HttpResponse& r) {
            called = true;
            got = r;
        });
        EXPECT_FALSE(called) << url;   // never from inside the request
        client.poll();
        EXPECT_TRUE(called) << url;
        EXPECT_FALSE(got.status) << url;
        EXPECT_NE(got.error.find("only http and https"), std::string::npos) << url;
    }
}

// The desktop polls once a frame: a poll returns at once even while the server says nothing.
TEST(CurlHttpClientTest, PollNeverWaitsForTheServer) {
    FakeHttpServer server(Reply::Silent);
    CurlHttpClient::Limits limits = shortLimits();
    // Raised above the two seconds measured below, so the request cannot time out and call back
    // during the polls.
    limits.totalTimeoutMs = 5000;
    CurlHttpClient client(limits);
    bool called = false;
    client.get(server.root(), [&](const HttpResponse&) { called = true; });
    const auto start = std::chrono::steady_clock::now();
    // 200 polls in under 2 seconds is less than 10 ms each on average; polls that waited for the
    // reply would use up the time.
    for (int i = 0; i < 200; ++i) client.poll();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_FALSE(called);
    EXPECT_EQ(client.inFlight(), 1u);
}

TEST(CurlHttpClientTest, ADestroyedClientCallsNoOneBack) {
    FakeHttpServer server(Reply::Silent);
    bool called = false;
    {
        CurlHttpClient client(shortLimits());
        client.get(server.root(), [&](const HttpResponse&) { called = true; });
        // One poll gets the request under way, and the end of the block destroys the client with
        // it still open. The flag lives outside the block so it can be read afterwards.
        client.poll();
    }
    EXPECT_FALSE(called);
}

// Without libcurl the game plays on offline: each request fails with the reason, said once in the log.
TEST(CurlHttpClientTest, WithoutTheLibraryEveryRequestFailsAndTheLogSaysWhyOnce) {
    std::vector<std::string> errors;
    // The sink is shared by the whole program, so the one in place is kept and put back at the
    // end.
    auto previous = Debug::setSink([&](Debug::Level level, const std::string& text) {
        if (level == Debug::Level::Error) errors.push_back(text);
    });
    // A working server, so the missing library alone makes the requests fail; the count of zero
    // below shows it was not reached.
    FakeHttpServer server(Reply::Body, "[]");
    {
        CurlHttpClient client(shortLimits(), "libno-such-curl.so.4");
        for (int i = 0; i < 2; ++i) {
            HttpResponse r = fetch(client, server.root());
            EXPECT_FALSE(r.status);
            EXPECT_EQ(r.url, server.root());
            EXPECT_NE(r.error.find("libno-such-curl.so.4"), std::string::npos) << r.error;
        }
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("could not load libno-such-curl.so.4"), std::string::npos) << errors[0];
    EXPECT_EQ(server.requests(), 0);
    Debug::setSink(std::move(previous));
}

TEST(CurlHttpClientTest, ACallbackMayStartTheNextRequest) {
    FakeHttpServer server(Reply::Body, "[]");
    CurlHttpClient client(shortLimits());
    std::vector<int> statuses;
    client.get(server.root(), [&](const HttpResponse& r) {
        statuses.push_back(r.status.value_or(0));
        // Sent from inside a running callback, so the client must take a new request while it is
        // still handing out the last reply.
        client.get(server.root(), [&](const HttpResponse& again) { statuses.push_back(again.status.value_or(0)); });
    });
    // Ends early at the second reply; 100 rounds of 100 ms cap the wait at about ten seconds.
    for (int i = 0; i < 100 && statuses.size() < 2; ++i) client.settle(100ms);
    EXPECT_EQ(statuses, (std::vector<int>{200, 200}));
}
}  // namespace
