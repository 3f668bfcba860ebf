#pragma once
#include "core/game.h"

namespace quillory {

// The first block inside the territory that each entry track 151..162 leads onto (0: none).
int entryFirstBlock(int entryTrack);

// The direction a train runs in: east when its destination terminal lies east of its origin.
int trainDirection(const Train& train);
// Minutes of work train t does at the station of block b.
int workDwellAt(const GameState& state, int train, int block);

// Advances the simulation by one minute.
void minuteTick(Game& game);

}  // namespace quillory
