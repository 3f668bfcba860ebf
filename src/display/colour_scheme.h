/*
 * Gives the drawing code its colours by role, so that replacing one struct changes the scheme.
 */
#pragma once
#include <cstdint>

namespace quillory {

// The values index schemeTable, so their order must be that of its rows.
enum class SchemeKind : uint8_t { Colour, Grey, Mono, Portable };

// Colour roles in PC palette numbers (0-15, +128 blinks); titleBackground is 0-7.
struct ColourScheme {
    SchemeKind kind = SchemeKind::Colour;
    int highlightColour = 15;
    int infoColour = 10;
    int errorColour = 12;
    int reportColour = 11;
    int titleColour = 15;
    int titleBackground = 1;
    int trackColour = 14;
    int routeColour = 12;
    int alertColour = 14;
    bool colourDisplay = true;

    bool operator==(const ColourScheme&) const = default;
};

}  // namespace quillory
