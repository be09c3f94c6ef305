/*
 * Holds the curl-based client and the plain socket one to the same behaviour, using servers on the
 * loopback address that answer, stay silent, cut off or flood. withClient() builds the wanted
 * client for a test body, and fetch() runs one request to its end by calling settle(), during
 * which the callback arrives. Further tests cover addresses that are refused, a libcurl that
 * cannot be loaded, and how DesktopHttpClient picks between the two. Several tests measure time,
 * so their limits and the bounds they check belong together.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <optional>

#include "engine/Debug.h"
#include "platform/desktop/CurlHttpClient.h"
#include "platform/desktop/DesktopHttpClient.h"
#include "platform/desktop/PlainHttpClient.h"
#include "support/CaseName.h"
#include "support/FakeHttpServer.h"

namespace {
using Reply = FakeHttpServer::Reply;
using namespace std::chrono_literals;

// Short enough that a silent server costs a test about a second. The body limit of 64 * 1024 is
// the 65536 in the error texts expected below, so the two change together.
HttpLimits shortLimits() {
    HttpLimits l;
    l.connectTimeoutMs = 1000;
    l.totalTimeoutMs = 1000;
    l.maxBodyBytes = 64 * 1024;
    return l;
}

// Runs one GET to its end, as frames would, and hands back what the callback received.
template <class Client>
HttpResponse fetch(Client& client, const std::string& url, int* calls = nullptr) {
    std::optional<HttpResponse> got;
    int n = 0;
    client.get(url, [&](const HttpResponse& r) {
        got = r;
        ++n;
    });
    // A guard against a callback that never comes: the test then fails on a default-made response
    // instead of hanging. It is longer than the time limits the tests set, the largest being 8
    // seconds.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!got && std::chrono::steady_clock::now() < until) client.settle(100ms);
    client.settle(50ms);   // a second callback would come now
    if (calls) *calls = n;
    return got.value_or(HttpResponse{});
}

// The same behaviour is asked of both clients: libcurl's, which https needs, and our own, which
// plain http takes.
enum class Kind { Curl, Plain };

// The body is a generic lambda, compiled once for each client class, so the two need no common
// base. The client lives just as long as this call, which the test of a destroyed client relies
// on.
template <class Body>
void withClient(Kind kind, const HttpLimits& limits, Body body) {
    if (kind == Kind::Curl) {
        CurlHttpClient c(limits);
        body(c);
    } else {
        PlainHttpClient c(limits);
        body(c);
    }
}

std::string kindName(Kind k) { return k == Kind::Curl ? "Curl" : "Plain"; }

// A port with a listener that accepts nothing and whose queue is already full: the kernel drops
// further connection attempts, so a connect hangs until its time-out.
class FullListener {
public:
    FullListener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port is left at 0, so the kernel picks a free one.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 0);
        // Reads back the chosen port, which also puts it into the address the fillers connect to.
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        // The fillers take up the queue's room. They are non-blocking because a connect to a full
        // queue would otherwise hang this constructor; the pause afterwards gives the kernel time
        // to queue them.
        for (int& f : fillers) {
            f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
        }
        ::usleep(50 * 1000);
    }
    ~FullListener() {
        for (int f : fillers) ::close(f);
        ::close(fd);
    }
    std::string root() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

private:
    int fd = -1;
    int fillers[3] = {-1, -1, -1};
    unsigned short port = 0;
};

// One way a server can behave and what the caller must be told. A status means that a whole reply
// came, even a 500 or a 302, and then there is no error text; without a status the error text must
// hold the given part.
struct FaultCase {
    const char* name;
    Reply reply;
    std::optional<int> status;   // none: the request fails before a whole reply
    const char* errorHas;        // a part of the error text; "" for none
};

class HttpFaultTest : public ::testing::TestWithParam<std::tuple<Kind, FaultCase>> {};

TEST_P(HttpFaultTest, EndsOnceWithTheStatusOrAReason) {
    const auto& [kind, c] = GetParam();
    FakeHttpServer server(c.reply, R"([{"id":"1"}])");
    withClient(kind, shortLimits(), [&](auto& client) {
        int calls = 0;
        HttpResponse r = fetch(client, server.root() + "?appid=hamster", &calls);
        // Exactly one callback, whether the request worked, timed out or was cut off; fetch()
        // waits a little longer at the end to catch a second.
        EXPECT_EQ(calls, 1);
        // The response carries the address as it was asked for, query included, so that a caller
        // can tell replies apart.
        EXPECT_EQ(r.url, server.root() + "?appid=hamster");
        EXPECT_EQ(r.status, c.status);
        if (*c.errorHas) EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << r.error;
        else EXPECT_EQ(r.error, "");
        // A failed request hands over no partial body, even where bytes had arrived before the
        // failure.
        if (!c.status) EXPECT_EQ(r.body, "");
        EXPECT_EQ(client.inFlight(), 0u);
    });
}

// Each of the seven replies runs against both clients, giving fourteen tests.
INSTANTIATE_TEST_SUITE_P(
    Replies, HttpFaultTest,
    ::testing::Combine(::testing::Values(Kind::Curl, Kind::Plain),
                       ::testing::Values(FaultCase{"Ok", Reply::Body, 200, ""},
                                         FaultCase{"Http500", Reply::Status500, 500, ""},
                                         FaultCase{"RedirectNotFollowed", Reply::Redirect, 302, ""},
                                         FaultCase{"SilentTimesOut", Reply::Silent, std::nullopt, "timed out"},
                                         FaultCase{"EndlessIsCapped", Reply::Endless, std::nullopt, "reply larger than 65536 bytes"},
                                         FaultCase{"OversizedIsCapped", Reply::Oversized, std::nullopt, "reply larger than 65536 bytes"},
                                         FaultCase{"CutMidBody", Reply::CutMidBody, std::nullopt, "transfer closed"})),
    [](const auto& info) { return kindName(std::get<0>(info.param)) + caseName(info.index, std::get<1>(info.param).name); });

class HttpClientTest : public ::testing::TestWithParam<Kind> {};

TEST_P(HttpClientTest, AWholeReplyCarriesItsBodyAndOnlyTheRequestWasSent) {
    FakeHttpServer server(Reply::Body, R"([{"id":"1","text":"hello"}])");
    withClient(GetParam(), shortLimits(), [&](auto& client) {
        // The part from # on belongs to the caller and must not be sent; the request line checked
        // below ends the query at version=2.1.
        HttpResponse r = fetch(client, server.root() + "?appid=hamster&osname=android&version=2.1#top");
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.body, R"([{"id":"1","text":"hello"}])");
    });
    EXPECT_EQ(server.targets(), (std::vector<std::string>{"GET /?appid=hamster&osname=android&version=2.1 HTTP/1.1"}));
}

TEST_P(HttpClientTest, ARedirectIsNotFollowed) {
    FakeHttpServer server(Reply::Redirect);
    withClient(GetParam(), shortLimits(), [&](auto& client) {
        HttpResponse r = fetch(client, server.root());
        EXPECT_FALSE(r.ok());
        // A redirect is a whole reply and leaves the error field empty, as the fault cases check;
        // errorText() makes its reason from the status.
        EXPECT_EQ(r.errorText(), "HTTP 302");
    });
    EXPECT_EQ(server.requests(), 1);
}

TEST_P(HttpClientTest, ARefusedConnectionFailsAsAConnectionError) {
    unsigned short port;
    {
        // The server is started just to learn a free port, then destroyed at the end of the block,
        // so nothing listens there when the client connects.
        FakeHttpServer gone(Reply::Body);
        port = (unsigned short)std::stoi(gone.root().substr(17));
    }
    withClient(GetParam(), shortLimits(), [&](auto& client) {
        const auto start = std::chrono::steady_clock::now();
        HttpResponse r = fetch(client, "http://127.0.0.1:" + std::to_string(port) + "/");
        EXPECT_FALSE(r.status);
        // The first letter is left out so that both "Connect" and "connect" match.
        EXPECT_NE(r.error.find("onnect"), std::string::npos) << r.error;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms);   // told at once, not timed out
    });
}

// The connect has a bound of its own, shorter than the whole request's.
TEST_P(HttpClientTest, AConnectThatHangsEndsAtTheConnectTimeOut) {
    FullListener full;
    HttpLimits limits = shortLimits();
    // The two limits are far apart so that the elapsed time tells which one ended the request: 0.3
    // seconds for the connect, 8 for the whole. The bound of 4 seconds below lies between them.
    limits.connectTimeoutMs = 300;
    limits.totalTimeoutMs = 8000;
    withClient(GetParam(), limits, [&](auto& client) {
        const auto start = std::chrono::steady_clock::now();
        HttpResponse r = fetch(client, full.root());
        EXPECT_FALSE(r.status);
        // curl says "Timeout was reached", ours "timed out".
        std::string said = r.error;
        // Lower-cased because the two wordings differ in their capitals. The parameter is unsigned
        // char because tolower is undefined for negative values other than EOF.
        std::transform(said.begin(), said.end(), said.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_NE(said.find("time"), std::string::npos) << r.error;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
    });
}

// The desktop polls once a frame: a poll returns at once even while the server says nothing.
TEST_P(HttpClientTest, PollNeverWaitsForTheServer) {
    FakeHttpServer server(Reply::Silent);
    HttpLimits limits = shortLimits();
    // Long enough that the request is still under way after the polls; with the usual one second a
    // slow run could end it and break the checks on called and inFlight().
    limits.totalTimeoutMs = 5000;
    withClient(GetParam(), limits, [&](auto& client) {
        bool called = false;
        client.get(server.root(), [&](const HttpResponse&) { called = true; });
        const auto start = std::chrono::steady_clock::now();
        // 200 polls in under 2 seconds leaves less than 10 ms for each on average, so a poll that
        // waited even that long for the socket would fail.
        for (int i = 0; i < 200; ++i) client.poll();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
        EXPECT_FALSE(called);
        EXPECT_EQ(client.inFlight(), 1u);
    });
}

TEST_P(HttpClientTest, ADestroyedClientCallsNoOneBack) {
    FakeHttpServer server(Reply::Silent);
    // Declared outside the body so that it outlives the client: a callback made from the client's
    // destructor would still be seen by the check at the end.
    bool called = false;
    withClient(GetParam(), shortLimits(), [&](auto& client) {
        client.get(server.root(), [&](const HttpResponse&) { called = true; });
        client.poll();
    });
    EXPECT_FALSE(called);
}

TEST_P(HttpClientTest, ACallbackMayStartTheNextRequest) {
    FakeHttpServer server(Reply::Body, "[]");
    withClient(GetParam(), shortLimits(), [&](auto& client) {
        std::vector<int> statuses;
        client.get(server.root(), [&](const HttpResponse& r) {
            statuses.push_back(r.status.value_or(0));
            // Calls get() from within a callback, so a client must bear having its set of requests
            // grow while it is handing out a reply.
            client.get(server.root(), [&](const HttpResponse& again) { statuses.push_back(again.status.value_or(0)); });
        });
        // Stops as soon as both replies are in, and gives up after 100 rounds of 100 ms.
        for (int i = 0; i < 100 && statuses.size() < 2; ++i) client.settle(100ms);
        EXPECT_EQ(statuses, (std::vector<int>{200, 200}));
    });
}

TEST_P(HttpClientTest, SeveralRequestsAreInFlightAtOnce) {
    FakeHttpServer silent(Reply::Silent);
    FakeHttpServer server(Reply::Body, "[]");
    HttpLimits limits = shortLimits();
    // The silent request may hang for 3 seconds. A client that worked through its requests one by
    // one would end it first, and stuck would then hold its time-out by the time the second reply
    // came.
    limits.totalTimeoutMs = 3000;
    withClient(GetParam(), limits, [&](auto& client) {
        std::optional<HttpResponse> stuck;
        client.get(silent.root(), [&](const HttpResponse& r) { stuck = r; });
        HttpResponse r = fetch(client, server.root());
        EXPECT_EQ(r.status, 200);
        EXPECT_FALSE(stuck);   // the silent one does not hold up the other
    });
}

INSTANTIATE_TEST_SUITE_P(Clients, HttpClientTest, ::testing::Values(Kind::Curl, Kind::Plain),
                         [](const auto& info) { return kindName(info.param); });

TEST(HttpClientRefusal, OnlyWebAddressesAreFetchedAndTheRefusalComesFromPoll) {
    DesktopHttpClient client(shortLimits());
    // Three other schemes and an address with no scheme at all; each is refused with the same
    // reason.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "/relative"}) {
        bool called = false;
        HttpResponse got;
        client.get(url, [&](const HttpResponse& r) {
            called = true;
            got = r;
        });
        EXPECT_FALSE(called) << url;   // never from inside the request
        // One poll is enough to deliver the refusal. The caller has returned from get() by then
        // and can have finished its own set-up.
        client.poll();
        EXPECT_TRUE(called) << url;
        EXPECT_FALSE(got.status) << url;
        EXPECT_NE(got.error.find("only http and https"), std::string::npos) << url;
    }
}

// Addresses our own client will not put into a request line.
TEST(HttpClientRefusal, TheOwnClientFailsMalformedAddressesWithoutSendingThem) {
    FakeHttpServer server(Reply::Body, "[]");
    PlainHttpClient client(shortLimits());
    const std::string root = server.root();
    const std::string port = root.substr(17, root.size() - 18);
    struct Case {
        std::string url;
        const char* errorHas;
    };
    // Most of these point at the running server's own port, so a request sent in spite of the
    // refusal would be counted there. A space or a line break would end the request line early,
    // and text after the break would pass as a header; 99999 is above the highest port, 65535.
    for (const Case& c : {Case{"https://127.0.0.1:" + port + "/", "only http"},
                          Case{"http://127.0.0.1:" + port + "/a b", "malformed"},
                          Case{"http://127.0.0.1:" + port + "/\r\nX-Evil: 1", "malformed"},
                          Case{"http://user:pw@127.0.0.1:" + port + "/", "user name"},
                          Case{"http://127.0.0.1:99999/", "bad port"},
                          Case{"http:///nohost", "no host"}}) {
        HttpResponse r = fetch(client, c.url);
        EXPECT_FALSE(r.status) << c.url;
        EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << c.url << ": " << r.error;
    }
    EXPECT_EQ(server.requests(), 0);
}

// Without libcurl the game plays on offline: each request fails with the reason, said once in the log.
TEST(CurlHttpClientTest, WithoutTheLibraryEveryRequestFailsAndTheLogSaysWhyOnce) {
    std::vector<std::string> errors;
    // Collects error-level messages alone, so other log output does not disturb the count.
    auto previous = Debug::setSink([&](Debug::Level level, const std::string& text) {
        if (level == Debug::Level::Error) errors.push_back(text);
    });
    FakeHttpServer server(Reply::Body, "[]");
    {
        CurlHttpClient client(shortLimits(), "libno-such-curl.so.4");
        // Two requests through one client: each must fail with the library's name in its own
        // error, while the log gets one entry for both.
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

// Which client takes a request, told by a libcurl that cannot be loaded: plain http is served
// without it; https, and http through a proxy named in the environment, need it.
TEST(DesktopHttpClientTest, OnlyHttpsOrAProxyNeedsLibcurl) {
    // Swallows the log, since the failed load of the library is expected here.
    auto previous = Debug::setSink([](Debug::Level, const std::string&) {});
    FakeHttpServer server(Reply::Body, "[]");
    // Swaps the scheme and keeps the same host and port; the request fails for want of libcurl
    // before the server sees anything.
    const std::string https = "https" + server.root().substr(4);
    {
        DesktopHttpClient client(shortLimits(), "libno-such-curl.so.4");
        EXPECT_EQ(fetch(client, server.root()).status, 200);
        EXPECT_NE(fetch(client, https).error.find("libno-such-curl.so.4"), std::string::npos);
        ::setenv("http_proxy", server.root().c_str(), 1);
        // The same client served plain http just before and does so again once the variable is
        // gone, so the environment is looked at for each request, not once at the start.
        HttpResponse proxied = fetch(client, server.root());
        ::unsetenv("http_proxy");
        EXPECT_NE(proxied.error.find("libno-such-curl.so.4"), std::string::npos) << proxied.error;
        EXPECT_EQ(fetch(client, server.root()).status, 200);
    }
    // The two direct requests. The proxy address is this same server, so a proxied request that
    // went out after all, or one that ignored the variable, would make it three.
    EXPECT_EQ(server.requests(), 2);
    Debug::setSink(std::move(previous));
}
}  // namespace
