#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "history/shift_history.h"

namespace quillory {

// Where one train's points went, as a replay of the record found it: the minute from which
// the autopilot, playing on from the record with its own moves, would have lost at most half
// of them, and what it did from there.
struct CoachNote {
    int run = -1;        // the run in the history
    int points = 0;      // the points the run lost over the shift
    bool found = false;  // such a minute was found within the search's budget
    int minute = 0;      // the minute the trouble began: the clock showed it, no move yet given
    // The autopilot's first move from that minute, at moveMinute (after `minute`: it waited
    // until then); moveTrain 0: it moved nothing.
    int moveMinute = 0;
    int moveTrain = 0;
    std::string moveSymbol;
    std::string moveFrom;  // the place codes as typed
    std::string moveTo;
    int saves = 0;  // of `points`, the points the autopilot's play saves

    bool operator==(const CoachNote&) const = default;
};

// What the page says of the shift beside what the history holds: the lines of the summary
// printed on exit.
struct ReportHeading {
    uint64_t seed = 0;
    std::string continuedFrom;  // the saved game's name; empty for a new shift
    std::string playedAt;       // when it was played, local time, e.g. "2026-12-25 01:42"
    std::string outcome;        // "Your rating is fair. Score is 58%" or "Not rated: quit at 0545"
    std::string points;         // "Points lost: 12" or "Points gained: 3", as the status line
    std::string dispatcher;     // "Dispatcher: a person" or "... autopilot"; empty: not said
    std::vector<CoachNote> coach;  // "Where the points went"; empty: no section
};

// The shift report: one self-contained HTML page (inline CSS and SVG, no script to run,
// nothing fetched) with the heading, the train graph, the score through the shift, the
// trains' losses the coach looked at ("Where the points went", when there are any), the
// table of runs, the list of score changes and, in
// <script type="application/json" id="shift-data">, the history it was drawn from.
std::string renderShiftReport(const ShiftHistory& history, const ReportHeading& heading);

}  // namespace quillory
