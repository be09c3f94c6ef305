/*
 * Runs GET requests side by side on one Asio loop, on the thread that calls run(). Each becomes a
 * Transfer that moves from handler to handler, start() to onRead(), and ends in finish(), by way
 * of fail() when a step goes wrong. The pending handlers hold shared pointers to their transfer,
 * and nothing else keeps it alive. A timer runs beside these steps and cancels the one under way.
 * Since one thread runs all handlers, the flags need no lock.
 */
#include "platform/desktop/PlainHttpTransfers.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/desktop/PlainHttpAddress.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using beast::error_code;

namespace {

// One GET: resolve, connect, send, read, each step bounded by the request's deadline and the
// connect by its own time-out; the reply, or why there is none, goes back to the hand-over.
class Transfer : public std::enable_shared_from_this<Transfer> {
public:
    // Nothing starts here, because shared_from_this() works only once a shared_ptr owns the
    // object: create it with make_shared, then call start().
    Transfer(asio::io_context& io, HttpHandOver& handOver, const HttpLimits& limits, HttpHandOver::Request request)
        : handOver(handOver), limits(limits), request(std::move(request)), resolver(io), stream(io), deadline(io) {}

    void start() {
        std::string why;
        std::optional<PlainHttpAddress> a = PlainHttpAddress::parse(request.url, why);
        // A bad address is answered at once, before the timer is set or a socket opened.
        if (!a) return fail(why);
        address = std::move(*a);
        started = Clock::now();
        // One deadline covers everything from the host look-up to the last byte of the body.
        deadline.expires_at(started + std::chrono::milliseconds(limits.totalTimeoutMs));
        deadline.async_wait([self = shared_from_this()](error_code ec) { self->onDeadline(ec); });
        resolver.async_resolve(address.host, address.port,
                               [self = shared_from_this()](error_code ec, tcp::resolver::results_type found) {
                                   self->onResolved(ec, std::move(found));
                               });
    }

private:
    void onDeadline(error_code ec) {
        // finish() cancels the timer, which arrives here as an error. The finished flag covers a
        // timer that had already run out, its handler queued, when the cancel came.
        if (ec || finished) return;
        // Set before the cancels, so that the interrupted step reports a time-out and not an
        // aborted operation. No reply is sent from here: the cancelled step's own handler does
        // that, which keeps it to one reply per request.
        timedOut = true;
        resolver.cancel();
        stream.cancel();
    }

    void onResolved(error_code ec, tcp::resolver::results_type found) {
        if (ec) return fail(timedOut ? timeoutText() : "could not resolve host " + address.host + ": " + ec.message());
        // Connecting gets what is left of the total, up to its own limit. With the default limits,
        // a look-up of 12000 ms leaves 3000 of the 15000 ms, less than the 5000 allowed. The lower
        // bound of 0 serves a deadline that has just passed.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline.expiry() - Clock::now());
        stream.expires_after(std::clamp(left, std::chrono::milliseconds(0), std::chrono::milliseconds(limits.connectTimeoutMs)));
        stream.async_connect(found, [self = shared_from_this()](error_code e, const tcp::endpoint&) { self->onConnected(e); });
    }

    void onConnected(error_code ec) {
        if (ec) {
            if (timedOut) return fail(timeoutText());
            if (ec == beast::error::timeout)
                return fail("connection to " + address.host + " port " + address.port + " timed out after " +
                            std::to_string(limits.connectTimeoutMs) + " ms");
            return fail("could not connect to " + address.host + " port " + address.port + ": " + ec.message());
        }
        // The rest is bounded by the deadline's timer alone.
        stream.expires_never();
        get.method(http::verb::get);
        get.target(address.target);
        get.version(11);
        // The header takes the authority as written, with its port and any brackets, while the
        // resolver was given the bare host.
        get.set(http::field::host, address.hostHeader);
        get.set(http::field::accept, "*/*");
        http::async_write(stream, get, [self = shared_from_this()](error_code e, size_t) { self->onSent(e); });
    }

    void onSent(error_code ec) {
        if (ec) return fail(timedOut ? timeoutText() : "could not send the request: " + ec.message());
        // Must be set before the head is read, as an announced body length is checked against it
        // there.
        parser.body_limit(limits.maxBodyBytes);
        // The head first: a whole read parses eagerly and, in this Beast, lets the body that
        // follows an announced length past the cap overwrite the error.
        http::async_read_header(stream, buffer, parser,
                                [self = shared_from_this()](error_code e, size_t) { self->onHead(e); });
    }

    void onHead(error_code ec) {
        // A reply without a body, such as a 204, is complete after its head, so there is nothing
        // more to read. Errors take the same way, which leaves onRead() to word them all.
        if (ec || parser.is_done()) return onRead(ec);
        http::async_read(stream, buffer, parser, [self = shared_from_this()](error_code e, size_t) { self->onRead(e); });
    }

    void onRead(error_code ec) {
        // Asked before timedOut, so a reply that is too large is named as such even if the
        // deadline passed as well.
        if (ec == http::error::body_limit) return fail("reply larger than " + std::to_string(limits.maxBodyBytes) + " bytes");
        // Asked whether or not ec is set: a read that completed just as the deadline handler ran
        // still counts as timed out.
        if (timedOut) return fail(timeoutText());
        if (ec == http::error::partial_message || ec == http::error::end_of_stream)
            return fail("transfer closed before the whole reply arrived");
        if (ec) return fail("could not read the reply: " + ec.message());
        HttpResponse r;
        r.url = request.url;
        // Any status counts as a reply: a 404 or a redirect comes back with its number and body,
        // and error stays unset.
        r.status = int(parser.get().result_int());
        r.body = std::move(parser.get().body());
        finish(std::move(r));
    }

    // Gives the time measured, not the limit, so the number can lie a little above totalTimeoutMs.
    std::string timeoutText() const {
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
        return "timed out after " + std::to_string(took) + " ms";
    }

    void fail(const std::string& why) {
        HttpResponse r;
        r.url = request.url;
        r.error = why;
        finish(std::move(r));
    }

    void finish(HttpResponse r) {
        finished = true;
        // The waiting timer holds a shared pointer too; left alone, it would keep a finished
        // transfer alive until the deadline.
        deadline.cancel();
        error_code ignored;
        stream.socket().close(ignored);
        std::vector<HttpHandOver::Reply> done;
        done.push_back({request.id, std::move(r)});
        handOver.reply(std::move(done));
    }

    // A reference, so the hand-over must outlive the loop and every transfer on it.
    HttpHandOver& handOver;
    HttpLimits limits;
    HttpHandOver::Request request;
    PlainHttpAddress address;
    tcp::resolver resolver;
    beast::tcp_stream stream;
    asio::steady_timer deadline;
    Clock::time_point started;
    // A member because async_write uses the request after onConnected() has returned.
    http::request<http::empty_body> get;
    // Shared by both reads: body bytes that arrived along with the head wait here for the second.
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    bool timedOut = false;
    bool finished = false;
};

}  // namespace

void PlainHttpTransfers::run(HttpHandOver& handOver, const HttpLimits& limits) {
    asio::io_context io(1);
    // Takes what was queued and starts it; ends the loop when told to stop. The transfers still
    // in flight then go with the loop, calling no one back.
    auto pump = [&] {
        std::vector<HttpHandOver::Request> taken;
        // Asks without sleeping, since a wait here would hold up the other transfers on this
        // thread.
        if (!handOver.take(taken, false)) return io.stop();
        for (HttpHandOver::Request& r : taken) std::make_shared<Transfer>(io, handOver, limits, std::move(r))->start();
    };
    // Without the guard, run() would return as soon as no transfer was pending.
    auto keepRunning = asio::make_work_guard(io);
    // The waker is called on the caller's thread with the hand-over's mutex held. It therefore
    // only posts: running pump there would lock that mutex again and start transfers on the wrong
    // thread.
    handOver.setWaker([&] { asio::post(io, pump); });
    pump();   // what came before the waker was set
    // If the stop came before this point, pump() has already stopped the loop and run() returns at
    // once.
    io.run();
    // The waker refers to io and pump, which end with this function, so it has to be gone before
    // they are.
    handOver.setWaker({});
}
