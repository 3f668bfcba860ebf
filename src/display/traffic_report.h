#pragma once
#include "display/scene.h"

namespace quillory {

// The report of the line disruptions left by the previous shift, one line per disrupted
// entry point in entry-point order; waits for a key.
// The report of the previous shift; the caller waits for its key.
void drawTrafficReport(Scene& game);

}  // namespace quillory
