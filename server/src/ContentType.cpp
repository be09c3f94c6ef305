/*
 * Maps a path to a media type by comparing its ending with a fixed table, and classifies media
 * types by their text. The two classifiers take a type such as forPath returns, not a path, and
 * nothing here opens the file or looks at its contents.
 */
#include "ContentType.h"

#include <array>
#include <cctype>
#include <utility>

namespace {
constexpr std::string_view kUnknown = "application/octet-stream";

constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kTypes{{
    {".html", "text/html; charset=utf-8"},
    {".htm", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".webmanifest", "application/manifest+json"},
    {".txt", "text/plain; charset=utf-8"},
    {".svg", "image/svg+xml"},
    {".wasm", "application/wasm"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".ico", "image/x-icon"},
    {".wav", "audio/wav"},
    {".ogg", "audio/ogg"},
    {".data", "application/octet-stream"},
}};

// The ending must already be lower case, as only the text is folded: "LOGO.PNG" matches ".png".
bool endsWithNoCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    text.remove_prefix(text.size() - ending.size());
    // The cast matters for bytes above 127, since std::tolower is undefined for negative values
    // other than EOF.
    for (size_t i = 0; i < ending.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != ending[i]) return false;
    return true;
}

bool startsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }
}  // namespace

std::string ContentType::forPath(std::string_view path) {
    // No ending in the table is a suffix of another, so the order of the entries does not affect
    // the result.
    for (const auto& [ending, type] : kTypes)
        if (endsWithNoCase(path, ending)) return std::string(type);
    return std::string(kUnknown);
}

// Prefixes are compared so that a parameter such as "; charset=utf-8" does not prevent a match.
bool ContentType::compressible(std::string_view type) {
    return startsWith(type, "text/") || startsWith(type, "application/json") ||
           startsWith(type, "application/manifest+json") || startsWith(type, "application/wasm") ||
           startsWith(type, "image/svg+xml") || startsWith(type, "application/octet-stream") || type == "audio/wav";
}

// Icons are left out: "image/x-icon" gives false.
bool ContentType::isImage(std::string_view type) {
    return type == "image/png" || type == "image/jpeg" || type == "image/svg+xml";
}
