/*
 * Turns a player file's text into a checked Player and back, and makes the secret key that goes in
 * it. Reading runs from readPlayerFile, which looks at the file's type, owner and mode before its
 * text, to parsePlayerFile, which hands the name to acceptableName and the server to
 * parseServerAddress. Writing makes the folders, then stores what playerFileText gives, without
 * checking the fields again. A refusal leaves its reason in `why`, and the caller's Player or
 * ServerAddress is assigned only once the whole text has passed.
 */
#include "board/player.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/safe_file.h"

namespace quillory::board {

namespace {

constexpr size_t longestName = 16;
constexpr size_t keyDigits = 64;
constexpr size_t longestHost = 253;
// A sound player file is far smaller; a larger one is refused unread.
constexpr size_t largestPlayerFile = 1024;

// The ranges are spelled out, so the locale has no say and the bytes of an accented UTF-8 letter
// are refused.
bool nameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '-' || c == '_' || c == '.';
}

// A colon is left out because it ends the host and starts the port; bracketed IPv6 addresses are
// read by a branch of their own in parseServerAddress.
bool hostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

// An empty text passes, so the caller must check the length as well.
bool isLowerHex(std::string_view text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// 127.x.x.x written as four decimal numbers of at most 255.
bool loopbackIPv4(std::string_view host) {
    int parts = 0;
    size_t pos = 0;
    // The bound is inclusive so that a final dot is noticed: pos then equals the size, the part is
    // empty and the host is refused. Without a final dot pos ends one past the size and the loop
    // stops.
    while (pos <= host.size()) {
        const size_t dot = std::min(host.find('.', pos), host.size());
        const std::string_view part = host.substr(pos, dot - pos);
        // Three digits at most keep the value at 999 or less, so the sum below cannot overflow.
        if (part.empty() || part.size() > 3) return false;
        int value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255 || (parts == 0 && value != 127)) return false;
        ++parts;
        pos = dot + 1;
    }
    return parts == 4;
}

// Letter case is folded first, since host names ignore it. The IPv6 loopback counts only in its
// short form; written out in full it is treated as another machine and needs HTTPS.
bool isLoopback(std::string_view host) {
    std::string lower(host);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower == "localhost" || lower == "[::1]" || loopbackIPv4(lower);
}

// A text from a file or the command line, fit to be shown in a message.
std::string shown(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 80)) {
        // Unsigned, so that the two half-bytes index the digits from 0 to 15 even for bytes of
        // 0x80 and up. An escape byte, 0x1b, comes out as the four characters \x1b and does not
        // act on the terminal.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f) {
            out += c;
        } else {
            static constexpr char digits[] = "0123456789abcdef";
            out += "\\x";
            out += digits[u >> 4];
            out += digits[u & 15];
        }
    }
    // The cut counts bytes of the input; with each one escaped the result can reach 320 characters
    // before the dots.
    if (text.size() > 80) out += "...";
    return out;
}

}  // namespace

bool acceptableName(std::string_view name, std::string& why) {
    if (name.empty() || name.size() > longestName) {
        why = "a name on the board has 1 to 16 characters";
        return false;
    }
    for (char c : name)
        if (!nameCharacter(c)) {
            why = "a name on the board has only letters, digits, spaces, '-', '_' and '.'";
            return false;
        }
    // The length test above has ruled out an empty name, so there is a first and a last character
    // to look at.
    if (name.front() == ' ' || name.back() == ' ') {
        why = "a name on the board does not begin or end with a space";
        return false;
    }
    return true;
}

std::string ServerAddress::text() const {
    std::string out = https ? "https://" : "http://";
    out += host;
    // The port is left out only when it is the scheme's own: 443 disappears under https but is
    // written under http. Parsing the result of a parsed address gives the same address again.
    if (port != (https ? 443 : 80)) {
        out += ':';
        out += std::to_string(port);
    }
    return out;
}

bool parseServerAddress(std::string_view text, ServerAddress& address, std::string& why) {
    const std::string named = "the board's server '" + shown(text) + "'";
    ServerAddress a;
    std::string_view rest;
    if (text.rfind("https://", 0) == 0) {
        a.https = true;
        rest = text.substr(8);
    } else if (text.rfind("http://", 0) == 0) {
        rest = text.substr(7);
    } else {
        why = named + " is not an address: it begins with https:// (or http:// for this machine)";
        return false;
    }
    // One closing slash is dropped; a second one stays and is refused as text after the host.
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    size_t hostEnd = 0;
    if (!rest.empty() && rest.front() == '[') {
        hostEnd = rest.find(']');
        if (hostEnd == std::string_view::npos) {
            why = named + " has an IPv6 address without its ']'";
            return false;
        }
        // Now one past the ']', so the brackets stay in the host. For "[::1]:8080" hostEnd is 5,
        // and the three characters between the brackets are checked.
        ++hostEnd;
        for (char c : rest.substr(1, hostEnd - 2))
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ||
                  c == ':')) {
                why = named + " has an IPv6 address that is not one";
                return false;
            }
    } else {
        // Stops at the first character no host can have. A path, a query or a user part with '@'
        // is thus left in `after` and refused below.
        while (hostEnd < rest.size() && hostCharacter(rest[hostEnd]))
            ++hostEnd;
    }
    a.host = std::string(rest.substr(0, hostEnd));
    if (a.host.empty() || a.host == "[]" || a.host.size() > longestHost || a.host.front() == '.' ||
        a.host.front() == '-') {
        why = named + " names no host";
        return false;
    }
    std::string_view after = rest.substr(hostEnd);
    a.port = a.https ? 443 : 80;
    if (!after.empty() && after.front() == ':') {
        after.remove_prefix(1);
        int port = 0;
        size_t digits = 0;
        // Five digits at most keep the number within 99999. A sixth digit is left over and refused
        // as text after the port.
        while (digits < after.size() && after[digits] >= '0' && after[digits] <= '9' &&
               digits < 5) {
            port = port * 10 + (after[digits] - '0');
            ++digits;
        }
        if (digits == 0 || port < 1 || port > 65535) {
            why = named + " has no port from 1 to 65535";
            return false;
        }
        a.port = port;
        after.remove_prefix(digits);
    }
    if (!after.empty()) {
        why = named + " is an address with something after the host and port";
        return false;
    }
    // Tested on the host alone, after the rest of the address has been found sound, so this reason
    // is given only for a well-formed address.
    if (!a.https && !isLoopback(a.host)) {
        why = "the key is sent only over HTTPS, or over plain HTTP to this machine: " + named +
              " is refused (use https://)";
        return false;
    }
    address = a;
    return true;
}

std::string playerFilePath(const char* xdgDataHome, const char* home) {
    // A relative or empty XDG_DATA_HOME is passed over in favour of HOME, so the result never
    // depends on the working directory.
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/')
        return std::string(xdgDataHome) + "/quillory/player";
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/share/quillory/player";
    return {};
}

std::string playerFileText(const Player& player) {
    return "name " + player.name + "\nkey " + player.key + "\nserver " + player.server + "\n";
}

// The three lines must come in this order, each with its line end, the last one too. A carriage
// return before the line end stays in the field and fails that field's check.
bool parsePlayerFile(std::string_view text, Player& player, std::string& why) {
    static constexpr std::string_view keys[] = {"name ", "key ", "server "};
    Player p;
    std::string* fields[] = {&p.name, &p.key, &p.server};
    size_t pos = 0;
    for (int line = 0; line < 3; ++line) {
        const std::string at = "line " + std::to_string(line + 1) + ": ";
        const size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            why = at + "expected '" + std::string(keys[line]) + "...' and its line end";
            return false;
        }
        const std::string_view l = text.substr(pos, end - pos);
        pos = end + 1;
        if (l.rfind(keys[line], 0) != 0) {
            why = at + "expected '" + std::string(keys[line]) + "...'";
            return false;
        }
        *fields[line] = std::string(l.substr(keys[line].size()));
        std::string wrong;
        if (line == 0 && !acceptableName(p.name, wrong)) {
            why = at + wrong;
            return false;
        }
        if (line == 1 && (p.key.size() != keyDigits || !isLowerHex(p.key))) {
            why = at + "the key is not 64 lower-case hexadecimal digits";
            return false;
        }
        ServerAddress address;
        if (line == 2) {
            if (!parseServerAddress(p.server, address, wrong)) {
                why = at + wrong;
                return false;
            }
            // Kept in the form ServerAddress::text gives, so a closing slash or a port that is the
            // scheme's own is gone from the Player.
            p.server = address.text();
        }
    }
    // After the third line pos is just past its line end; even one more empty line makes the text
    // longer than that.
    if (pos != text.size()) {
        why = "line 4: the file has more than its three lines";
        return false;
    }
    player = p;
    return true;
}

PlayerFileStatus readPlayerFile(const std::string& path, Player& player, std::string& why) {
    struct stat st {};
    // lstat does not follow a symbolic link, so a link is itself seen as something other than a
    // plain file and refused below.
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return PlayerFileStatus::Missing;
        why = path + ": " + std::strerror(errno);
        return PlayerFileStatus::Refused;
    }
    if (!S_ISREG(st.st_mode)) {
        why = path + ": not a plain file";
        return PlayerFileStatus::Refused;
    }
    // The mask 077 covers the rights of group and others: 0600 passes, while 0640 leaves 040 and
    // is refused. A file owned by another user is refused whatever its mode.
    if ((st.st_mode & 077) != 0 || st.st_uid != ::getuid()) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        why = path + ": others may read or change it (mode " + mode +
              "), and the key in it is a secret; make it yours alone (chmod 600)";
        return PlayerFileStatus::Refused;
    }
    std::string text;
    const ReadStatus read = readFileSafely(path, largestPlayerFile, text);
    if (read != ReadStatus::Ok) {
        why = path +
              (read == ReadStatus::TooLarge ? ": larger than any player file" : ": cannot be read");
        return PlayerFileStatus::Refused;
    }
    std::string wrong;
    if (!parsePlayerFile(text, player, wrong)) {
        why = path + ": " + wrong;
        return PlayerFileStatus::Refused;
    }
    return PlayerFileStatus::Ok;
}

bool writePlayerFile(const std::string& path, const Player& player, std::string& why) {
    // The folders up to the file's, the last one (quillory/) for its owner alone.
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        const std::string folder = path.substr(0, slash);
        // Makes one folder more each round, from the top down, since mkdir makes only the last
        // part of a path. For /home/ann/player the search starts past the leading slash, finds no
        // other, and the round with npos makes the whole folder.
        for (size_t next = 1; next != std::string::npos;) {
            next = folder.find('/', next + 1);
            const std::string part = folder.substr(0, next);
            const mode_t mode = next == std::string::npos ? 0700 : 0755;
            // A folder that is already there is no failure, and it keeps the mode it has.
            if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) {
                why = "cannot make " + part + ": " + std::strerror(errno);
                return false;
            }
        }
    }
    if (!writePrivateFileSafely(path, playerFileText(player))) {
        why = "cannot write " + path;
        return false;
    }
    return true;
}

std::string newKey() {
    unsigned char bytes[keyDigits / 2];
    size_t got = 0;
    // getrandom may give fewer bytes than asked for, so the loop goes on from where it stopped. A
    // call interrupted by a signal is tried again; any other failure throws, so no partly filled
    // key gets out.
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("the system's random source failed");
        got += static_cast<size_t>(n);
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string key;
    for (unsigned char b : bytes) {
        // High half first: the byte 0xa7 becomes "a7", and 32 bytes make the 64 digits
        // parsePlayerFile asks for.
        key += digits[b >> 4];
        key += digits[b & 15];
    }
    return key;
}

}  // namespace quillory::board
