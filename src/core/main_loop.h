#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "core/game.h"

namespace quillory {

// The start-up sequence: options, title, seed, model, daily variations, offers (none for a
// daily shift, which continues its own saved game when there is one: Game::dailySave).
// A seed given here replaces the one taken from the clock.
void startUp(Game& game, std::optional<uint64_t> seed);
// Runs simulated minutes until the shift is over.
void runShift(Game& game);
// The save offer of an unfinished shift (a daily shift's to its own file), the rating and
// the finish prompt.
void endShift(Game& game);
// What the one who runs a game does between its stages.
struct GameStages {
    std::function<void(Game&)> startedUp;  // after the start-up, before the first minute
    std::function<void(Game&)> shiftOver;  // before the save offer and the rating
};
// All three, the one way a whole game is run (by the program and by the tests); returns the
// program's exit status.
int runGame(Game& game, std::optional<uint64_t> seed, const GameStages& stages = {});

}  // namespace quillory
