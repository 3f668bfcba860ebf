// What the shift report costs: keeping the history through a whole busy shift (against the
// same shift without it), writing the page of that shift, and what the coach ("Where the
// points went") adds to the report of a record.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include <climits>

#include "app/coach.h"
#include "history/shift_history.h"
#include "report/busy_shift.h"
#include "report/coach_shift.h"
#include "report/shift_report.h"

namespace quillory::bench {
namespace {

constexpr uint64_t seed = 1965;

void shift(benchmark::State& state, bool keepHistory) {
    size_t runs = 0;
    for (auto _ : state) {
        DispatcherPlatform platform;
        testing::BusyShift played;
        ShiftHistory history;
        testing::playBusyShift(platform, seed, keepHistory ? &history : nullptr, played);
        runs = history.runs().size();
        benchmark::DoNotOptimize(runs);
    }
    state.counters["runs"] = static_cast<double>(runs);
}
void BM_ReportShiftWithoutHistory(benchmark::State& state) { shift(state, false); }
void BM_ReportShiftWithHistory(benchmark::State& state) { shift(state, true); }
BENCHMARK(BM_ReportShiftWithoutHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportShiftWithHistory)->Unit(benchmark::kMillisecond);

// The history alone, fed from the states of that shift as they stood after every minute
// tick (kept beforehand), with its score changes: what keeping it adds to a shift.
void BM_ReportHistoryAlone(benchmark::State& state) {
    DispatcherPlatform platform;
    testing::BusyShift played;
    ShiftHistory recorded;
    testing::playBusyShift(platform, seed, &recorded, played);
    std::vector<Railway> minutes;
    {
        DispatcherPlatform again;
        testing::BusyShift replayed;
        testing::playBusyShift(again, seed, nullptr, replayed, &minutes);
    }
    size_t runs = 0;
    for (auto _ : state) {
        ShiftHistory history;
        history.start(minutes.front());
        size_t change = 0;
        const auto& changes = recorded.scoreChanges();
        for (size_t m = 1; m < minutes.size(); ++m) {
            for (; change < changes.size() && changes[change].minute < minutes[m].timeNow; ++change)
                history.scoreChange(changes[change].minute, changes[change].points,
                                    changes[change].reason, changes[change].train);
            history.endOfMinute(minutes[m]);
        }
        history.finish(minutes.back(), ShiftEnd::RunToEnd);
        runs = history.runs().size();
        benchmark::DoNotOptimize(runs);
    }
    state.counters["runs"] = static_cast<double>(runs);
    state.counters["minutes"] = static_cast<double>(minutes.size());
}
BENCHMARK(BM_ReportHistoryAlone)->Unit(benchmark::kMillisecond);

void BM_ReportWritePage(benchmark::State& state) {
    DispatcherPlatform platform;
    testing::BusyShift played;
    ShiftHistory history;
    testing::playBusyShift(platform, seed, &history, played);
    const ReportHeading heading = testing::headingOf(played, history, seed);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string page = renderShiftReport(history, heading);
        bytes = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["runs"] = static_cast<double>(history.runs().size());
}
BENCHMARK(BM_ReportWritePage)->Unit(benchmark::kMillisecond);

// The coach on the record of a shift: nobody at the keyboard until `handOver` (INT_MAX: the
// whole shift), the autopilot after it. The worst of the 200 fixed seeds for the coach is a
// shift that nobody dispatched (docs/performance.md).
void coach(benchmark::State& state, uint64_t coachSeed, int handOver) {
    testing::RecordedShift shift;
    testing::recordShift(coachSeed, handOver, shift);
    size_t found = 0;
    for (auto _ : state) {
        const std::vector<CoachNote> notes = coachShift(shift.record, shift.history);
        found = static_cast<size_t>(
            std::count_if(notes.begin(), notes.end(), [](const CoachNote& n) { return n.found; }));
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}
void BM_ReportCoachWorstSeed(benchmark::State& state) { coach(state, 99, INT_MAX); }
void BM_ReportCoachTwoIdleHours(benchmark::State& state) { coach(state, seed, 120); }
BENCHMARK(BM_ReportCoachWorstSeed)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportCoachTwoIdleHours)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace quillory::bench
