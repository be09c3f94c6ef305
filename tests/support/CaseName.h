#pragma once
#include <cctype>
#include <cstddef>
#include <string>

// A parameterised case's test name: its position and its text, with every run of characters a
// test name cannot hold turned into one underscore, so the name reads well and never changes.
inline std::string caseName(std::size_t index, const std::string& text) {
    std::string name = std::to_string(index);
    bool gap = true;
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            if (gap) name += '_';
            name += char(c);
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}
