#pragma once
#include <array>
#include <string>
#include <string_view>

#include "core/game_state.h"

namespace quillory {

// Appends one block to the table, Free with no train and timer 0.
void defineBlock(GameState& state, BlockKind kind, int station, std::string_view code,
                 const std::array<int16_t, 6>& runTimes);
// Defines the 166 blocks of the territory in their fixed order.
void buildBlocks(GameState& state);

// Pads typed text with blanks to 3 characters and upper-cases it, as place codes are compared.
std::string preparePlaceText(std::string_view typed);
// The block whose code equals the prepared text, or 0.
int lookupPlace(const GameState& state, std::string_view typed);

int runTime(const GameState& state, int block, int direction, int speedClass);

// The direction a train runs in: east when its destination terminal lies east of its origin.
int trainDirection(const Train& train);
// Minutes of work train t does at the station of block b (0 on the main line).
int workDwellAt(const GameState& state, int train, int block);

// Arrival tracks (odd) and the departure track that follows each.
bool isArrivalTrack(const GameState& state, int block);
bool isDepartureTrack(const GameState& state, int block);
inline bool isEntryTrack(int block) { return block >= 151 && block <= 162; }

}  // namespace quillory
