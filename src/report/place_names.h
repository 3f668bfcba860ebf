#pragma once
#include <string>

#include "history/shift_history.h"
#include "report/line_plan.h"

namespace quillory::report_page {

// A block as the page's data names it: its place code ("KJ2", "bsp"), "entry track 3", or
// "main line 43" for a block that has no code.
std::string placeCode(const ShiftHistory& h, int block);

// A block as the diagrams name it, for a reader who knows the line only from them: the
// station and its track ("Kern Jct KJ2"), a yard by its name ("Bakersfield SP", whichever
// of its tracks), a main-line block by the stations either side ("between Caliente and
// Allard"), an entry track by where it leads ("outside Bakersfield SP").
std::string placeName(const ShiftHistory& h, const LinePlan& plan, int block);

}  // namespace quillory::report_page
