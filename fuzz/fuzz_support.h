#pragma once
// What the fuzz targets share: the state a new game has at its first command, a private
// directory for any file the game writes, and a driver that plays the game on the headless
// platform to its end while the invariants are checked at every wait.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/game.h"
#include "core/main_loop.h"
#include "model/invariants.h"
#include "movement/move_texts.h"
#include "platform/headless_platform.h"
#include "platform/screen_layout.h"
#include "records/saved_game.h"

namespace quillory::fuzz {

// Stops the run so that the fuzzer keeps the input that led here.
[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "quillory fuzz: %s\n", what.c_str());
    std::abort();
}

inline void checkState(const Railway& railway, const char* when) {
    const auto faults = checkInvariants(railway);
    if (!faults.empty()) fail(std::string(when) + ": " + faults.front());
}

// The game writes its files into the current directory: make it a private one, removed at
// exit. (Corpus and artifact paths given to the fuzzer must then be absolute.)
inline void enterPrivateDirectory() {
    static std::filesystem::path dir;
    if (!dir.empty()) return;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quillory-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) fail("no temporary directory");
    dir = pattern;
    std::filesystem::current_path(dir);
    std::atexit([] {
        std::filesystem::current_path("/");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    });
}

// The state of a new game, built once: the start-up answered "no saved game", the traffic
// report seen, no Dispatcher's List.
inline const SavedGame& freshState() {
    static const SavedGame state = [] {
        HeadlessPlatform platform;
        // One millisecond apart, so that no prompt takes the key meant for the next.
        platform.key('n', 1);
        platform.key(' ', 2);
        platform.key('n', 3);
        Random random;
        Game game(platform, random);
        startUp(game, 1965);
        return savedGameOf(game);
    }();
    return state;
}

// Plays the game from its state: first the scripted input, then, once that has been taken,
// whatever brings the shift to its end quickly (Q, "N" to the save offer, Q to finish,
// Enter at a typed prompt). The invariants are checked at every wait; a game that does not
// come to its end within the bound hangs.
class Player {
  public:
    Player(HeadlessPlatform& platform, Game& game) : platform_(platform), game_(game) {
        platform_.onWait = [this](const Screen& screen, int ms, bool input) {
            wait(screen, ms, input);
        };
    }
    ~Player() { platform_.onWait = nullptr; }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Minutes to let pass once the script is done, before the closing Q.
    int idleMinutes = 0;

    // Removes what the game wrote into the private directory.
    static void clearDirectory() {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(".", ec))
            std::filesystem::remove_all(entry.path(), ec);
    }

    void playShift() {
        runShift(game_);
        endShift(game_);
    }

  private:
    static constexpr long mostWaits = 200'000;

    void wait(const Screen& screen, int ms, bool input) {
        if (++waits_ > mostWaits) fail("the game does not come to its end");
        checkState(game_.railway, "at a wait");
        if (!input || platform_.keysLeft() > 0) return;
        const std::string message = screen.rowText(messageRow);
        const bool commandWait = ms >= 0 && messageLineStartsWith(screen, commandPrompt);
        if (commandWait) {
            if (idleMinutes-- > 0) return;
            platform_.key('Q', platform_.nowMs());
            return;
        }
        if (ms >= 0) return;
        // The innermost prompt first: the options box may stand over any question.
        int key = ' ';
        if (screen.rowText(noticeRow).find("Press + key") != std::string::npos)
            key = '+';
        else if (screen.rowText(18).find("suffix:") != std::string::npos)
            key = keys::Enter;
        else if (screen.rowText(5).find("Simulation Options") != std::string::npos)
            key = 'x';
        // By the start of the line: typed text may look like anything.
        else if (message.rfind("Move from:", 0) == 0 || message.rfind("Move to:", 0) == 0)
            key = keys::Enter;
        else if (message.rfind("Do you want", 0) == 0)
            key = 'n';
        else if (message.rfind("Press Q to finish", 0) == 0)
            key = 'q';
        if (++closingKeys_ > 10'000) {
            std::string shown;
            for (int row = 1; row <= Screen::rows; ++row)
                shown += screen.rowText(row) + "\n";
            fail("the game takes no answer at this prompt:\n" + shown);
        }
        platform_.key(key, platform_.nowMs());
    }

    HeadlessPlatform& platform_;
    Game& game_;
    long waits_ = 0;
    long closingKeys_ = 0;
};

}  // namespace quillory::fuzz
