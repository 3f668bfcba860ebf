#pragma once
#include <array>
#include <string>
#include <string_view>

#include "model/place_codes.h"
#include "model/railway.h"

namespace quillory {

// Appends one block to the table, Free with no train and timer 0.
void defineBlock(Railway& railway, BlockKind kind, int station, std::string_view code,
                 const std::array<int16_t, 6>& runTimes);
// Defines the 166 blocks of the territory in their fixed order.
void buildBlocks(Railway& railway);

// Pads typed text with blanks to 3 characters and upper-cases it, as place codes are compared.
std::string preparePlaceText(std::string_view typed);
// The block whose code equals the prepared text, or 0.
int lookupPlace(const Railway& railway, std::string_view typed);

int runTime(const Railway& railway, int block, int direction, int speedClass);

// The direction a train runs in: east when its destination terminal lies east of its origin.
int trainDirection(const Train& train);
// Minutes of work train t does at the station of block b (0 on the main line).
int workDwellAt(const Railway& railway, int train, int block);

// Arrival tracks (odd) and the departure track that follows each.
bool isArrivalTrack(const Railway& railway, int block);
bool isDepartureTrack(const Railway& railway, int block);
inline bool isEntryTrack(int block) { return block >= blk::TER1 && block <= blk::TER12; }
// The entry track of entry point e (1 to 12), where its next train waits to come in.
inline int entryTrackOf(int entryPoint) { return blk::TER1 - 1 + entryPoint; }

}  // namespace quillory
