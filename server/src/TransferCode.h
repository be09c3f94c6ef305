#pragma once
#include <optional>
#include <string>
#include <string_view>

// Transfer codes for people: ten characters of Crockford's base 32 (no I, L, O or U), 50 random
// bits from the operating system's cryptographic generator, shown in two groups of five.
// Matching ignores case, spaces and hyphens and reads the look-alikes O as 0 and I, L as 1.
// Only a hash of the normalised code is ever stored.
class TransferCode {
public:
    static constexpr int kLength = 10;

    // A new code in its display form ("ABCDE-FGHJK"); nullopt if the generator fails.
    static std::optional<std::string> generate();
    // The canonical ten characters, or nullopt when the text cannot be a code.
    static std::optional<std::string> normalise(std::string_view typed);
    // Hex SHA-256 of the canonical form.
    static std::string hash(const std::string& canonical);
    static std::string display(const std::string& canonical);
};
