#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// What the online components share in reading the notice server's replies.
class JsonText {
public:
    // The server's replies count only when, trimmed of white space, they are braced or bracketed.
    static bool isJson(const std::string& input);
    // Reads member `key` of `object` into a text field: absent or null leaves the field absent;
    // false when the member holds something other than a text.
    static bool readText(const nlohmann::json& object, const char* key, std::optional<std::string>& field);
    // The parsed reply, or nothing when it is not JSON at all.
    static std::optional<nlohmann::json> parse(const std::string& text);
};
