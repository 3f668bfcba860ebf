// The saved-game reader against any file: every input is either refused, leaving the fresh
// state exactly as it was, or loads a state that keeps every rule of the game, is written
// back as a file that reads the same, and can be played on without fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "model/blocks.h"
#include "records/saved_game.h"

using namespace quillory;

namespace {

// A few commands on the loaded game, one millisecond apart: the arrivals screen, the other
// diagram, and a move of every train that stands at a place with a code to the next
// place with a code, then some idle minutes.
void play(const SavedGame& loaded) {
    HeadlessPlatform platform;
    Random random(static_cast<uint64_t>(loaded.timeNow) * 31 + static_cast<uint64_t>(loaded.score));
    Game game(platform, random);
    restoreSavedGame(game, loaded);
    int64_t t = 0;
    auto type = [&](std::string_view text) {
        for (char c : text)
            platform.key(static_cast<unsigned char>(c), ++t);
    };
    type("A D D ");
    int moves = 0;
    for (int b = 1; b <= loaded.blockCount && moves < 4; ++b) {
        const Block& from = loaded.block(b);
        if (from.state != BlockState::Standing || from.code == "   ") continue;
        for (int to = b + 1; to <= loaded.blockCount; ++to) {
            if (loaded.block(to).code == "   ") continue;
            type(" " + from.code + "\r" + loaded.block(to).code + "\r");
            ++moves;
            break;
        }
    }
    fuzz::Player player(platform, game);
    player.idleMinutes = 20;
    player.playShift();
    fuzz::Player::clearDirectory();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterPrivateDirectory();
    fuzz::freshState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const SavedGame& fresh = fuzz::freshState();
    for (const bool anyVersion : {false, true}) {
        SavedGame state = fresh;
        if (readSavedGame(text, state, anyVersion) != SavedGameStatus::Ok) {
            if (!(state == fresh)) fuzz::fail("a refused saved game changed the state");
            continue;
        }
        fuzz::checkState(state, "a loaded saved game");
        SavedGame again = fresh;
        if (readSavedGame(writeSavedGame(state), again, false) != SavedGameStatus::Ok ||
            !(again == state))
            fuzz::fail("a loaded saved game, written back, does not read the same");
        play(state);
        break;  // a file of this version loads the same either way
    }
    return 0;
}
