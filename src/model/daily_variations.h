#pragma once
#include "core/game.h"

namespace quillory {

// Puts the next train of entry point e on its entry track, or leaves the track Free.
void callNextTrain(Game& game, int entryPoint);

}  // namespace quillory
