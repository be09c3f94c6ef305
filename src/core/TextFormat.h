#pragma once
#include <string>

// Number texts the way the game shows them.
class TextFormat {
public:
    // Six decimals with a group separator every three digits: 1234.5 -> "1,234.500000".
    static std::string n6(double value);
    // The shortest text that reads back as the same double: 86400 -> "86400", 0.5 -> "0.5".
    static std::string shortest(double value);
    // Every occurrence of `from` (not empty) replaced by `to`, left to right, never rescanning `to`.
    static std::string replaceAll(std::string text, const std::string& from, const std::string& to);
};
