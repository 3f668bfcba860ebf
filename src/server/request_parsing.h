#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillory::server {

// The server's own reading of what a client sends, before anything is looked up: every
// function takes any bytes and either gives the value or says in words what is wrong.

// Limits of a request besides the body's (which cpp-httplib enforces from Content-Length).
inline constexpr size_t largestUpload = 4u * 1024u * 1024u;  // a record sent
inline constexpr size_t largestJsonBody = 4096;              // every other body
inline constexpr size_t mostHeaders = 64;
inline constexpr size_t largestHeaders = 16 * 1024;  // names and values together

// "Bearer KEY" with the key in 64 lower-case hexadecimal digits.
std::optional<std::string> bearerKey(std::string_view header, std::string& reason);

// A name on the board: 1 to 16 letters, digits, spaces, '-', '_' and '.', with no space at
// either end.
bool validName(std::string_view name, std::string& reason);
// The name as it is compared: names are unique regardless of case.
std::string foldedName(std::string_view name);

// {"name": NAME}: a JSON object whose "name" is a valid name (other members are ignored).
bool parseTicketBody(std::string_view body, std::string& name, std::string& reason);
// {"seconds": N} with N a whole number from 0 to 400 days' worth.
bool parseAdvanceBody(std::string_view body, int64_t& seconds, std::string& reason);
// The number of a shift in a path: 1 to 18 decimal digits, no leading zero.
std::optional<int64_t> parseShiftId(std::string_view text);
// Records are sent as application/octet-stream or text/plain (parameters allowed).
bool acceptableRecordType(std::string_view contentType);
// The headers of a request within their limits.
bool headersWithinLimits(const std::vector<std::pair<std::string, std::string>>& headers,
                         std::string& reason);

// An IP address in one spelling for each: IPv4 dotted, IPv6 as inet_ntop writes it, an
// IPv4-mapped IPv6 address as its IPv4. Nothing for text that is not an address.
std::optional<std::string> canonicalAddress(std::string_view text);
// The address a request is counted for (the limits per address, the log): its peer's, unless
// the peer is a trusted proxy; then the rightmost address of its X-Forwarded-For headers
// (`forwardedFor`, their values in order, read as one comma-separated list) that is not itself
// a trusted proxy, or the leftmost when all are. A list with anything but addresses in it,
// and a header from a peer that is not trusted, give the peer's address. `trusted` holds
// canonical addresses.
std::string clientAddress(const std::string& peer, const std::vector<std::string>& forwardedFor,
                          const std::vector<std::string>& trusted);

}  // namespace quillory::server
