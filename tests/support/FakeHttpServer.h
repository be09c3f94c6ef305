/*
 * Listens on a free loopback port with one acceptor thread and a further thread for each accepted
 * connection. A connection thread reads one request up to its blank line, records the request
 * line, counts it, sends the reply chosen at construction and closes the socket. The threads share
 * the stop flag, the atomic counter and the recorded lines, which a mutex guards. Destruction sets
 * the flag that the loops watch and joins the threads before the listener is closed.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A tiny HTTP server on loopback that answers every request in one chosen way, most of them
// hostile: for the tests of what the game's client survives. The real notice server serves the
// well-behaved replies.
class FakeHttpServer {
public:
    enum class Reply {
        Body,         // 200 with the given body
        Status500,    // 500 with a JSON-looking body
        Redirect,     // 302 to the same server
        Silent,       // reads the request and never answers
        Endless,      // a chunked body that never ends
        Oversized,    // a body announced and sent far beyond any cap
        CutMidBody,   // announces 100 bytes, sends a few, closes
    };

    explicit FakeHttpServer(Reply reply, std::string body = "") : reply(reply), body(std::move(body)) {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // The port stays 0 from the initialiser, so bind picks a free one and servers running side
        // by side do not collide; getsockname then reads it back for root().
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener, 16);
        socklen_t len = sizeof a;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        // Started last, because the new thread uses the listener at once.
        acceptor = std::thread([this] { acceptLoop(); });
    }
    ~FakeHttpServer() {
        stop = true;
        // The acceptor is joined first: it alone adds to connections, so the loop below can walk
        // the vector only once it has ended.
        acceptor.join();
        for (auto& t : connections) t.join();
        ::close(listener);
    }
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    std::string root() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
    int requests() const { return served.load(); }
    // The request lines received ("GET /path?query HTTP/1.1"), in order.
    std::vector<std::string> targets() const {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }

private:
    void acceptLoop() {
        while (!stop) {
            pollfd p{listener, POLLIN, 0};
            // The 20 ms limit lets the loop look at stop again even when no client comes.
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(listener, nullptr, nullptr);
            // A thread for each connection keeps a Silent or Endless reply from holding up the
            // next client.
            if (fd >= 0) connections.emplace_back([this, fd] { serve(fd); });
        }
    }
    bool readRequest(int fd) {
        std::string head;
        char buf[1024];
        // The head may arrive in pieces, so they are gathered until the blank line. A request body
        // is not waited for.
        while (!stop && head.find("\r\n\r\n") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            head.append(buf, size_t(n));
        }
        if (stop) return false;
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(head.substr(0, head.find("\r\n")));
        return true;
    }
    bool send(int fd, const std::string& s) {
        size_t off = 0;
        while (off < s.size() && !stop) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
            // SIGPIPE would end the test process. A call may also send only part, hence the
            // offset.
            ssize_t n = ::send(fd, s.data() + off, s.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return false;
            off += size_t(n);
        }
        // False after stop as well as after an error, which is what ends the Endless and Oversized
        // loops.
        return !stop;
    }
    static std::string whole(int status, const std::string& reason, const std::string& content, const std::string& extra = "") {
        return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: application/json\r\nContent-Length: " +
               std::to_string(content.size()) + "\r\nConnection: close\r\n" + extra + "\r\n" + content;
    }
    void serve(int fd) {
        if (readRequest(fd)) {
            // Counted before the reply goes out, so a client that has its answer already finds
            // itself in requests().
            ++served;
            const std::string filler(4096, 'x');
            switch (reply) {
            case Reply::Body: send(fd, whole(200, "OK", body)); break;
            case Reply::Status500: send(fd, whole(500, "Internal Server Error", "[]")); break;
            // The target gives the same redirect again, so a client that follows without a limit
            // goes round for ever.
            case Reply::Redirect: send(fd, whole(302, "Found", "[]", "Location: " + root() + "\r\n")); break;
            case Reply::Silent:
                while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                break;
            case Reply::Endless:
                // Chunk sizes are hexadecimal: 1000 is 4096, the length of filler. The closing
                // chunk of size 0 is never sent.
                if (send(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"))
                    while (send(fd, "1000\r\n" + filler + "\r\n")) {}
                break;
            case Reply::Oversized:
                // Announces 100 MiB, but the loop does not count: it sends until the client hangs
                // up or the server stops.
                if (send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 104857600\r\n\r\n["))
                    while (send(fd, filler)) {}
                break;
            // Only 14 of the 100 announced bytes follow, ending inside a JSON key.
            case Reply::CutMidBody: send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n[{\"id\":\"1\",\"te"); break;
            }
        }
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }

    Reply reply;
    std::string body;
    int listener = -1;
    unsigned short port = 0;
    std::atomic<bool> stop{false};
    std::atomic<int> served{0};
    // Mutable so that the const targets() can lock it while connection threads append to lines.
    mutable std::mutex mutex;
    std::vector<std::string> lines;
    std::thread acceptor;
    std::vector<std::thread> connections;   // touched by the acceptor only, then joined
};
