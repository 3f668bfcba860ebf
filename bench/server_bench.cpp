// The board's verification: a whole shift's record read and replayed with every check, on
// one core, as the server does for every record it is sent (goal: at least 50 a second).
#include <benchmark/benchmark.h>

#include <chrono>

#include "server/shift_records.h"
#include "server/verify.h"

using namespace quillory;

namespace {

const std::string& genuineRecord() {
    static const std::string record = testing::makeShiftRecord(1965, "2026-12-25", "bench");
    return record;
}

void BM_ServerVerifyRecord(benchmark::State& state) {
    const std::string& text = genuineRecord();
    for (auto _ : state) {
        Record record;
        RecordError error;
        if (!parseRecord(text, record, error)) state.SkipWithError("the record does not read");
        server::ShiftFacts facts;
        const std::string reason = server::replayAndCheck(
            record, facts, std::chrono::steady_clock::now() + std::chrono::minutes(1));
        if (!reason.empty()) state.SkipWithError(reason.c_str());
        benchmark::DoNotOptimize(facts.score);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ServerVerifyRecord)->Unit(benchmark::kMillisecond);

void BM_ServerReadRecord(benchmark::State& state) {
    const std::string& text = genuineRecord();
    for (auto _ : state) {
        Record record;
        RecordError error;
        benchmark::DoNotOptimize(parseRecord(text, record, error));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ServerReadRecord)->Unit(benchmark::kMillisecond);

}  // namespace
