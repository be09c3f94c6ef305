#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "Request.h"

// Parses a request target ("/path?key=value&...") into a Request, percent-decoding the path and
// the query ('+' is a space in the query). Refuses malformed escapes, control bytes in the path,
// over-long targets and too many keys.
class RequestTarget {
public:
    static constexpr size_t kMaxTarget = 4096;
    static constexpr size_t kMaxKeys = 32;

    static std::optional<Request> parse(std::string_view target);
    // Percent-decoding; nullopt for a bad escape. plusIsSpace for query components.
    static std::optional<std::string> decode(std::string_view text, bool plusIsSpace);
};
