#include "model/railway_model.h"

#include "model/blocks.h"

namespace quillory {

void buildRailwayModel(Game& game) { buildBlocks(game.state); }

}  // namespace quillory
