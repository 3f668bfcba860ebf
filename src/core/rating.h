#pragma once
#include <string>
#include <string_view>

#include "core/game.h"

namespace quillory {

// The end of the shift: charges for the trains still on the line, the points report,
// the rating, and then "Press Q to finish" until Q is given.
void rateShift(Game& game);

// The final score, 0 to 100: a shift quit early has its points extrapolated to the
// full shift (and is held at 95 at most).
int finalScore(const Railway& state);
// The words of the rating for a final score of 0 to 100.
std::string_view ratingText(int finalScore);
// Whether the shift as it stands gets a rating (it has lasted more than six hours).
bool shiftIsRated(const Railway& railway);
// The rating as the game shows it: "Your rating is fair. Score is 58%".
std::string ratingLine(int finalScore);

}  // namespace quillory
