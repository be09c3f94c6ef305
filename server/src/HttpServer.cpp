#include "HttpServer.h"

#include <sys/resource.h>

#include <boost/asio/signal_set.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <thread>
#include <vector>

#include "RequestLog.h"
#include "RequestTarget.h"
#include "Router.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

class HttpServer::Session : public std::enable_shared_from_this<HttpServer::Session> {
public:
    Session(HttpServer& server, tcp::socket socket) : server(server), stream(std::move(socket)) {
        beast::error_code ec;
        auto peer = stream.socket().remote_endpoint(ec);
        address = ec ? std::string("?") : peer.address().to_string();
        ++server.connections;
    }
    ~Session() { --server.connections; }

    void start() {
        if (address != "?") read(server.config.readTimeoutSeconds);
    }

private:
    void read(int timeoutSeconds) {
        parser.emplace();
        parser->header_limit(server.config.headerLimit);
        parser->body_limit(server.config.bodyLimit);
        stream.expires_after(std::chrono::seconds(timeoutSeconds));
        http::async_read(stream, buffer, *parser,
                         [self = shared_from_this()](beast::error_code ec, size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec) {
        // A malformed request gets an answer; a peer that left, a time-out or a socket error ends the connection.
        static const auto& httpErrors = make_error_code(http::error::bad_target).category();
        if (ec == http::error::end_of_stream || (ec && ec.category() != httpErrors)) return close();
        if (ec) return respond(errorReply(ec == http::error::header_limit ? 431 : 400), false, "-", "-");
        auto& req = parser->get();
        const std::string target(req.target());
        if (req.method() != http::verb::get) return respond(errorReply(405), req.keep_alive(), methodName(req), "-");
        auto parsed = RequestTarget::parse(target);
        if (!parsed) return respond(errorReply(400), req.keep_alive(), "GET", "-");
        parsed->clientAddress = address;
        Reply reply = server.router.handle(*parsed);
        respond(std::move(reply), req.keep_alive(), "GET", parsed->path);
    }

    static std::string methodName(const http::request<http::empty_body>& req) {
        return std::string(req.method_string().substr(0, 16));
    }

    static Reply errorReply(int status) {
        Reply r;
        r.status = status;
        r.contentType = "text/plain; charset=utf-8";
        r.body = status == 405 ? "only GET\n" : status == 431 ? "headers too large\n" : "bad request\n";
        return r;
    }

    void respond(Reply reply, bool keepAlive, const std::string& method, const std::string& path) {
        response = {};
        response.version(11);
        response.result(http::int_to_status(unsigned(reply.status)));
        response.set(http::field::server, "notice-server");
        response.set(http::field::content_type, reply.contentType);
        response.set(http::field::cache_control, reply.cacheControl);
        if (!reply.location.empty()) response.set(http::field::location, reply.location);
        response.keep_alive(keepAlive && !server.stopping);
        response.body() = std::move(reply.body);
        response.prepare_payload();
        // The path only: codes and names travel in the query and never reach the log.
        server.log.line(address + " " + method + " " + path.substr(0, 80) + " " + std::to_string(reply.status) + " " +
                        std::to_string(response.body().size()));
        stream.expires_after(std::chrono::seconds(server.config.readTimeoutSeconds));
        http::async_write(stream, response, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec || !self->response.keep_alive()) return self->close();
            self->read(self->server.config.idleTimeoutSeconds);
        });
    }

    void close() {
        beast::error_code ec;
        stream.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream.socket().close(ec);
    }

    HttpServer& server;
    beast::tcp_stream stream;
    beast::flat_buffer buffer{8192};
    std::optional<http::request_parser<http::empty_body>> parser;
    http::response<http::string_body> response;
    std::string address;
};

HttpServer::HttpServer(Router& r, RequestLog& l, HttpServerConfig c)
    : router(r), log(l), config(std::move(c)), acceptor(acceptorStrand), logTimer(acceptorStrand) {
    // Idle keep-alive connections are cheap, but each is a descriptor: take what the system allows.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

HttpServer::~HttpServer() = default;

tcp::endpoint HttpServer::listen() {
    tcp::endpoint endpoint(asio::ip::make_address(config.host), config.port);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(asio::socket_base::max_listen_connections);
    return acceptor.local_endpoint();
}

void HttpServer::accept() {
    acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
        if (stopping || !acceptor.is_open()) return;
        if (ec) {
            // Out of descriptors or a reset peer: keep serving the others.
        } else if (connections.load() >= config.maxConnections) {
            beast::error_code ignored;
            socket.close(ignored);
        } else {
            socket.set_option(tcp::no_delay(true), ec);
            std::make_shared<Session>(*this, std::move(socket))->start();
        }
        accept();
    });
}

void HttpServer::flushLogLater() {
    logTimer.expires_after(std::chrono::milliseconds(200));
    logTimer.async_wait([this](beast::error_code ec) {
        log.flush();
        if (!ec && !stopping) flushLogLater();
    });
}

void HttpServer::stop() {
    // On the acceptor's strand: the acceptor is never closed under its own accept handler.
    asio::post(acceptorStrand, [this] {
        stopping = true;
        beast::error_code ec;
        acceptor.close(ec);
        logTimer.cancel();
        io.stop();
    });
}

void HttpServer::run() {
    asio::signal_set signals(io, SIGTERM, SIGINT);
    signals.async_wait([this](beast::error_code ec, int) {
        if (!ec) stop();
    });
    accept();
    flushLogLater();
    int n = config.threads > 0 ? config.threads : int(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (int i = 1; i < n; ++i) pool.emplace_back([this] { io.run(); });
    io.run();
    for (auto& t : pool) t.join();
    log.flush();
}
