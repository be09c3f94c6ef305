/*
 * Serves HTTP over keep-alive connections, with one loop for accepting and a pool of
 * single-threaded loops for the connections. listen() must come before run(), which starts
 * accepting, log flushing and the worker threads, and blocks until stop() or a signal. Each
 * accepted socket becomes a Session on the next worker in turn; it reads a request, passes it to
 * the router, writes the reply and reads again while the connection is kept. Sessions on different
 * threads share the router, the log, the connection count and the stopping flag.
 */
#include "HttpServer.h"

#include <sys/resource.h>

#include <boost/asio/signal_set.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <chrono>
#include <optional>
#include <thread>

#include "RequestLog.h"
#include "RequestTarget.h"
#include "ResponseHead.h"
#include "Router.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {
// A connection lives on one single-threaded loop: its handlers never run concurrently, so it
// needs no strand, and the concrete executor type spares the type-erased one's cost per operation.
using Executor = asio::io_context::executor_type;
using Stream = beast::basic_stream<tcp, Executor>;
using Socket = asio::basic_stream_socket<tcp, Executor>;
}  // namespace

// Each pending read or write holds a shared_ptr to the session, so it lives exactly as long as
// something is outstanding and is destroyed once its last handler returns without starting another
// operation.
class HttpServer::Session : public std::enable_shared_from_this<HttpServer::Session> {
public:
    // Counting in the constructor and destructor ties server.connections to live sessions,
    // whichever way they end.
    Session(HttpServer& server, Socket socket) : server(server), stream(std::move(socket)) {
        beast::error_code ec;
        // The peer may already have gone; the error code form avoids an exception and leaves "?"
        // as the address.
        auto peer = stream.socket().remote_endpoint(ec);
        address = ec ? std::string("?") : peer.address().to_string();
        ++server.connections;
    }
    ~Session() { --server.connections; }

    void start() {
        // With no peer address nothing is read, so the last reference goes and the destructor
        // closes the socket.
        if (address != "?") read(server.config.readTimeoutSeconds);
    }

private:
    void read(int timeoutSeconds) {
        // A Beast parser handles a single message, so each request gets a new one. The buffer is
        // kept, as it may already hold the start of the next pipelined request.
        parser.emplace();
        parser->header_limit(server.config.headerLimit);
        parser->body_limit(server.config.bodyLimit);
        // The first request is given the read time-out; later calls pass the idle time-out, which
        // covers both the wait for a request and its arrival.
        stream.expires_after(std::chrono::seconds(timeoutSeconds));
        http::async_read(stream, buffer, *parser,
                         [self = shared_from_this()](beast::error_code ec, size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec) {
        // A malformed request gets an answer; a peer that left, a time-out or a socket error ends the connection.
        static const auto& httpErrors = make_error_code(http::error::bad_target).category();
        // end_of_stream is tested by name because it belongs to the HTTP category too, yet means
        // the peer closed between requests.
        if (ec == http::error::end_of_stream || (ec && ec.category() != httpErrors)) return close();
        // The connection is not kept after a parse error, since the start of the next request can
        // no longer be found.
        if (ec) return respond(errorReply(ec == http::error::header_limit ? 431 : 400), false, 11, "-", "-");
        auto& req = parser->get();
        const unsigned minor = req.version() == 10 ? 0 : 1;
        const auto method = methodOf(req.method());
        // An unsupported method is the client's own text, so at most 16 characters of it go to the
        // log.
        if (!method)
            return respond(errorReply(405), req.keep_alive(), minor, req.method_string().substr(0, 16), "-");
        const beast::string_view name = req.method_string();
        auto parsed = RequestTarget::parse(std::string_view(req.target().data(), req.target().size()));
        if (!parsed) return respond(errorReply(400), req.keep_alive(), minor, name, "-");
        parsed->method = *method;
        parsed->clientAddress = address;
        copyHeader(req, http::field::host, parsed->host);
        copyHeader(req, http::field::origin, parsed->origin);
        copyHeader(req, http::field::if_none_match, parsed->ifNoneMatch);
        copyHeader(req, http::field::accept_encoding, parsed->acceptEncoding);
        // For other methods these two fields stay empty.
        if (*method == Method::Options) {
            copyHeader(req, http::field::access_control_request_method, parsed->corsMethod);
            copyHeader(req, http::field::access_control_request_headers, parsed->corsHeaders);
        }
        // HEAD goes through the router with its own method, and the last argument keeps the body
        // off the wire.
        respond(server.router.handle(*parsed), req.keep_alive(), minor, name, parsed->path, *method == Method::Head);
    }

    static std::optional<Method> methodOf(http::verb verb) {
        switch (verb) {
            case http::verb::get: return Method::Get;
            case http::verb::head: return Method::Head;
            case http::verb::options: return Method::Options;
            default: return std::nullopt;
        }
    }

    static void copyHeader(const http::request<http::empty_body>& req, http::field field, std::string& to) {
        auto it = req.find(field);
        if (it != req.end()) to.assign(it->value().data(), it->value().size());
    }

    static Reply errorReply(int status) {
        Reply r;
        r.status = status;
        r.contentType = "text/plain; charset=utf-8";
        r.body = status == 405 ? "only GET, HEAD and OPTIONS\n" : status == 431 ? "headers too large\n" : "bad request\n";
        return r;
    }

    // The method and path are views that are used only before this returns; the reply's bytes are
    // moved into members, because the asynchronous write needs them afterwards.
    void respond(Reply reply, bool keepAlive, unsigned minor, beast::string_view method, std::string_view path,
                 bool headOnly = false) {
        keep = keepAlive && !server.stopping;
        // Written before the bodies are moved out, while the reply is still whole.
        ResponseHead::write(head, reply, keep, minor);
        shared = std::move(reply.sharedBody);
        body = std::move(reply.body);
        // A shared body takes precedence over the reply's own. For HEAD the count is 0, which
        // makes the second buffer below empty.
        const size_t sent = headOnly ? 0 : shared ? shared->size() : body.size();
        // Logged before the write, so the size is what is about to be sent, not what the peer
        // received.
        logRequest(method, path, reply.status, sent);
        stream.expires_after(std::chrono::seconds(server.config.readTimeoutSeconds));
        // Head and body go out as two buffers in one write, which saves copying them together.
        const std::array<asio::const_buffer, 2> bytes{
            asio::buffer(head), asio::buffer(shared ? *shared : body, sent)};
        asio::async_write(stream, bytes, [self = shared_from_this()](beast::error_code ec, size_t) {
            // Released at once, so an idle connection does not keep a file's bytes in memory.
            self->shared.reset();
            if (ec || !self->keep) return self->close();
            self->read(self->server.config.idleTimeoutSeconds);
        });
    }

    // The path only: codes and names travel in the query and never reach the log.
    void logRequest(beast::string_view method, std::string_view path, int status, size_t sent) {
        // Assigning reuses the string's capacity from earlier requests.
        logLine.assign(address);
        logLine += ' ';
        logLine.append(method.data(), method.size());
        logLine += ' ';
        logLine += path.substr(0, 80);
        logLine += ' ';
        logLine += std::to_string(status);
        logLine += ' ';
        logLine += std::to_string(sent);
        server.log.line(logLine);
    }

    // Errors are ignored because the peer may have closed first.
    void close() {
        beast::error_code ec;
        stream.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream.socket().close(ec);
    }

    HttpServer& server;
    Stream stream;
    // 8192 is the most this buffer may grow to, not its starting size.
    beast::flat_buffer buffer{8192};
    std::optional<http::request_parser<http::empty_body>> parser;
    // Reused from request to request on this connection.
    std::string head, body, logLine;
    std::shared_ptr<const std::string> shared;   // a kept file's bytes, held until they are written
    bool keep = false;
    std::string address;
};

HttpServer::HttpServer(Router& r, RequestLog& l, HttpServerConfig c)
    : router(r), log(l), config(std::move(c)), acceptor(io), logTimer(io) {
    // Idle keep-alive connections are cheap, but each is a descriptor: take what the system allows.
    rlimit limit{};
    // Raises the soft limit to the hard one, which needs no privilege; if that fails, the server
    // carries on with the old limit.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    // hardware_concurrency() may return 0, so at least one worker is made; accept() relies on that
    // when it takes the remainder by workers.size().
    const int n = config.threads > 0 ? config.threads : int(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 0; i < n; ++i) workers.push_back(std::make_unique<Worker>());
}

HttpServer::~HttpServer() = default;

// Failures throw. The returned endpoint holds the real port, which matters when the configured
// port is 0 and the system picks one.
tcp::endpoint HttpServer::listen() {
    tcp::endpoint endpoint(asio::ip::make_address(config.host), config.port);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(asio::socket_base::max_listen_connections);
    return acceptor.local_endpoint();
}

// Workers take turns: with three, connections go to 0, 1, 2, then 0 again. The new socket is bound
// to the target loop, while this handler runs on the acceptor's.
void HttpServer::accept() {
    asio::io_context& target = workers[nextWorker]->io;
    nextWorker = (nextWorker + 1) % workers.size();
    acceptor.async_accept(target, [this, &target](beast::error_code ec, Socket socket) {
        // Returning without calling accept() again is what ends the accepting chain.
        if (stopping || !acceptor.is_open()) return;
        if (ec) {
            // Out of descriptors or a reset peer: keep serving the others.
        } else if (connections.load() >= config.maxConnections) {
            // Over the limit the socket is closed without an HTTP reply.
            beast::error_code ignored;
            socket.close(ignored);
        } else {
            socket.set_option(tcp::no_delay(true), ec);
            // Started on its own loop: the session's first step runs there, not on the acceptor's.
            auto session = std::make_shared<Session>(*this, std::move(socket));
            asio::post(target, [session] { session->start(); });
        }
        accept();
    });
}

// Re-arms itself every 200 ms. When stop() cancels the timer, the handler may still flush once but
// does not start again.
void HttpServer::flushLogLater() {
    logTimer.expires_after(std::chrono::milliseconds(200));
    logTimer.async_wait([this](beast::error_code ec) {
        log.flush();
        if (!ec && !stopping) flushLogLater();
    });
}

void HttpServer::stop() {
    // On the acceptor's loop: the acceptor is never closed under its own accept handler.
    asio::post(io, [this] {
        // Set before the acceptor closes, so the handlers that closing and cancelling wake find it
        // set.
        stopping = true;
        beast::error_code ec;
        acceptor.close(ec);
        logTimer.cancel();
        // Stopping a worker's loop abandons its pending operations, so replies still being written
        // are not waited for.
        for (auto& w : workers) {
            w->guard.reset();
            w->io.stop();
        }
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
    std::vector<std::thread> pool;
    // One thread per loop is what lets sessions go without locks of their own.
    for (auto& w : workers) pool.emplace_back([&io = w->io] { io.run(); });
    io.run();
    // The workers are joined before the final flush, so that lines they logged while finishing are
    // included.
    for (auto& t : pool) t.join();
    log.flush();
}
