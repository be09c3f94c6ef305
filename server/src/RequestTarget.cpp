/*
 * Splits a request target at '?', '&' and '=' while it is still encoded and decodes the pieces
 * afterwards, so an escaped separator stays data.
 */
#include "RequestTarget.h"

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<std::string> RequestTarget::decode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Both digits must be there: "%4" has size 2 and fails as 0 + 2 >= 2, while "%41" has
            // size 3 and gives 'A'.
            if (i + 2 >= text.size()) return std::nullopt;
            int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out.push_back(char(hi * 16 + lo));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::optional<Request> RequestTarget::parse(std::string_view target) {
    if (target.empty() || target.size() > kMaxTarget || target.front() != '/') return std::nullopt;
    Request r;
    size_t q = target.find('?');
    auto path = decode(target.substr(0, q), false);
    if (!path) return std::nullopt;
    // Checked after decoding, so that "%0A" is caught too; unsigned, or bytes from 0x80 up could
    // count as negative.
    for (unsigned char c : *path)
        if (c < 0x20 || c == 0x7f) return std::nullopt;
    r.path = std::move(*path);
    if (q == std::string_view::npos) return r;
    std::string_view rest = target.substr(q + 1);
    r.queryText.assign(rest);
    size_t keys = 0;
    while (!rest.empty()) {
        size_t amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        if (pair.empty()) continue;
        // Repeated keys count towards the limit, empty pairs as in "a=1&&b=2" do not.
        if (++keys > kMaxKeys) return std::nullopt;
        size_t eq = pair.find('=');
        auto key = decode(pair.substr(0, eq), true);
        // A key without '=' is kept with an empty value.
        auto value = decode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1), true);
        if (!key || !value) return std::nullopt;
        r.query.emplace(std::move(*key), std::move(*value));
    }
    return r;
}
