// Whole 12-hour shifts on the headless platform: the real start-up, the real waits on
// the virtual clock, and the finish prompt.
#include <benchmark/benchmark.h>

#include "support/scripted_dispatcher.h"

namespace quillory::bench {
namespace {

constexpr uint64_t seed = 1965;

void setCounters(benchmark::State& state, const ShiftResult& r) {
    state.counters["score"] = r.score;
    state.counters["trainsLeft"] = r.trainsLeft;
}

// Nobody at the keyboard: trains run in, wait, and queue at the edges of the territory.
// The platform keeps no copies of the screens (as the terminal keeps none); the
// second benchmark shows what the copies that tests read cost.
void shiftNoInput(benchmark::State& state, bool keepScreens) {
    ShiftResult result;
    for (auto _ : state) {
        HeadlessPlatform platform;
        platform.setKeepScreens(keepScreens);
        result = runHeadlessShift(platform, seed);
        benchmark::DoNotOptimize(result);
    }
    setCounters(state, result);
}
void BM_ShiftNoInput(benchmark::State& state) { shiftNoInput(state, false); }
void BM_ShiftNoInputKeepingScreens(benchmark::State& state) { shiftNoInput(state, true); }
BENCHMARK(BM_ShiftNoInput)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftNoInputKeepingScreens)->Unit(benchmark::kMillisecond);

// A dispatcher who moves every waiting train on towards its destination.
void BM_ShiftScriptedDispatcher(benchmark::State& state) {
    ShiftResult result;
    int moves = 0;
    for (auto _ : state) {
        DispatcherPlatform platform;
        platform.setKeepScreens(false);
        result = runHeadlessShift(platform, seed);
        moves = platform.movesTyped();
        benchmark::DoNotOptimize(result);
    }
    setCounters(state, result);
    state.counters["moves"] = moves;
}
BENCHMARK(BM_ShiftScriptedDispatcher)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillory::bench
