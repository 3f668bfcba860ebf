/*
 * Turns the raw bytes of a request (key, name, JSON bodies, shift number, content type, client
 * address) into checked values. The functions keep no state and do not throw on malformed input:
 * they return false or nothing, and most also put a sentence for the client in `reason`. An output
 * parameter other than `reason` is written only when the input is accepted. Both JSON bodies go
 * through parseObject, and every address through canonicalAddress, so that addresses can be
 * compared as plain strings.
 */
#include "server/request_parsing.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>

#include "server/crypto.h"

namespace quillory::server {

namespace {

// Changes only A to Z, whatever the locale; other bytes stay as they are.
std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A JSON object of at most largestJsonBody bytes, or why not.
bool parseObject(std::string_view body, nlohmann::json& object, std::string& reason) {
    if (body.size() > largestJsonBody) {
        reason = "the body is larger than " + std::to_string(largestJsonBody) + " bytes";
        return false;
    }
    // With exceptions turned off, a syntax error gives a discarded value, which is tested next.
    object = nlohmann::json::parse(body, nullptr, false);
    if (object.is_discarded()) {
        reason = "the body is not JSON";
        return false;
    }
    if (!object.is_object()) {
        reason = "the body is not a JSON object";
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> bearerKey(std::string_view header, std::string& reason) {
    constexpr std::string_view scheme = "Bearer ";
    if (header.empty()) {
        reason = "no key: send the header Authorization: Bearer KEY";
        return std::nullopt;
    }
    // The scheme is compared exactly, with its case and one space. substr shortens itself for a
    // short header, so this needs no length check of its own.
    if (header.substr(0, scheme.size()) != scheme) {
        reason = "the Authorization header is not 'Bearer KEY'";
        return std::nullopt;
    }
    const std::string_view key = header.substr(scheme.size());
    if (!isHex(key, 64)) {
        reason = "the key is not 64 lower-case hexadecimal digits";
        return std::nullopt;
    }
    return std::string(key);
}

bool validName(std::string_view name, std::string& reason) {
    if (name.empty() || name.size() > 16) {
        reason = "a name has 1 to 16 characters";
        return false;
    }
    // Explicit ranges keep the test independent of the locale and refuse every byte outside ASCII,
    // so the 16 above counts characters as well as bytes.
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == ' ' || c == '-' || c == '_' || c == '.')) {
            reason = "a name has only letters, digits, spaces, '-', '_' and '.'";
            return false;
        }
    if (name.front() == ' ' || name.back() == ' ') {
        reason = "a name does not begin or end with a space";
        return false;
    }
    return true;
}

std::string foldedName(std::string_view name) { return lowerCase(name); }

bool parseTicketBody(std::string_view body, std::string& name, std::string& reason) {
    nlohmann::json object;
    if (!parseObject(body, object, reason)) return false;
    const auto it = object.find("name");
    if (it == object.end() || !it->is_string()) {
        reason = "the body has no \"name\" text";
        return false;
    }
    const std::string& text = it->get_ref<const std::string&>();
    if (!validName(text, reason)) return false;
    name = text;
    return true;
}

bool parseAdvanceBody(std::string_view body, int64_t& seconds, std::string& reason) {
    nlohmann::json object;
    if (!parseObject(body, object, reason)) return false;
    const auto it = object.find("seconds");
    constexpr int64_t most = int64_t{400} * 86400;
    // The type is tested before the value is read, so 5.0 and "5" are refused. An unsigned number
    // is compared as unsigned before it is converted to int64_t. The upper bound is 400 * 86400 =
    // 34560000.
    if (it == object.end() || !it->is_number_integer() ||
        (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(most)) ||
        it->get<int64_t>() < 0 || it->get<int64_t>() > most) {
        reason = "\"seconds\" is a whole number from 0 to " + std::to_string(most);
        return false;
    }
    seconds = it->get<int64_t>();
    return true;
}

std::optional<int64_t> parseShiftId(std::string_view text) {
    // Eighteen digits stay below the int64_t maximum of about 9.2e18, so the loop cannot overflow.
    // Refusing a leading zero gives each shift one spelling and also refuses "0".
    if (text.empty() || text.size() > 18 || text[0] == '0') return std::nullopt;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

bool acceptableRecordType(std::string_view contentType) {
    // Without a ';' find gives npos and substr takes the whole text. "Text/Plain ; charset=x"
    // becomes "text/plain " here, and the loop below drops the space.
    const std::string type = lowerCase(contentType.substr(0, contentType.find(';')));
    std::string_view t = type;
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    return t == "application/octet-stream" || t == "text/plain";
}

bool headersWithinLimits(const std::vector<std::pair<std::string, std::string>>& headers,
                         std::string& reason) {
    if (headers.size() > mostHeaders) {
        reason = "more than " + std::to_string(mostHeaders) + " headers";
        return false;
    }
    // Only names and values are counted, not separators or line ends; a total exactly at the limit
    // passes.
    size_t bytes = 0;
    for (const auto& [name, value] : headers)
        bytes += name.size() + value.size();
    if (bytes > largestHeaders) {
        reason = "headers larger than " + std::to_string(largestHeaders / 1024) + " KB";
        return false;
    }
    return true;
}

std::optional<std::string> canonicalAddress(std::string_view text) {
    // INET6_ADDRSTRLEN bounds every address's text; anything longer is not one.
    if (text.empty() || text.size() >= INET6_ADDRSTRLEN ||
        text.find('\0') != std::string_view::npos)
        return std::nullopt;
    // inet_pton needs a terminated string. A NUL inside the text was refused above, since it would
    // end the string early and hide what follows.
    const std::string z(text);
    char out[INET6_ADDRSTRLEN] = "";
    in_addr v4{};
    if (inet_pton(AF_INET, z.c_str(), &v4) == 1)
        return inet_ntop(AF_INET, &v4, out, sizeof out) ? std::optional<std::string>(out)
                                                        : std::nullopt;
    in6_addr v6{};
    if (inet_pton(AF_INET6, z.c_str(), &v6) != 1) return std::nullopt;
    // The last four of the sixteen bytes hold the IPv4 address. Written as IPv4, a client has the
    // same text, and so the same rate limit, whichever way the socket reports it.
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        std::memcpy(&v4, &v6.s6_addr[12], sizeof v4);
        return inet_ntop(AF_INET, &v4, out, sizeof out) ? std::optional<std::string>(out)
                                                        : std::nullopt;
    }
    return inet_ntop(AF_INET6, &v6, out, sizeof out) ? std::optional<std::string>(out)
                                                     : std::nullopt;
}

std::string clientAddress(const std::string& peer, const std::vector<std::string>& forwardedFor,
                          const std::vector<std::string>& trusted) {
    // A peer that does not parse as an address keeps its own text.
    const std::string self = canonicalAddress(peer).value_or(peer);
    const auto isTrusted = [&](const std::string& a) {
        return std::find(trusted.begin(), trusted.end(), a) != trusted.end();
    };
    if (forwardedFor.empty() || !isTrusted(self)) return self;
    std::vector<std::string> hops;
    for (const std::string& header : forwardedFor) {
        size_t start = 0;
        for (;;) {
            const size_t comma = header.find(',', start);
            std::string_view item(header);
            item =
                item.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            while (!item.empty() && (item.front() == ' ' || item.front() == '\t'))
                item.remove_prefix(1);
            while (!item.empty() && (item.back() == ' ' || item.back() == '\t'))
                item.remove_suffix(1);
            // An empty item, as in "A,,B" or an empty header, is not an address either and gives
            // the peer.
            const auto address = canonicalAddress(item);
            if (!address) return self;  // malformed: the header is not believed at all
            hops.push_back(*address);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    // Proxies append the address they saw, so the right end is the part written by the nearest
    // ones. With P and Q trusted, peer P and the list "A, B, Q", Q is skipped and B is returned; A
    // is only what B claimed.
    for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop)
        if (!isTrusted(*hop)) return *hop;
    // Each header adds at least one hop or returns, so the list is not empty here.
    return hops.front();
}

}  // namespace quillory::server
