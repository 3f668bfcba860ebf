/*
 * Turns bytes into hexadecimal text and derives a number from a secret and a day with HMAC-SHA256.
 * randomHex() and sha256Hex() both end in hexOf(), so what they return has the lower-case form
 * that isHex() accepts.
 */
#include "server/crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

namespace quillory::server {

std::string hexOf(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        // char may be signed, and a negative value would index before the table. Byte 0xAF gives
        // "af".
        const auto c = static_cast<unsigned char>(ch);
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The text is twice as long as the count: 16 bytes give 32 digits.
std::string randomHex(size_t count) {
    std::vector<unsigned char> bytes(count);
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
        throw std::runtime_error("the system's random source failed");
    return hexOf(std::string_view(reinterpret_cast<const char*>(bytes.data()), count));
}

std::string sha256Hex(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return hexOf(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

uint64_t daySeed(std::string_view secret, std::string_view dayText) {
    const std::string message = "quillory day " + std::string(dayText);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
    uint64_t seed = 0;
    // The first byte ends up as the highest. Changing this order, or the message above, would
    // change the seed of every day.
    for (int k = 0; k < 8; ++k)
        seed = seed << 8 | digest[k];
    return seed;
}

bool isHex(std::string_view text, size_t digits) {
    if (text.size() != digits) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace quillory::server
