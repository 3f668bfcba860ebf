#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace quillory::board {

// The player on the day's board, as the player file keeps them: the name shown on the
// board, the secret key the server knows the player by, and the server's address.
struct Player {
    std::string name;
    std::string key;     // 64 lower-case hexadecimal digits
    std::string server;  // as ServerAddress::text gives it

    bool operator==(const Player&) const = default;
};

// A name on the board: 1 to 16 letters, digits, spaces, '-', '_' and '.', with no space at
// either end. False with the reason otherwise.
bool acceptableName(std::string_view name, std::string& why);

// The address of a board's server: scheme://host[:port], nothing after it but an optional
// '/'. The key travels to it, so plain HTTP is taken only to this machine (localhost,
// 127.x.x.x, [::1]); every other address must be HTTPS.
struct ServerAddress {
    bool https = false;
    std::string host;  // as written, with the brackets of an IPv6 address
    int port = 0;      // 80 or 443 unless given
    // "https://host" or "http://host:port": the scheme, the host and a port that is not
    // the scheme's own.
    std::string text() const;
};
// Reads the address; false with a reason that names it (and what to do) otherwise.
bool parseServerAddress(std::string_view text, ServerAddress& address, std::string& why);

// The player file: $XDG_DATA_HOME/quillory/player when XDG_DATA_HOME is an absolute path,
// else $HOME/.local/share/quillory/player; empty when neither is known.
std::string playerFilePath(const char* xdgDataHome, const char* home);

// The file's three lines: "name NAME", "key KEY", "server URL".
std::string playerFileText(const Player& player);
// Reads the text of a player file strictly; false with the reason (and the line).
bool parsePlayerFile(std::string_view text, Player& player, std::string& why);

enum class PlayerFileStatus { Ok, Missing, Refused };
// Reads and checks the file: a file that anyone but its owner may read or write is refused
// (the key in it is a secret), and so is one that is not a plain file or not a sound player
// file. Missing: there is none yet.
PlayerFileStatus readPlayerFile(const std::string& path, Player& player, std::string& why);
// Writes the file through the safe writer, readable by its owner only (mode 0600), making
// its folder (mode 0700) when it is missing.
bool writePlayerFile(const std::string& path, const Player& player, std::string& why);

// A new secret key: 256 bits from the system's random source, as 64 hexadecimal digits.
// Throws std::runtime_error when the source fails.
std::string newKey();

}  // namespace quillory::board
