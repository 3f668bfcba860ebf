/*
 * Derives the figures the page shows for runs and score changes from the recorded history. Each
 * run is walked once, minute by minute, and the results keep the order of the history, so that a
 * run and its facts share an index.
 */
#include "report/run_facts.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace quillory::report_page {

std::string_view className(TrainClass c) {
    const auto i = static_cast<size_t>(c);
    // The order of classNames must follow the values of TrainClass; a value past its end reads
    // "train".
    return i < std::size(classNames) ? classNames[i] : "train";
}

bool onEntryTrack(const RunMinute& m) {
    return m.state == RunState::Outside || m.state == RunState::HeldOutside;
}

bool waitedThrough(const RunMinute& now, const RunMinute& next) {
    return now.state == RunState::WaitingOrders &&
           (next.state == RunState::WaitingOrders || next.allowance < now.allowance);
}

RunFacts factsOf(const LinePlan& plan, const TrainRun& run) {
    RunFacts f;
    const size_t n = run.minutes.size();
    f.points.reserve(n);
    // Starting at 0 means a train that never overran its allowance has lost nothing: allowances 3,
    // 1, -2, -1 give 2 lost minutes.
    int lowest = 0;
    for (size_t i = 0; i < n; ++i) {
        const RunMinute& m = run.minutes[i];
        f.points.push_back(graphPoint(plan, m, run.eastbound(), run.speedClass));
        if (f.entered < 0 && !onEntryTrack(m)) f.entered = static_cast<int>(i);
        if (m.state == RunState::HeldOutside) ++f.heldMinutes;
        // The last minute has no successor to judge it by, so it is not counted.
        if (i + 1 < n && waitedThrough(m, run.minutes[i + 1])) ++f.waitMinutes;
        lowest = std::min<int>(lowest, m.allowance);
    }
    f.lostMinutes = -lowest;
    f.outsideAtEnd = !run.left && n > 0 && onEntryTrack(run.minutes.back());
    return f;
}

std::vector<RunFacts> factsOf(const LinePlan& plan, const ShiftHistory& h) {
    std::vector<RunFacts> facts;
    facts.reserve(h.runs().size());
    for (const TrainRun& run : h.runs())
        facts.push_back(factsOf(plan, run));
    return facts;
}

int shownMinute(const ShiftHistory& h, int minute) {
    // A shift that began after its end keeps its minutes as they are.
    return minute > h.shiftEnd() && h.startMinute() <= h.shiftEnd() ? h.shiftEnd() : minute;
}

std::string trimmedReason(std::string_view reason) {
    std::string out;
    out.reserve(reason.size());
    for (const char c : reason) {
        // Drops leading blanks and shortens inner runs to one, so at most one blank is left at the
        // end to remove.
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

PointTotals pointTotals(const ShiftHistory& h) {
    PointTotals t;
    // Both totals are magnitudes: changes of -3, +2 and -1 give 4 lost and 2 gained.
    for (const ScoreChange& c : h.scoreChanges())
        (c.points < 0 ? t.lost : t.gained) += std::abs(c.points);
    return t;
}

}  // namespace quillory::report_page
