#pragma once
#include <string>

// Hands a web or store address to the system's browser.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the address was refused (only http and https are opened) or could not be handed on.
    virtual bool open(const std::string& url) = 0;
    static bool isWebAddress(const std::string& url);
};
