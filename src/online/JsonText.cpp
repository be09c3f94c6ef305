/*
 * Sorts out server replies so that bad text comes back as a result, not an exception. isJson looks
 * only at the outer characters, and parse does the full check.
 */
#include "online/JsonText.h"

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

bool JsonText::isJson(const std::string& input) {
    size_t b = 0, e = input.size();
    while (b < e && isSpace(input[b])) ++b;
    while (e > b && isSpace(input[e - 1])) --e;
    // Keeps a lone "{" or "[" out. " {} " trims to two characters and passes; "{x}" passes too and
    // is refused only by parse.
    if (e - b < 2) return false;
    const char first = input[b], last = input[e - 1];
    return (first == '{' && last == '}') || (first == '[' && last == ']');
}

bool JsonText::readText(const nlohmann::json& object, const char* key, std::optional<std::string>& field) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    field = it->get<std::string>();
    return true;
}

std::optional<nlohmann::json> JsonText::parse(const std::string& text) {
    // The false turns exceptions off; bad text yields a discarded value instead.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}
