#pragma once
#include "core/game.h"

namespace quillory {

// Draws the diagram that is shown: EastScreen or WestScreen.
void drawCurrentDiagram(Game& game);

}  // namespace quillory
