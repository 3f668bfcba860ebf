/*
 * Appends text as HTML and numbers as decimal digits to a string the caller owns. Text is copied
 * in unchanged stretches, broken only where a character must be replaced or checked as UTF-8.
 * Numbers are written backwards into small buffers on the stack, without the locale, and tenths go
 * through whole-number arithmetic once they are rounded.
 */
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
    // Continuation bytes, C0, C1 and bytes from F5 on cannot start a sequence and end in the 0
    // below.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2, min = 0x80, cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3, min = 0x800, cp = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4, min = 0x10000, cp = c & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed; the test also keeps the loop
    // inside the text.
    if (i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto d = static_cast<unsigned char>(text[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3Fu);
    }
    // `min` turns away forms longer than needed: E0 80 AF decodes to 2F, below 0x800. Surrogates
    // and values past 10FFFF fail too.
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
    size_t plain = 0;  // the start of the text not yet written that needs no change
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'')
            continue;
        // The stretch before this character goes out first, to keep the order. In "a<b", "a" is
        // written here, then the entity, and "b" by the append after the loop.
        out.append(text.data() + plain, i - plain);
        plain = i + 1;
        if (appendBeyondAscii(out, text, i, replacement)) {
            // i may have moved to the end of a longer sequence; without this its later bytes would
            // be written twice.
            plain = i + 1;
            continue;
        }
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
            out += ' ';  // a control character
            break;
        }
    }
    out.append(text.data() + plain, text.size() - plain);
}

std::string html(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendHtml(out, text);
    return out;
}

namespace {

// Writes the digits of `value` backwards, ending just before `end`; returns where they begin.
char* digitsBefore(char* end, unsigned long long value) {
    // The body runs at least once, so 0 gives the digit "0".
    do {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

unsigned long long magnitude(long long value) {
    // Subtracting as unsigned also works for the smallest long long, whose negation would
    // overflow.
    return value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                     : static_cast<unsigned long long>(value);
}

}  // namespace

void appendInt(std::string& out, long long value) {
    char buffer[24];
    char* const end = buffer + sizeof buffer;
    char* at = digitsBefore(end, magnitude(value));
    if (value < 0) *--at = '-';
    out.append(at, static_cast<size_t>(end - at));
}

char* putTenths(char* to, long long tenths) {
    // The sign is taken from the tenths, since the whole part can be 0: -5 gives "-0.5".
    if (tenths < 0) *to++ = '-';
    const unsigned long long size = magnitude(tenths);
    const unsigned long long whole = size / 10;
    // The digits are counted first because they are written backwards from their end: 1234 has the
    // whole part 123, so `to` moves on by 3 and ".4" follows.
    int digits = 1;
    for (unsigned long long v = whole; v >= 10; v /= 10)
        ++digits;
    to += digits;
    digitsBefore(to, whole);
    if (size % 10 != 0) {
        *to++ = '.';
        *to++ = static_cast<char>('0' + size % 10);
    }
    return to;
}

void appendTenthsOf(std::string& out, long long tenths) {
    char buffer[tenthsRoom];
    out.append(buffer, static_cast<size_t>(putTenths(buffer, tenths) - buffer));
}

void appendTenths(std::string& out, double value) {
    // Rounded after scaling: 12.34 becomes 123 tenths, "12.3", and -0.04 becomes 0, written
    // without a sign.
    appendTenthsOf(out, roundHalfAway(value * 10));
}

}  // namespace quillory::report_text
