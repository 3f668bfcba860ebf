#pragma once
#include <cstdint>

#include "display/colour_scheme.h"
#include "model/railway.h"
#include "platform/screen.h"

namespace quillory {

// What the diagrams are drawn from and drawn on: the railway, the screen, and how it is
// shown (the colour scheme, which diagram, the speed bar).
struct Scene {
    Railway railway;
    Screen screen;
    ColourScheme scheme;
    bool colourAdaptor = true;
    bool currentScreen = true;  // true: EastScreen, false: WestScreen
    int16_t minuteWait = 20;
};

}  // namespace quillory
