#pragma once
#include <string_view>

#include "model/railway.h"
#include "model/random.h"

namespace quillory {

// The shift's own situation, drawn after the fixed model is built: the locomotive numbers
// of the day, the first train waiting at each entry point, the trains that entered before
// 0000 and are still on the line, the symbols of the extras and work trains, and the work
// train on Woodford's siding. Leaves timeNow at shiftStart.
void applyDailyVariations(Railway& railway, Random& random);

// Puts the next train of entry point e on its entry track (entryTrackOf(e)), with helpers when it
// needs them and one is free, or leaves the track Free with no timer. In set-up the trains
// of one entry point are spaced 40 minutes apart; during the shift a train reaches the
// edge no sooner than the entry point's lead time from now.
void callNextTrain(Railway& railway, int entryPoint);

// Draws the next locomotive number: the prefix and the two digits of base + Random(range),
// drawn again until no earlier number has the same label.
void drawLocoNumber(Railway& railway, Random& random, std::string_view prefix, int base, int range);

// Places the train waiting on the entry track of e, which entered before 0000, where it
// has got to by now; a train that cannot be placed is cancelled. Then calls the next train.
void placePreShiftTrain(Railway& railway, int entryPoint);

}  // namespace quillory
