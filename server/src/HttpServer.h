#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

class RequestLog;
class Router;

struct HttpServerConfig {
    std::string host = "127.0.0.1";
    uint16_t port = 8080;
    int threads = 0;                       // 0: one per core
    int maxConnections = 10000;
    int readTimeoutSeconds = 10;           // a request must arrive whole within this
    int idleTimeoutSeconds = 30;           // a kept-alive connection may wait this long for the next
    uint32_t headerLimit = 8 * 1024;
    uint64_t bodyLimit = 1024;             // the routes are GETs; a body is never needed
};

// HTTP/1.1 over one io_context run by a fixed pool of threads; one small state machine per
// connection, no thread per connection. Routes never see the socket.
class HttpServer {
public:
    HttpServer(Router& router, RequestLog& log, HttpServerConfig config);
    ~HttpServer();
    // Binds; throws on failure. The address actually bound (port 0 picks one).
    boost::asio::ip::tcp::endpoint listen();
    // Runs until stop() or SIGTERM/SIGINT; returns when every thread has finished.
    void run();
    void stop();
    int openConnections() const { return connections.load(); }

private:
    class Session;
    void accept();
    void flushLogLater();

    Router& router;
    RequestLog& log;
    HttpServerConfig config;
    // Before io: sessions still queued in it when it is destroyed count themselves out.
    std::atomic<int> connections{0};
    std::atomic<bool> stopping{false};
    boost::asio::io_context io;
    boost::asio::strand<boost::asio::io_context::executor_type> acceptorStrand{io.get_executor()};
    boost::asio::ip::tcp::acceptor acceptor;
    boost::asio::steady_timer logTimer;
};
