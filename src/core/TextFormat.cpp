/*
 * Formats doubles for display and replaces text, without keeping any state.
 */
#include "core/TextFormat.h"

#include <cmath>
#include <cstdio>
#include <charconv>

std::string TextFormat::n6(double value) {
    if (!std::isfinite(value)) return value != value ? "NaN" : (value > 0 ? "∞" : "-∞");
    // The largest double has 309 whole digits, so the text fits.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.6f", std::fabs(value));
    std::string digits(buf);
    size_t dot = digits.find('.');
    std::string whole = digits.substr(0, dot), grouped;
    for (size_t i = 0; i < whole.size(); ++i) {
        // In "1234" three digits remain at index 1, so the comma goes there: "1,234".
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
        grouped += whole[i];
    }
    std::string out = grouped + digits.substr(dot);
    // A value that rounds to zero is shown without a sign.
    bool negative = value < 0 && out.find_first_not_of("0,.") != std::string::npos;
    return negative ? "-" + out : out;
}

std::string TextFormat::shortest(double value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string TextFormat::replaceAll(std::string text, const std::string& from, const std::string& to) {
    // An empty text matches everywhere, so the loop would never end.
    if (from.empty()) return text;
    // Resuming after the inserted text keeps "a" to "aa" from matching its own output.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
