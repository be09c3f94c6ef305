#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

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

// HTTP/1.1 with one small state machine per connection, no thread per connection. Each serving
// thread runs an event loop of its own and keeps the connections handed to it, so that threads
// share no queue or lock while serving; one more loop accepts, deals the connections out in turn,
// and handles signals and the log's timer. Routes never see the socket.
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
    struct Worker {
        Worker() : io(1), guard(boost::asio::make_work_guard(io)) {}
        boost::asio::io_context io;
        boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard;
    };
    void accept();
    void flushLogLater();

    Router& router;
    RequestLog& log;
    HttpServerConfig config;
    // Before the loops: sessions still queued in them when they are destroyed count themselves out.
    std::atomic<int> connections{0};
    std::atomic<bool> stopping{false};
    std::vector<std::unique_ptr<Worker>> workers;
    size_t nextWorker = 0;
    boost::asio::io_context io{1};
    boost::asio::ip::tcp::acceptor acceptor;
    boost::asio::steady_timer logTimer;
};
