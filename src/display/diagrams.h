#pragma once
#include "core/game.h"

namespace quillory {

// The track diagram of the western half: Bakersfield to Marcel.
void drawWestScreen(Game& game);
// The track diagram of the eastern half: Marcel to Mojave and beyond.
void drawEastScreen(Game& game);
// Draws the diagram that is shown: EastScreen or WestScreen.
void drawCurrentDiagram(Game& game);

}  // namespace quillory
