/*
 * Reads a PNG's width and height from its first 24 bytes, without decoding the picture.
 */
#include "platform/desktop/PngSize.h"

#include <algorithm>

#include "platform/desktop/FileBytes.h"

std::optional<std::pair<int, int>> PngSize::ofBytes(const std::string& bytes) {
    if (bytes.size() < 24) return std::nullopt;
    const auto* head = reinterpret_cast<const unsigned char*>(bytes.data());
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(signature, signature + 8, head) || bytes.compare(12, 4, "IHDR") != 0) return std::nullopt;
    // Big-endian: bytes 0, 0, 1, 44 give 256 + 44 = 300.
    auto be = [&](int at) { return int(head[at]) << 24 | int(head[at + 1]) << 16 | int(head[at + 2]) << 8 | int(head[at + 3]); };
    int w = be(16), h = be(20);
    // A top byte of 0x80 or more turns the int negative, so oversized values are refused along
    // with zero.
    if (w <= 0 || h <= 0) return std::nullopt;
    return std::make_pair(w, h);
}

std::optional<std::pair<int, int>> PngSize::ofFile(const std::string& path) {
    auto head = FileBytes::head(path, 24);
    if (!head) return std::nullopt;
    return ofBytes(*head);
}
