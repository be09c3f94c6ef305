#include "platform/UrlOpener.h"

bool UrlOpener::isWebAddress(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    if (!starts("http://") && !starts("https://")) return false;
    // Control characters never belong in an address and could confuse the receiving program.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}
