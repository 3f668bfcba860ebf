#include "model/railway_model.h"

#include "model/blocks.h"
#include "model/roster.h"
#include "model/terminals.h"

namespace quillory {

void buildRailwayModel(Game& game) {
    buildTerminals(game);
    buildBlocks(game.state);
    buildRoster(game);
}

}  // namespace quillory
