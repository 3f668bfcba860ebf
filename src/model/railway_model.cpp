/*
 * Fills the railway's tables, terminals first because the roster's lateness draws read the entry
 * points' disruption delays.
 */
#include "model/railway_model.h"

#include "model/blocks.h"
#include "model/roster.h"
#include "model/terminals.h"

namespace quillory {

void buildRailwayModel(Railway& railway, Random& random) {
    buildTerminals(railway, random);
    buildBlocks(railway);
    buildRoster(railway, random);
}

}  // namespace quillory
