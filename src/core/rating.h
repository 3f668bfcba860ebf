#pragma once
#include "core/game.h"

namespace quillory {

// The end of the shift: charges, points report and rating, then "Press Q to finish".
void rateShift(Game& game);

}  // namespace quillory
