/*
 * Makes transfer codes and brings typed ones back to the single spelling that is hashed. A new
 * code leaves generate() in display form, so it has to pass through normalise() before hash(), or
 * the hyphen would change the digest.
 */
#include "TransferCode.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdint>

namespace {
constexpr const char* kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

int symbolOf(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    // Look-alikes are folded after upper-casing, so "o" and "l" are caught too; U stays unmapped
    // and gives -1.
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    for (int i = 0; i < 32; ++i)
        if (kAlphabet[i] == c) return i;
    return -1;
}
}  // namespace

std::optional<std::string> TransferCode::generate() {
    unsigned char bytes[8] = {};
    if (RAND_bytes(bytes, sizeof bytes) != 1) return std::nullopt;
    uint64_t bits = 0;
    for (unsigned char b : bytes) bits = (bits << 8) | b;
    std::string code;
    // Each symbol takes the lowest five bits: ten use 50 of the 64, and the top 14 are dropped.
    for (int i = 0; i < kLength; ++i, bits >>= 5) code.push_back(kAlphabet[bits & 31]);
    return display(code);
}

std::optional<std::string> TransferCode::normalise(std::string_view typed) {
    if (typed.size() > 64) return std::nullopt;
    std::string out;
    for (char c : typed) {
        if (c == ' ' || c == '-' || c == '\t') continue;
        int s = symbolOf(c);
        if (s < 0) return std::nullopt;
        out.push_back(kAlphabet[s]);
    }
    // Length is checked after separators are skipped, so "abcde-fghjk" passes as ten symbols.
    if (out.size() != size_t(kLength)) return std::nullopt;
    return out;
}

std::string TransferCode::hash(const std::string& canonical) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(canonical.data(), canonical.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

std::string TransferCode::display(const std::string& canonical) {
    return canonical.substr(0, 5) + "-" + canonical.substr(5);
}
