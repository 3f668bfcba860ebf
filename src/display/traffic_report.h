#pragma once
#include "core/game.h"

namespace quillory {

// The report of the line disruptions left by the previous shift, one line per disrupted
// entry point in entry-point order; waits for a key.
void showTrafficReport(Game& game);

}  // namespace quillory
