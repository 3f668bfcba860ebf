#pragma once
#include "model/railway.h"
#include "model/random.h"

namespace quillory {

// Builds the fixed model of the territory in its binding order: terminals and entry
// points (with their disruption draws), blocks, then the trains of the roster.
void buildRailwayModel(Railway& railway, Random& random);

}  // namespace quillory
