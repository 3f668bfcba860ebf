#pragma once
#include "core/game.h"

namespace quillory {

// The first block inside the territory that each entry track 151..162 leads onto (0: none).
int entryFirstBlock(int entryTrack);

// Advances the simulation by one minute.
void minuteTick(Game& game);

}  // namespace quillory
