#pragma once
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A blocking HTTP/1.1 client for the server tests: one keep-alive connection.
class HttpTestClient {
public:
    HttpTestClient(const std::string& host, unsigned short port) : socket(io) {
        socket.connect({boost::asio::ip::make_address(host), port});
    }
    struct Result {
        int status = 0;
        std::string body;
        std::string location;
        std::map<std::string, std::string> headers;   // names in lower case; empty text when absent
        std::string header(const std::string& lowerName) const {
            auto it = headers.find(lowerName);
            return it == headers.end() ? std::string() : it->second;
        }
        bool has(const std::string& lowerName) const { return headers.count(lowerName) > 0; }
    };
    using Headers = std::vector<std::pair<std::string, std::string>>;
    // nullopt when the connection failed or was closed.
    std::optional<Result> get(const std::string& target) { return send(boost::beast::http::verb::get, target); }
    // Host is 127.0.0.1 unless the headers name one.
    std::optional<Result> send(boost::beast::http::verb verb, const std::string& target, const Headers& headers = {}) {
        namespace http = boost::beast::http;
        boost::beast::error_code ec;
        http::request<http::empty_body> req{verb, target, 11};
        req.set(http::field::host, "127.0.0.1");
        for (const auto& [name, value] : headers) req.set(name, value);
        http::write(socket, req, ec);
        if (ec) return std::nullopt;
        http::response_parser<http::string_body> parser;
        parser.body_limit(64u << 20);
        // A reply to HEAD has a length but no body.
        parser.skip(verb == http::verb::head);
        http::read(socket, buffer, parser, ec);
        if (ec) return std::nullopt;
        auto& res = parser.get();
        Result r{int(res.result_int()), res.body(), std::string(res[http::field::location]), {}};
        for (const auto& field : res) {
            std::string name(field.name_string());
            for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
            r.headers[name] = std::string(field.value());
        }
        return r;
    }
    // Sends raw bytes and reads whatever comes back until the server closes or answers.
    std::string raw(const std::string& bytes) {
        boost::beast::error_code ec;
        boost::asio::write(socket, boost::asio::buffer(bytes), ec);
        std::string out;
        char chunk[4096];
        for (;;) {
            size_t n = socket.read_some(boost::asio::buffer(chunk), ec);
            out.append(chunk, n);
            if (ec || out.find("\r\n\r\n") != std::string::npos) break;
        }
        return out;
    }
    boost::asio::ip::tcp::socket& sock() { return socket; }

private:
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket;
    boost::beast::flat_buffer buffer;
};
