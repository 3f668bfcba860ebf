#pragma once
// Records of whole shifts made in process, for the server's tests and benchmarks: the game
// on the headless platform played as the daily shift of a day, its record written as the
// terminal's would be (format version 2, naming the day and the ticket), dispatched by the
// autopilot or by a few scripted keys.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "autopilot/autopilot_platform.h"
#include "core/main_loop.h"
#include "platform/headless_platform.h"
#include "replay/daily_shift.h"
#include "replay/record_writer.h"
#include "replay/recording.h"

namespace quillory::testing {

struct ShiftScript {
    bool autopilot = true;           // the autopilot types the moves
    bool noteAutopilot = false;      // and the record says so (as --autopilot records do)
    int quitAtMs = -1;               // Q at the command prompt from this virtual time on
    std::vector<int64_t> hintsAtMs;  // ? at the command prompt
    bool saveAtQuit = false;         // answer yes to the save offer after Q
    // false: a normal shift (its start-up questions answered no) whose record has the daily
    // header pasted in, as a forger would make one.
    bool playedAsDaily = true;
};

// The disk of a fresh directory: nothing to read, writes taken.
class EmptyDisk : public Files {
  public:
    ReadStatus read(const std::string&, size_t, std::string& contents) override {
        contents.clear();
        return ReadStatus::Missing;
    }
    bool replace(const std::string&, const std::string&) override { return true; }
    AppendStatus append(const std::string&, const std::string&) override {
        return AppendStatus::NotOpened;
    }
};

// A disk in memory that keeps what is written, for a daily shift saved and continued.
class MemoryDisk : public Files {
  public:
    ReadStatus read(const std::string& name, size_t, std::string& contents) override {
        const auto it = files.find(name);
        contents = it == files.end() ? std::string() : it->second;
        return it == files.end() ? ReadStatus::Missing : ReadStatus::Ok;
    }
    bool replace(const std::string& name, const std::string& contents) override {
        files[name] = contents;
        return true;
    }
    AppendStatus append(const std::string& name, const std::string& text) override {
        files[name] += text;
        return AppendStatus::Done;
    }
    std::map<std::string, std::string> files;
};

// The record of the daily shift of `day` (YYYY-MM-DD) on `seed`, with the ticket (empty:
// "ticket -"), as `quillory --daily` makes it: no questions at its start. `disk` (nothing
// on it when null) holds the daily shift's saved game, which the shift continues.
inline std::string makeShiftRecord(uint64_t seed, const std::string& day, const std::string& ticket,
                                   const ShiftScript& script = {}, Files* disk = nullptr) {
    HeadlessPlatform keyboard;
    keyboard.setKeepScreens(false);
    keyboard.setMouse(false);
    if (script.playedAsDaily) {
        keyboard.key(' ', 2);  // the traffic report
    } else {
        keyboard.key('n', 1);  // no saved game
        keyboard.key(' ', 2);  // the traffic report
        keyboard.key('n', 3);  // no Dispatcher's List
    }
    for (int64_t at : script.hintsAtMs)
        keyboard.key('?', at);
    if (script.quitAtMs >= 0) {
        keyboard.key('Q', script.quitAtMs);
        keyboard.key(script.saveAtQuit ? 'y' : 'n', script.quitAtMs + 1);  // the save offer
    }
    // At a prompt with nothing typed ahead: Q to finish, n to any question, a second later.
    keyboard.onWait = [&keyboard](const Screen& screen, int ms, bool input) {
        if (!input || ms >= 0 || keyboard.keysLeft() > 0) return;
        const std::string message = screen.rowText(24);
        const char key = message.find("Q to finish") != std::string::npos ? 'q'
                         : message.rfind("Move ", 0) == 0                 ? '\r'
                                                                          : 'n';
        keyboard.key(key, keyboard.nowMs() + 1000);
    };

    std::unique_ptr<autopilot::AutopilotPlatform> pilot;
    if (script.autopilot) pilot = std::make_unique<autopilot::AutopilotPlatform>(keyboard);
    Platform& typing = pilot ? static_cast<Platform&>(*pilot) : keyboard;

    char path[] = "/tmp/quillory-server-record-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) std::abort();
    std::string text;
    {
        RecordWriter writer(fd, path);
        RecordHeader header;
        header.program = "test";
        header.started = "2026-12-25 09:00";
        header.seed = seed;
        markDaily(header, day, ticket);
        RecordingPlatform recording(typing, writer, header);
        EmptyDisk empty;
        RecordingFiles files(disk ? *disk : empty, writer, recording);
        Random random;
        auto game = std::make_unique<Game>(recording, random, files);
        if (script.playedAsDaily) makeDailyShift(*game, day);
        game->observers.push_back(&recording);
        if (pilot) {
            pilot->watch(game->railway);
            if (script.noteAutopilot) {
                RecordingPlatform* r = &recording;
                Game* g = game.get();
                pilot->onTakeOver = [r, g] { r->noteDispatcher(true, g->railway.timeNow); };
            }
        }
        runGame(*game, seed);
        recording.finish();
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    ::unlink(path);
    return text;
}

// The record with its ticket line changed: the ticket is no part of the railway's hashes.
inline std::string withTicket(std::string record, const std::string& ticket) {
    const size_t at = record.find("\nticket ");
    if (at == std::string::npos) std::abort();
    const size_t end = record.find('\n', at + 1);
    return record.replace(at + 8, end - at - 8, ticket);
}

}  // namespace quillory::testing
