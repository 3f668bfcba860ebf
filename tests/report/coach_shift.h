#pragma once
// The record of a headless shift for the coach's tests and benchmark: nobody at the keyboard
// until a minute, then the autopilot (or nobody all along), recorded as a shift in the
// terminal is, with its history kept as it is played.
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "autopilot/autopilot_platform.h"
#include "core/main_loop.h"
#include "history/shift_history.h"
#include "platform/headless_platform.h"
#include "platform/safe_file.h"
#include "replay/record.h"
#include "replay/record_writer.h"
#include "replay/recording.h"

namespace quillory::testing {

struct RecordedShift {
    Record record;
    std::string text;  // the record as written
    ShiftHistory history;
};

// The files of a shift that finds none and keeps what it writes nowhere.
struct NoFiles : Files {
    ReadStatus read(const std::string&, size_t, std::string& contents) override {
        contents.clear();
        return ReadStatus::Missing;
    }
    bool replace(const std::string&, const std::string&) override { return true; }
    AppendStatus append(const std::string&, const std::string&) override {
        return AppendStatus::NotOpened;
    }
};

// Hands the shift to the autopilot at the end of the minute `from` (0: from the start;
// INT_MAX: never).
struct LateAutopilot : ShiftObserver {
    autopilot::AutopilotPlatform* pilot = nullptr;
    const Railway* railway = nullptr;
    int from = INT_MAX;
    void endOfMinute(const Railway& r) override {
        if (r.timeNow >= from && railway == nullptr) {
            railway = &r;
            pilot->watch(r);
        }
    }
};

// Plays the shift of `seed` headless, nobody at the keyboard until `autopilotFrom`, and
// records it as the game in the terminal would; the history watches it as --report's does.
inline void recordShift(uint64_t seed, int autopilotFrom, RecordedShift& out) {
    HeadlessPlatform keyboard;
    autopilot::prepareHeadlessKeyboard(keyboard);
    autopilot::AutopilotPlatform pilot(keyboard);
    std::string path = (std::filesystem::temp_directory_path() / "quillory-coach-XXXXXX").string();
    const int fd = ::mkstemp(path.data());
    if (fd < 0) std::abort();
    {
        RecordWriter writer(fd, path);
        RecordHeader header;
        header.program = "test";
        header.started = "2026-12-25 20:00";
        header.seed = seed;
        RecordingPlatform recording(pilot, writer, header);
        NoFiles disk;
        RecordingFiles files(disk, writer, recording);
        Random random;
        auto game = std::make_unique<Game>(recording, random, files);
        LateAutopilot late;
        late.pilot = &pilot;
        late.from = autopilotFrom;
        game->observers.push_back(&recording);
        game->observers.push_back(&late);
        game->observers.push_back(&out.history);
        GameStages stages;
        stages.startedUp = [&](Game& g) {
            out.history.start(g.railway);
            late.endOfMinute(g.railway);
        };
        stages.shiftOver = [&](Game& g) {
            out.history.finish(g.railway, g.railway.timeNow < g.railway.shiftEnd
                                              ? ShiftEnd::Quit
                                              : ShiftEnd::RunToEnd);
        };
        runGame(*game, seed, stages);
        recording.finish();
    }
    if (readFileSafely(path, largestRecord, out.text) != ReadStatus::Ok) std::abort();
    std::filesystem::remove(path);
    RecordError error;
    if (!parseRecord(out.text, out.record, error)) std::abort();
}

}  // namespace quillory::testing
