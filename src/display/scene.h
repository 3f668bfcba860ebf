#pragma once
#include <cstdint>

#include "display/colour_scheme.h"
#include "model/railway.h"
#include "platform/screen.h"

namespace quillory {

// The two diagrams of the line, one shown at a time.
enum class Diagram : uint8_t { East, West };

inline Diagram otherDiagram(Diagram d) {
    return d == Diagram::East ? Diagram::West : Diagram::East;
}

// What the diagrams are drawn from and drawn on: the railway, the screen, and how it is
// shown (the colour scheme, which diagram, the speed bar).
struct Scene {
    Railway railway;
    Screen screen;
    ColourScheme scheme;
    bool colourAdaptor = true;
    Diagram diagram = Diagram::East;  // the one shown
    int16_t minuteWait = 20;
};

}  // namespace quillory
