#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace quillory::server {

// Lower-case hexadecimal of bytes.
std::string hexOf(std::string_view bytes);
// `count` bytes from the system's random source, in hexadecimal (throws when it fails).
std::string randomHex(size_t count);
// SHA-256 of the text, in hexadecimal.
std::string sha256Hex(std::string_view text);
// The seed of a day's shift: the first 8 bytes of HMAC-SHA256(secret, "quillory day " + day).
uint64_t daySeed(std::string_view secret, std::string_view dayText);
// Whether the text is exactly `digits` lower-case hexadecimal digits.
bool isHex(std::string_view text, size_t digits);

}  // namespace quillory::server
