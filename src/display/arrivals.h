#pragma once
#include "display/scene.h"

namespace quillory {

// Clears the screen and shows the trains expected within the next hour, the work train
// ready at Woodford and the helper sets at Tehachapi and Summit. The caller then waits
// for a key.
void drawArrivalsScreen(Scene& game);

}  // namespace quillory
