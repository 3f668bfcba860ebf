#pragma once
#include "display/scene.h"

namespace quillory {

// The time shown for an expected time: whole ten minutes when more than half an hour
// ahead, whole five minutes when more than a quarter of an hour ahead, else exact.
int displayTime(int expected, int timeNow);

// Clears the screen and shows the trains expected within the next hour, the work train
// ready at Woodford and the helper sets at Tehachapi and Summit. The caller then waits
// for a key.
void drawArrivalsScreen(Scene& game);

}  // namespace quillory
