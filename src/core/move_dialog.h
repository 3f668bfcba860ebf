#pragma once
#include "core/game.h"

namespace quillory {

// The click regions of the places on the diagram that is shown: 2 East, 3 West.
int placeScreen(const Scene& scene);

// "Move from: ", "Move to: " and the move itself, or the refusal.
void moveDialog(Game& game);

}  // namespace quillory
