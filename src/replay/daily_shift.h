#pragma once
#include <string>

#include "core/game.h"
#include "replay/record.h"

namespace quillory {

// Makes the game the daily shift of the day (YYYY-MM-DD): no offers at its start, and its own
// saved game (Game::dailySave).
void makeDailyShift(Game& game, const std::string& day);

// The game as the record's shift was played: the daily shift of its day for a record of a
// daily shift, the game as it is for any other. A replay and a check call this before the
// start-up, so that a daily record replays as the same shift.
void prepareGameFor(const RecordHeader& header, Game& game);

// The header of a daily shift's record.
void markDaily(RecordHeader& header, const std::string& day, const std::string& ticket);

}  // namespace quillory
