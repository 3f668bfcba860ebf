#pragma once
#include "model/events.h"
#include "model/railway.h"

namespace quillory {

// The first block inside the territory that each entry track (TER1 to TER12) leads onto (0: none).
int entryFirstBlock(int entryTrack);

// Advances the railway by one minute and reports what happened.
void minuteTick(Railway& railway, Events& events);

}  // namespace quillory
