/*
 * Runs the HTTP server inside the test process and talks to it through real loopback sockets, so
 * parsing limits, time-outs, the connection cap and the request log are checked as a client meets
 * them. A test calls start(), which builds store, router, log and server in that order and then
 * runs the server on its own thread. Clients connect to the port that start() recorded. TearDown
 * stops the server before anything it uses goes away.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "HttpServer.h"
#include "HttpTestClient.h"
#include "RequestLog.h"
#include "Router.h"
#include "SqliteStore.h"
#include "StoreFixture.h"

namespace {
// The real server on loopback in this process, on a free port.
class HttpServerTest : public testing::Test {
protected:
    // The config is taken by value: port and thread count are overwritten here, while time-outs
    // and limits set by the test pass through. Port 0 lets the system pick a free one, and
    // listen() reports it before run() starts on the thread, so clients can use port once start()
    // returns.
    void start(HttpServerConfig config = {}) {
        store = StoreFactory::open(freshStore("sqlite", "http"));
        store->putNotice({"1", "Hello", "https://a", ""});
        router = std::make_unique<Router>(*store, RouterConfig{});
        logFile = std::tmpfile();
        log = std::make_unique<RequestLog>(logFile);
        config.port = 0;
        config.threads = 2;
        server = std::make_unique<HttpServer>(*router, *log, config);
        port = server->listen().port();
        thread = std::thread([this] { server->run(); });
    }
    // The order matters: join() would wait for ever if run() had not been told to stop, and the
    // log file may be closed only when the server thread no longer writes to it. The checks cover
    // a test that ended before start() had built everything.
    void TearDown() override {
        if (server) server->stop();
        if (thread.joinable()) thread.join();
        if (logFile) std::fclose(logFile);
    }
    std::string logText() {
        // The log writes through the same FILE, so its pending lines are flushed first and the
        // position then goes back to the start to read them all.
        log->flush();
        std::rewind(logFile);
        std::string text;
        char buf[4096];
        while (size_t n = std::fread(buf, 1, sizeof buf, logFile)) text.append(buf, n);
        return text;
    }
    // Members are destroyed in reverse order, so the server goes before the log and router it was
    // built on, and the router before its store.
    std::unique_ptr<NoticeStore> store;
    std::unique_ptr<Router> router;
    std::FILE* logFile = nullptr;
    std::unique_ptr<RequestLog> log;
    std::unique_ptr<HttpServer> server;
    std::thread thread;
    unsigned short port = 0;
};

TEST_F(HttpServerTest, OneConnectionCarriesManyRequestsAndTheLogNamesNoCode) {
    start();
    HttpTestClient c("127.0.0.1", port);
    for (int i = 0; i < 3; ++i) {
        auto r = c.get("/?appid=hamster&osname=android&version=2.1");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->body.front(), '[');
    }
    auto added = c.get("/dataTransfer_add?name=SecretName&date_text=-8584372623195208192&user_id=abcde");
    ASSERT_TRUE(added);
    ASSERT_EQ(added->status, 200);
    // The marker \"code\":\" is 8 characters long, and a code is 11: two groups of five with a
    // dash between them.
    std::string code = added->body.substr(added->body.find("\"code\":\"") + 8, 11);
    ASSERT_TRUE(c.get("/dataTransfer_get?code=" + code));
    std::string text = logText();
    // The status follows the path directly, so this match also shows that the query, which carries
    // the name, was cut off.
    EXPECT_NE(text.find("GET /dataTransfer_add 200"), std::string::npos) << text;
    EXPECT_EQ(text.find(code), std::string::npos) << text;
    EXPECT_EQ(text.find("SecretName"), std::string::npos) << text;
}

TEST_F(HttpServerTest, MalformedOversizedAndNonGetRequestsAreRefused) {
    start();
    struct Case {
        std::string bytes;
        std::string status;
    };
    for (const Case& c : {Case{"GARBAGE\r\n\r\n", "400"}, Case{"GET / HTTP/1.1\r\nHost: x\r\nX: " + std::string(20000, 'a') + "\r\n\r\n", "431"},
                          Case{"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", "405"},
                          Case{"GET /?a=%zz HTTP/1.1\r\nHost: x\r\n\r\n", "400"},
                          Case{"GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n", "400"}}) {
        // Each case gets a connection of its own, since a refused request may leave the old one
        // closed.
        HttpTestClient client("127.0.0.1", port);
        std::string reply = client.raw(c.bytes);
        // \"HTTP/1.1 \" is 9 characters and the status 3, hence the 12 compared.
        EXPECT_EQ(reply.substr(0, 12), "HTTP/1.1 " + c.status) << c.bytes.substr(0, 40) << " -> " << reply.substr(0, 40);
    }
    HttpTestClient after("127.0.0.1", port);
    EXPECT_EQ(after.get("/")->status, 200);
}

TEST_F(HttpServerTest, AThousandIdleConnectionsDoNotStopAClientBeingServed) {
    start();
    std::vector<std::unique_ptr<HttpTestClient>> idle;
    // start() gives the server two threads, so a design that held one thread for each connection
    // would already be stuck at the third.
    for (int i = 0; i < 1000; ++i) idle.push_back(std::make_unique<HttpTestClient>("127.0.0.1", port));
    HttpTestClient c("127.0.0.1", port);
    auto r = c.get("/");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    // Half-sent requests hold no thread either.
    for (int i = 0; i < 100; ++i) boost::asio::write(idle[size_t(i)]->sock(), boost::asio::buffer(std::string("GET / HT")));
    EXPECT_EQ(c.get("/adType_index")->status, 200);
}

TEST_F(HttpServerTest, IdleAndSlowConnectionsAreClosedAfterTheirTimeOut) {
    HttpServerConfig config;
    config.readTimeoutSeconds = 1;
    config.idleTimeoutSeconds = 1;
    start(config);
    HttpTestClient slow("127.0.0.1", port);
    boost::asio::write(slow.sock(), boost::asio::buffer(std::string("GET / HT")));
    HttpTestClient kept("127.0.0.1", port);
    ASSERT_TRUE(kept.get("/"));
    // The two clients meet different limits: slow is stuck inside an unfinished request, while
    // kept has had its reply and sends nothing more.
    for (HttpTestClient* c : {&slow, &kept}) {
        char byte;
        boost::beast::error_code ec;
        // Bounded by the server's time-out; a server that never closed would hang the test's own time-out.
        c->sock().read_some(boost::asio::buffer(&byte, 1), ec);
        EXPECT_EQ(ec, boost::asio::error::eof);
    }
}

TEST_F(HttpServerTest, ConnectionsBeyondTheCapAreClosed) {
    HttpServerConfig config;
    config.maxConnections = 3;
    start(config);
    std::vector<std::unique_ptr<HttpTestClient>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<HttpTestClient>("127.0.0.1", port));
        ASSERT_TRUE(held.back()->get("/"));
    }
    HttpTestClient extra("127.0.0.1", port);
    // The constructor of extra already connected, so the cap shows itself as a closed connection
    // without a reply, not as an error status.
    EXPECT_FALSE(extra.get("/"));
    held.clear();
    // The server learns of the closed sockets a little later, so this polls for at most 100 times
    // 10 ms, about a second, before trying a new client.
    for (int tries = 0; tries < 100 && server->openConnections() > 0; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    HttpTestClient later("127.0.0.1", port);
    EXPECT_TRUE(later.get("/"));
}
}  // namespace
