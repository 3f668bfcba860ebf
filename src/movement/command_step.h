#pragma once
#include "core/game.h"

namespace quillory {

// One command of the player, or the end of the minute when none comes in time.
void commandStep(Game& game);

}  // namespace quillory
