#pragma once
#include <string>

#include "display/scene.h"

namespace quillory {

// Rows 1 to 3 of every diagram and of the arrivals screen: the title bar, the clock,
// the speed control with its bar, and the points gained or lost so far.
void drawStatusLine(Scene& game);

// "Points gained:  3" or "Points lost:    0": the difference between the score and the
// score at the start, right-aligned in at least three characters.
std::string pointsText(const Railway& railway);

}  // namespace quillory
