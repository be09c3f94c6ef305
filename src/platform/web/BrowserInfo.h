#pragma once
#include <optional>
#include <string>

// What the page knows about the player's browser and how it was opened.
class BrowserInfo {
public:
    // "ja" when the browser's first language is Japanese, else "en".
    static std::string language();
    static std::string languageOf(const std::string& commaSeparatedLanguages);
    // A parameter of the page's address (index.html?test=1); none when it is not there.
    static std::optional<std::string> query(const std::string& name);
    static bool flag(const std::string& name);
};
