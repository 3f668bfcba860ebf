#include "report/escape.h"

#include <cmath>
#include <cstdint>

namespace quillory::report_text {

namespace {

// The length of the well-formed UTF-8 sequence at text[i], or 0.
size_t utf8Length(std::string_view text, size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t n = 0;
    uint32_t min = 0;
    uint32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2, min = 0x80, cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3, min = 0x800, cp = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4, min = 0x10000, cp = c & 0x07u;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto d = static_cast<unsigned char>(text[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// A byte above ASCII at text[i]: its well-formed UTF-8 sequence goes out as it is, anything
// else as `bad`, and i moves to the sequence's last byte. False for an ASCII byte.
bool appendBeyondAscii(std::string& out, std::string_view text, size_t& i, std::string_view bad) {
    if (static_cast<unsigned char>(text[i]) < 0x80) return false;
    const size_t n = utf8Length(text, i);
    if (n == 0) {
        out += bad;
    } else {
        out.append(text.substr(i, n));
        i += n - 1;
    }
    return true;
}

}  // namespace

void appendHtml(std::string& out, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (appendBeyondAscii(out, text, i, replacement)) continue;
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += (u < 0x20 || u == 0x7F) ? ' ' : c;
            break;
        }
    }
}

std::string html(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendHtml(out, text);
    return out;
}

void appendInt(std::string& out, long long value) {
    char buffer[24];
    int n = 0;
    unsigned long long v = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                     : static_cast<unsigned long long>(value);
    do {
        buffer[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0) out += '-';
    while (n > 0)
        out += buffer[--n];
}

void appendTenths(std::string& out, double value) {
    const long long tenths = std::llround(value * 10);
    if (tenths < 0 && tenths > -10) out += '-';
    appendInt(out, tenths / 10);
    const long long rest = tenths < 0 ? -(tenths % 10) : tenths % 10;
    if (rest != 0) {
        out += '.';
        out += static_cast<char>('0' + rest);
    }
}

}  // namespace quillory::report_text
