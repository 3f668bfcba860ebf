#pragma once
#include "core/game_state.h"

namespace quillory {

// Something that watches the shift without taking part in it: a record of the shift, its
// history. Observers only read; the game runs the same with or without them.
class ShiftObserver {
  public:
    virtual ~ShiftObserver() = default;
    // The railway at the end of every minute, after the minute's tick.
    virtual void endOfMinute(const GameState& state) = 0;
};

}  // namespace quillory
