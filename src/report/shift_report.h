#pragma once
#include <cstdint>
#include <string>

#include "history/shift_history.h"

namespace quillory {

// What the page says of the shift beside what the history holds: the lines of the summary
// printed on exit.
struct ReportHeading {
    uint64_t seed = 0;
    std::string continuedFrom;  // the saved game's name; empty for a new shift
    std::string playedAt;       // when it was played, local time, e.g. "2026-12-25 01:42"
    std::string outcome;        // "Your rating is fair. Score is 58%" or "Not rated: quit at 0545"
    std::string points;         // "Points lost: 12" or "Points gained: 3", as the status line
    std::string dispatcher;     // "Dispatcher: a person" or "... autopilot"; empty: not said
};

// The shift report: one self-contained HTML page (inline CSS and SVG, no script to run,
// nothing fetched) with the heading, the train graph, the score through the shift, the
// table of runs, the list of score changes and, in
// <script type="application/json" id="shift-data">, the history it was drawn from.
std::string renderShiftReport(const ShiftHistory& history, const ReportHeading& heading);

}  // namespace quillory
