/*
 * Reads the page's language list and address parameters through the bridge and reduces them to
 * plain values.
 */
#include "platform/web/BrowserInfo.h"

#include <cctype>

#include "platform/web/Bridge.h"
#include "platform/web/BrowserText.h"

std::string BrowserInfo::languageOf(const std::string& languages) {
    std::string first = languages.substr(0, languages.find(','));
    for (char& c : first) c = char(std::tolower(static_cast<unsigned char>(c)));
    // Only the first entry counts: "ja-JP,en" gives "ja", while "en-US,ja" and an empty list give
    // "en".
    return first.rfind("ja", 0) == 0 ? "ja" : "en";
}

std::string BrowserInfo::language() { return languageOf(BrowserText::take(hamsterBrowserLanguages()).value_or("")); }

std::optional<std::string> BrowserInfo::query(const std::string& name) {
    return BrowserText::take(hamsterBrowserQuery(name.c_str()));
}

bool BrowserInfo::flag(const std::string& name) {
    std::optional<std::string> v = query(name);
    // A parameter present with an empty value counts as on.
    return v && (*v == "1" || *v == "true" || v->empty());
}
