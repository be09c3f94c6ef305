#pragma once
#include <cstddef>
#include <string>

// Texts from outside (stored values, replies) shown in a log line: long ones are cut, with
// their length, so that one bad value cannot flood the log.
class TextClip {
public:
    static constexpr size_t kDefaultLength = 80;

    static std::string clip(const std::string& text, size_t length = kDefaultLength) {
        if (text.size() <= length) return text;
        size_t cut = length;
        // Never cut inside a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
    }
};
