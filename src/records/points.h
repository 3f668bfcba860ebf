#pragma once
#include <string_view>

#include "core/game.h"

namespace quillory {

// Takes points off the score for the reason given.
void losePoints(Game& game, int points, std::string_view reason);
// "That route is not clear", and one point lost without a tone.
void routeNotClear(Game& game);
// Adds a timekeeping bonus for train t; nothing for 0 points.
void timekeepingBonus(Game& game, int points, int train);

}  // namespace quillory
