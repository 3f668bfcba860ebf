#pragma once
#include "core/game.h"

namespace quillory {

// Ids of the boxes that switch to the other diagram, as a click on them reports them.
inline constexpr int switchToWestBox = 201;
inline constexpr int switchToEastBox = 202;

// The click regions of the places on the diagram that is shown: 2 East, 3 West.
int placeScreen(const GameState& state);

// The entry point through which the train in block `from` leaves the territory.
int destinationEntryPoint(const GameState& state, int from);
// Westbound trains are those bound for the Bakersfield end (entry points 1 to 5), except
// at CH, where the coal train's first move, to Mojave, runs east.
bool isEastbound(const GameState& state, int from);

// "Move from: ", "Move to: " and the move itself, or the refusal.
void moveDialog(Game& game);

}  // namespace quillory
