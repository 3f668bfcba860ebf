#pragma once
#include <string>
#include <string_view>

#include "core/game.h"
#include "model/events.h"

namespace quillory {

// The rating of a shift, computed from the railway as the shift ends; the railway itself is
// left as it is. The rating screen and the summary both render it.
struct ShiftRating {
    int startScore = 0;   // the score the shift began with
    int scoreBefore = 0;  // the score at the end, before the charges
    int scoreAfter = 0;   // and once the charges are taken off
    // What the trains still on the line pay for the minutes they have lost, in the order of
    // the blocks they stand on.
    Events charges;
    int percentage = 0;  // the final score, 0 to 100
};

// The rating of the shift as it stands (whether it is rated or not: see shiftIsRated).
ShiftRating rateRailway(const Railway& railway);

// The end of the shift: charges for the trains still on the line, the points report,
// the rating, and then "Press Q to finish" until Q is given. The railway's score and the
// options are left as they are; the charges are shown but not written to the score log.
void rateShift(Game& game);

// The final score, 0 to 100: a shift quit early has its points extrapolated to the
// full shift (and is held at 95 at most).
int finalScore(const Railway& railway);
// The words of the rating for a final score; a score outside 0 to 100 is taken as the
// nearest end of the scale.
std::string_view ratingText(int finalScore);
// Whether the shift as it stands gets a rating (it has lasted more than six hours).
bool shiftIsRated(const Railway& railway);
// The rating as the game shows it: "Your rating is fair. Score is 58%".
std::string ratingLine(const ShiftRating& rating);
// The points of the rating as the points report shows them: "Points lost:   12".
std::string ratingPointsText(const ShiftRating& rating);

// The end of a shift as a summary says it. A rated shift that is over: its rating (charges
// and all), "Your rating is fair. Score is 58%" and "Points lost: 12"; any other (quit
// before it could be rated, or a record that stops before the end): "Not rated: quit at
// 0545" and the points as the status line has them, single-spaced.
struct ShiftResult {
    bool rated = false;
    ShiftRating rating;
    std::string result;
    std::string points;
};
ShiftResult shiftResult(const Railway& railway);

}  // namespace quillory
