#pragma once
#include <string>

// The form in which typed texts (the pet's name, a transfer code) travel in a query.
class UrlEncoder {
public:
    // UTF-8 bytes; a space becomes "+"; control and non-ASCII bytes and the characters that
    // mean something in an address become "%" and two lower-case hexadecimal digits.
    static std::string encode(const std::string& text);
};
