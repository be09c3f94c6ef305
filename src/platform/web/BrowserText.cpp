/*
 * Copies the text before freeing it, so the result owns its memory.
 */
#include "platform/web/BrowserText.h"

#include <cstdlib>

std::optional<std::string> BrowserText::take(char* text) {
    if (!text) return std::nullopt;
    std::string out(text);
    std::free(text);
    return out;
}
