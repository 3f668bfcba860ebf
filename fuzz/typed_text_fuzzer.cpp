// The typed-text paths against any keys: the places typed at "Move from: " and "Move to: "
// and the file-name suffix typed in the options menu. The input is the stream of keys;
// its first byte chooses where the stream begins. Whatever is typed, the game keeps every
// rule, comes to its end, and names its files only with letters and digits.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "ui/file_names.h"
#include "ui/options.h"

using namespace quillory;

namespace {

// Bytes 0xF0 and up stand for the keys that are not characters.
int keyOf(uint8_t byte) {
    switch (byte) {
    case 0xF0:
        return keys::Esc;
    case 0xF1:
        return keys::Enter;
    case 0xF2:
        return keys::Backspace;
    case 0xF3:
        return keys::CtrlA;
    case 0xF4:
        return keys::NoCommand;
    default:
        return byte;
    }
}

void checkFileNames(const FileNames& s) {
    const std::string& suffix = s.fileSuffix;
    if (suffix.size() != 3 && suffix != "SAV") fuzz::fail("suffix of the wrong length: " + suffix);
    if (!suffixTextAcceptable(suffix)) fuzz::fail("suffix not letters and digits: " + suffix);
    if (s.savedGameName != s.fileStem + "." + suffix)
        fuzz::fail("saved game named " + s.savedGameName + " for suffix " + suffix);
    for (char c : diskName(s.savedGameName))
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'))
            fuzz::fail("a file name with " + std::string(1, c) + ": " + s.savedGameName);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterPrivateDirectory();
    fuzz::freshState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 4096) return 0;
    HeadlessPlatform platform;
    Random random(size);
    Game game(platform, random);
    game.railway = fuzz::freshState();
    int64_t t = 0;
    // Where the keys begin: at "Move from: ", at the suffix entry, or at the command prompt.
    switch (data[0] % 3) {
    case 0:
        platform.key(' ', ++t);
        break;
    case 1:
        platform.key(keys::Esc, ++t);
        platform.key('N', ++t);
        break;
    default:
        break;
    }
    for (size_t k = 1; k < size; ++k)
        platform.key(keyOf(data[k]), ++t);
    {
        fuzz::Player player(platform, game);
        player.idleMinutes = 2;
        player.playShift();
    }
    checkFileNames(game.names);
    fuzz::Player::clearDirectory();
    return 0;
}
