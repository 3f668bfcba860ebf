#pragma once
#include "display/scene.h"

namespace quillory {

// The track diagram of the western half: Bakersfield to Marcel.
void drawWestScreen(Scene& game);
// The track diagram of the eastern half: Marcel to Mojave and beyond.
void drawEastScreen(Scene& game);
// Draws the diagram that is shown: EastScreen or WestScreen.
// Whether the diagram shown tells of a train waiting for orders: the alert that sounds
// once a minute.
bool alertShown(const Scene& game);
void drawCurrentDiagram(Scene& game);

}  // namespace quillory
