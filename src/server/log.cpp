/*
 * Turns outside text into printable ASCII and writes log lines to standard error; logLine escapes
 * nothing itself, so callers pass foreign text through logSafe first.
 */
#include "server/log.h"

#include <unistd.h>

#include <cerrno>

namespace quillory::server {

std::string logSafe(std::string_view text, size_t most) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    const bool cut = text.size() > most;
    // The limit counts input bytes, so 200 bytes that all need \xHH come out as 800 characters
    // plus the dots.
    if (cut) text = text.substr(0, most);
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (u < 0x20 || u >= 0x7f) {
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    if (cut) out += "...";
    return out;
}

void logLine(std::string_view text) {
    std::string line = "quillory-server: ";
    line += text;
    line += '\n';
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Any other failure drops the rest of the line silently.
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

}  // namespace quillory::server
