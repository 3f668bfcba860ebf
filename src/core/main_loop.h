#pragma once
#include <cstdint>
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
// All three; returns the program's exit status.
int runGame(Game& game, std::optional<uint64_t> seed);

}  // namespace quillory
