/*
 * Turns arbitrary bytes into printable ASCII, one byte at a time, so a UTF-8 character of two
 * bytes comes out as two separate escapes.
 */
#include "platform/visible_text.h"

namespace quillory {

void appendEscaped(std::string& out, std::string_view text, std::string_view alsoEscaped) {
    static constexpr char digits[] = "0123456789abcdef";
    for (char ch : text) {
        // Unsigned, so that bytes from 0x80 up give valid indexes into digits: 0xE9 becomes \xe9.
        const auto c = static_cast<unsigned char>(ch);
        if (alsoEscaped.find(ch) != std::string_view::npos) {
            out += '\\';
            out += ch;
        } else if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
}

std::string visibleText(std::string_view text) {
    std::string out;
    appendEscaped(out, text);
    return out;
}

}  // namespace quillory
