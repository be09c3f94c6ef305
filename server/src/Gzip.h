#pragma once
#include <optional>
#include <string>
#include <string_view>

// The gzip form of some bytes (zlib), as a browser's Content-Encoding: gzip expects.
class Gzip {
public:
    // nullopt only if zlib fails, which it does not for memory it was given.
    static std::optional<std::string> compress(std::string_view bytes);
    static std::optional<std::string> decompress(std::string_view bytes, size_t limit);
};
