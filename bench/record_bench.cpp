// The record of a shift: what writing it costs a whole dispatched shift, what checking it
// costs, and how large it is.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/session.h"
#include "busy_line.h"
#include "core/main_loop.h"
#include "replay/railway_hash.h"
#include "replay/record_writer.h"
#include "replay/recording.h"
#include "support/scripted_dispatcher.h"
#include "support/start_up.h"

namespace quillory::bench {
namespace {

constexpr uint64_t seed = 1965;

// A private directory for the records, removed at the end.
const std::filesystem::path& recordDirectory() {
    static const std::filesystem::path dir = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quillory-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        std::atexit([] {
            std::error_code ec;
            if (!std::getenv("QUILLORY_BENCH_KEEP"))
                std::filesystem::remove_all(recordDirectory(), ec);
        });
        return std::filesystem::path(pattern);
    }();
    return dir;
}

// The dispatched shift of BM_ShiftScriptedDispatcher, recorded to `name` (or not at all).
void dispatchedShift(const std::string* name) {
    DispatcherPlatform dispatcher;
    dispatcher.setKeepScreens(false);
    testing::answerStartUp(dispatcher);
    dispatcher.key('q', int64_t{1} << 40);
    std::unique_ptr<RecordWriter> writer;
    std::unique_ptr<RecordingPlatform> recording;
    std::unique_ptr<RecordingFiles> files;
    DiskFiles disk;
    if (name) {
        writer = openNamedRecord(*name);
        RecordHeader header;
        header.program = "bench";
        header.started = "2026-12-25 01:42";
        header.seed = seed;
        recording = std::make_unique<RecordingPlatform>(dispatcher, *writer, header);
        files = std::make_unique<RecordingFiles>(disk, *writer, *recording);
    }
    Random random;
    Platform& platform = recording ? static_cast<Platform&>(*recording) : dispatcher;
    auto game =
        std::make_unique<Game>(platform, random, files ? static_cast<Files&>(*files) : disk);
    if (recording) game->observers.push_back(recording.get());
    dispatcher.watch(game->railway);
    runGame(*game, seed);
    if (recording) recording->finish();
    benchmark::DoNotOptimize(game->railway.score);
}

std::string busyRecord() {
    static const std::string name = [] {
        std::string n = (recordDirectory() / "busy.rec").string();
        dispatchedShift(&n);
        return n;
    }();
    return name;
}

void BM_DispatchedShiftWithoutRecord(benchmark::State& state) {
    for (auto _ : state)
        dispatchedShift(nullptr);
}
BENCHMARK(BM_DispatchedShiftWithoutRecord)->Unit(benchmark::kMillisecond);

void BM_DispatchedShiftRecorded(benchmark::State& state) {
    const std::string name = (recordDirectory() / "each.rec").string();
    for (auto _ : state)
        dispatchedShift(&name);
    state.counters["recordBytes"] = static_cast<double>(std::filesystem::file_size(name));
}
BENCHMARK(BM_DispatchedShiftRecorded)->Unit(benchmark::kMillisecond);

// --replay FILE --check of the dispatched shift's record: reading, checking and playing it.
void BM_CheckBusyRecord(benchmark::State& state) {
    const std::string name = busyRecord();
    for (auto _ : state) {
        std::ostringstream out, err;
        if (checkRecord(name, out, err) != 0) state.SkipWithError(err.str().c_str());
        benchmark::DoNotOptimize(out.str());
    }
    state.counters["recordBytes"] = static_cast<double>(std::filesystem::file_size(name));
}
BENCHMARK(BM_CheckBusyRecord)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillory::bench

namespace quillory::bench {
namespace {

// The hash written at the end of every minute, of the line at its busiest.
void BM_RailwayHash(benchmark::State& state) {
    const Railway& busy = busiestMinute();
    for (auto _ : state)
        benchmark::DoNotOptimize(railwayHash(busy));
}
BENCHMARK(BM_RailwayHash);

}  // namespace
}  // namespace quillory::bench
