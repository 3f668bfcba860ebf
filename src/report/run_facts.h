#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "history/shift_history.h"
#include "report/line_plan.h"

// What the page says of each run, worked out once from the history: where it is drawn
// each minute, when it came onto the line, and the minutes it waited, lost and was held.
namespace quillory::report_page {

inline constexpr std::string_view classNames[] = {"passenger", "priority",   "manifest",
                                                  "coal",      "work train", "light helpers"};
std::string_view className(TrainClass c);

bool onEntryTrack(const RunMinute& m);

// A minute spent waiting for orders: the train stood with its timer run out at the start
// of the minute and the tick found it so (its allowance went down), or it still waits.
bool waitedThrough(const RunMinute& now, const RunMinute& next);

struct RunFacts {
    std::vector<GraphPoint> points;  // one per minute of the run
    int entered = -1;                // index of the first minute on the line
    int waitMinutes = 0;
    int lostMinutes = 0;
    int heldMinutes = 0;
    bool outsideAtEnd = false;
};

RunFacts factsOf(const LinePlan& plan, const TrainRun& run);
std::vector<RunFacts> factsOf(const LinePlan& plan, const ShiftHistory& h);

// The minute a score change is shown at: the rating's charges come on the tick that ends
// the shift, and are shown at its last minute, where the shift and the chart end.
int shownMinute(const ShiftHistory& h, int minute);

// A score change's reason as the page gives it: without the blanks that pad a train's
// symbol to five characters ("service 8    " is "service 8").
std::string trimmedReason(std::string_view reason);

// Points lost and gained over the whole shift.
struct PointTotals {
    int lost = 0;
    int gained = 0;
};
PointTotals pointTotals(const ShiftHistory& h);

}  // namespace quillory::report_page
