/*
 * Escapes a query value byte by byte, so one multi-byte UTF-8 character becomes several escapes.
 */
#include "online/UrlEncoder.h"

#include <cstring>

namespace {
// Zero is tested first because strchr would match the terminator.
bool reserved(unsigned char c) { return c != 0 && std::strchr("@&;:<>=?\"'/\\!#%+$,{}|^[]`", c) != nullptr; }
}  // namespace

std::string UrlEncoder::encode(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Unsigned, so that the shift yields an index from 0 to 15: byte 0xE3 becomes "%e3".
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            out.push_back('+');
        } else if (c < 32 || c > 126 || reserved(c)) {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xf]);
        } else {
            out.push_back(ch);
        }
    }
    return out;
}
