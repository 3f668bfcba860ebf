#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/game.h"
#include "platform/headless_platform.h"

namespace quillory::bench {

// A headless platform with a dispatcher at the keyboard. Whenever the game waits at
// "Press space bar for movement", the dispatcher looks at the line as the diagram shows
// it and, if some train waits for orders, types one move: the space bar, the place code
// of the train's track and the place code of the next place towards its destination
// (from a table of next moves per place and direction). It types nothing when no train
// can go on, so that the minute ends. Within one minute it asks for each train and
// place at most once, so a refused move is not asked for again until the clock moves.
class DispatcherPlatform : public HeadlessPlatform {
  public:
    // The game whose line the dispatcher watches (it reads the state, as the player
    // reads the diagram; it acts only through typed keys).
    void watch(const Railway& railway) { state_ = &railway; }
    const Railway* watched() const { return state_; }

    bool waitForInput(const Screen& screen, int ms) override;

    int movesTyped() const { return movesTyped_; }

  private:
    // The keys of the next move, or nothing when no waiting train can go on.
    std::optional<std::string> nextMove();
    bool tried(int train, int target) const;
    // Looks up the places of the route book, once the line has been built.
    void resolveBook();

    const Railway* state_ = nullptr;
    // The dispatcher's route book with the places looked up: for each block and
    // direction (0 east, 1 west) the index of its row in the book, or -1.
    std::array<std::array<int, 2>, blockCapacity + 1> rowOf_{};
    struct ResolvedTarget {
        int block = 0;  // the block the move ends on
        int entryPoint = 0;
        const char* code = nullptr;
    };
    std::vector<std::array<ResolvedTarget, 6>> book_;
    int minute_ = -10000;
    // Train and target block of every move asked for in this minute.
    struct Attempt {
        int train;
        int target;
    };
    Attempt attempts_[256]{};
    int attemptCount_ = 0;
    int movesTyped_ = 0;
};

struct ShiftResult {
    int score = 0;
    int timeNow = 0;
    // Trains still on the line (or waiting on an entry track) at the end.
    int trainsLeft = 0;
};

// Runs the whole program on a headless platform: the start-up with its prompts answered
// (no saved game, no Dispatcher's List), the shift to its end, and the finish prompt.
// A DispatcherPlatform is given the game to watch.
ShiftResult runHeadlessShift(HeadlessPlatform& platform, uint64_t seed);

}  // namespace quillory::bench
