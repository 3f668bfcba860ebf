#pragma once
#include "core/game.h"
#include "model/minute_tick.h"

namespace quillory {

// One minute of the railway, then what happened in it shown.
void tickAndTell(Game& game);

}  // namespace quillory
