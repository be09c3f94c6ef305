#pragma once
#include <optional>
#include <string>

// Takes a text the page handed over (a char* of the bridges' that the caller frees): none for null.
class BrowserText {
public:
    static std::optional<std::string> take(char* text);
};
