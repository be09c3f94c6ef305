/*
 * Splits the text into paragraphs at line feeds, cuts each into tokens that must stay whole, and
 * fills lines greedily with them. A token that would make the measured line too wide starts the
 * next line. The caller's measure function decides widths, in the same unit as maxWidth.
 */
#include "engine/ui/LineBreaker.h"

#include <cstdint>

namespace {
struct Token {
    std::string text;
    bool space = false;
    bool cjk = false;
    bool closing = false;   // must not start a line
};

// Reads one UTF-8 character and moves i past it. A byte that cannot lead a sequence counts as one
// character, and a sequence cut off by the end may leave i beyond the size, which ends the
// caller's loop.
uint32_t decode(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n && i + size_t(k) < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
    i += size_t(n);
    return cp;
}

bool isCjk(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x2026 && cp <= 0x2026);
}

bool isClosing(uint32_t cp) {
    static const uint32_t closers[] = {0x3001, 0x3002, 0xFF01, 0xFF1F, 0x300D, 0x300F, 0xFF09, 0x2026, 0x30FC,
                                       0x3063, 0x3083, 0x3085, 0x3087, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0xFF0C,
                                       0xFF0E, '!', '?', '.', ',', ')'};
    for (uint32_t c : closers)
        if (c == cp) return true;
    return false;
}

// A file path or a hyphenated word may break after its slashes and hyphens.
bool breaksAfter(char c) { return c == '/' || c == '-'; }

std::vector<Token> tokenize(const std::string& para) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < para.size()) {
        size_t start = i;
        uint32_t cp = decode(para, i);
        std::string piece = para.substr(start, i - start);
        if (cp == ' ') {
            out.push_back({piece, true, false, false});
        } else if (isCjk(cp) || cp == 0x3000) {
            out.push_back({piece, cp == 0x3000, true, isClosing(cp)});
        } else if (!out.empty() && !out.back().space && !out.back().cjk && !breaksAfter(out.back().text.back())) {
            // A word grows until a slash or hyphen ends its token: "src/ui" becomes "src/" and
            // "ui". Punctuation after a Latin letter joins the word here and so needs no closing
            // flag.
            out.back().text += piece;   // continue a Latin word
        } else {
            out.push_back({piece, false, false, isClosing(cp)});
        }
    }
    return out;
}

void trimRight(std::string& s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
}
}  // namespace

std::vector<std::string> LineBreaker::breakLines(const std::string& text, int maxWidth, const Measure& measure) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // Text with CRLF line ends would otherwise carry the carriage return into the line.
        if (!para.empty() && para.back() == '\r') para.pop_back();
        std::string line;
        for (const Token& t : tokenize(para)) {
            std::string candidate = line + t.text;
            // The first token is taken whatever its width, so an overlong word gets a line of its
            // own rather than looping or vanishing. Closing punctuation may likewise run past
            // maxWidth.
            if (line.empty() || t.closing || measure(candidate) <= maxWidth) {
                line = candidate;
                continue;
            }
            trimRight(line);
            lines.push_back(line);
            // The space at which a line breaks is dropped, so it does not indent the next one.
            line = t.space ? std::string() : t.text;
        }
        trimRight(line);
        // Pushed even when empty, so blank paragraphs keep their line and empty text yields one
        // empty line.
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}
