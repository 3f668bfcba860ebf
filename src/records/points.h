#pragma once
#include <string_view>

#include "core/game.h"

namespace quillory {

// Takes the points off the score, announces the loss with a low tone and logs it.
void losePoints(Game& game, int points, std::string_view reason);
// Adds the points, announces the gain with four rising tones and logs it.
void gainPoints(Game& game, int points, std::string_view reason);
// A bonus for the timekeeping of passenger or priority train `train`; nothing for 0 points.
void timekeepingBonus(Game& game, int points, int train);
// "That route is not clear", and one point lost without a tone.
void routeNotClear(Game& game);

}  // namespace quillory
