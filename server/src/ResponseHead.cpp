#include "ResponseHead.h"

#include <boost/beast/http/status.hpp>

#include <ctime>

#include "SecondText.h"

namespace {
// A header value never carries a line break: that would let a value start a header of its own.
void appendValue(std::string& out, const std::string& value) {
    for (char c : value)
        if (c != '\r' && c != '\n') out.push_back(c);
}

// Written only when it has a value.
void header(std::string& out, const char* name, const std::string& value) {
    if (value.empty()) return;
    out += "\r\n";
    out += name;
    out += ": ";
    appendValue(out, value);
}

struct DateHeader {};
}  // namespace

std::string ResponseHead::httpDate(long long unixSeconds) {
    std::time_t t = std::time_t(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[tm.tm_wday], tm.tm_mday,
                  months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

void ResponseHead::write(std::string& out, const Reply& reply, bool keepAlive, unsigned httpMinor) {
    namespace http = boost::beast::http;
    out.clear();
    out += "HTTP/1.1 ";
    out += std::to_string(reply.status);
    out += ' ';
    const auto reason = http::obsolete_reason(http::int_to_status(unsigned(reply.status)));
    out.append(reason.data(), reason.size());
    out += "\r\nServer: notice-server\r\nDate: ";
    out += secondText<DateHeader>(ResponseHead::httpDate);
    // A 304 and a 204 carry no body, so neither a type nor a length.
    const bool bodiless = reply.status == 304 || reply.status == 204;
    if (!bodiless) header(out, "Content-Type", reply.contentType);
    header(out, "Cache-Control", reply.cacheControl);
    header(out, "Location", reply.location);
    header(out, "ETag", reply.etag);
    header(out, "Content-Encoding", reply.contentEncoding);
    header(out, "Vary", reply.vary);
    for (const auto& [name, value] : reply.headers) header(out, name.c_str(), value);
    if (reply.status == 405) out += "\r\nAllow: GET, HEAD, OPTIONS";
    if (!bodiless) {
        out += "\r\nContent-Length: ";
        out += std::to_string(reply.bytes().size());
    }
    // HTTP/1.1 keeps a connection by default, 1.0 closes it unless told otherwise.
    if (!keepAlive) out += "\r\nConnection: close";
    else if (httpMinor == 0) out += "\r\nConnection: keep-alive";
    out += "\r\n\r\n";
}
