#pragma once
#include <string_view>

#include "core/game.h"

namespace quillory {

// The slowest clock: a longer wait per minute would not fit the saved game's field.
inline constexpr int slowestMinuteWait = 9995;
inline constexpr int fastestMinuteWait = 5;

// One command of the player, or the end of the minute when none comes in time.
void commandStep(Game& game);

// Whether the key, typed at the command prompt, gives one of its commands (in either case;
// the space bar opens the move dialogue). A text that tells the player a key names one of
// these.
bool isCommandKey(int key);

}  // namespace quillory
