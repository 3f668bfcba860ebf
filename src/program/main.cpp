#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/learn.h"
#include "app/session.h"
#include "app/watched_replay.h"
#include "autopilot/autopilot_platform.h"
#include "board/daily.h"
#include "core/game.h"
#include "display/primitives.h"
#include "model/random.h"
#include "platform/headless_platform.h"
#include "replay/record_writer.h"
#include "replay/recording.h"
#include "replay/replay.h"
#include "terminal/terminal_platform.h"
#include "ui/file_names.h"
#include "ui/messages.h"

using namespace quillory;

namespace {

// Who dispatched, for the summary and the record: the autopilot from the start, and the
// player from the minute it handed the shift over.
struct Dispatchers {
    std::vector<RecordCursor::DispatcherNote> notes;
    RecordingPlatform* recording = nullptr;

    void note(bool autopilot, int minute) {
        notes.push_back({autopilot, minute});
        if (recording) recording->noteDispatcher(autopilot, minute);
    }
};

// With --autopilot, the autopilot stands between the game and the keyboard (the record is
// made in front of it, so that it replays without the autopilot).
std::unique_ptr<autopilot::AutopilotPlatform> autopilotFor(const CommandLine& command,
                                                           Platform& keyboard, Game*& game,
                                                           Dispatchers& dispatchers) {
    if (!command.autopilot) return nullptr;
    auto pilot = std::make_unique<autopilot::AutopilotPlatform>(keyboard);
    pilot->onTakeOver = [&game, &dispatchers] {
        if (game != nullptr) dispatchers.note(true, game->railway.timeNow);
    };
    pilot->onHandOver = [&game, &dispatchers] {
        if (game != nullptr) dispatchers.note(false, game->railway.timeNow);
    };
    return pilot;
}

// --record FILE names a place a record may not go: said on standard error.
bool recordTargetRefused(const CommandLine& command) {
    if (!command.recordFile) return false;
    std::string why;
    if (recordTargetAcceptable(*command.recordFile, why)) return false;
    std::cerr << complaint(why);
    return true;
}

// The record's seams, in front of the keyboard and the disk when there is a record.
struct RecordSeams {
    std::unique_ptr<RecordingPlatform> platform;
    std::unique_ptr<RecordingFiles> files;

    RecordSeams(RecordWriter* writer, Platform& keyboard, Files& disk, uint64_t seed,
                std::time_t started, Dispatchers& dispatchers, const DailyShift* daily = nullptr) {
        if (!writer) return;
        RecordHeader header;
        header.program = QUILLORY_VERSION;
        header.started = startedText(started);
        header.seed = seed;
        if (daily) header = dailyHeader(*daily, header);
        platform = std::make_unique<RecordingPlatform>(keyboard, *writer, header);
        files = std::make_unique<RecordingFiles>(disk, *writer, *platform);
        dispatchers.recording = platform.get();
    }
};

// --autopilot --check: the keyboard of a whole shift dispatched headless at full speed.
std::unique_ptr<HeadlessPlatform> headlessKeyboard() {
    auto keyboard = std::make_unique<HeadlessPlatform>();
    autopilot::prepareHeadlessKeyboard(*keyboard);
    return keyboard;
}

// A shift played as it happens, the one way the program runs a live game: in the terminal,
// or with --autopilot --check headless, where no file is written but the record asked for
// with --record. A record (in shifts/ unless the command line says otherwise) has its report
// beside it. With a daily shift, the day's shift, sent to the board at its end.
int playLive(const CommandLine& command, const std::string& program,
             const DailyShift* daily = nullptr) {
    if (recordTargetRefused(command)) return 2;
    const bool headless = command.autopilot && command.check;
    const std::time_t started = std::time(nullptr);
    std::unique_ptr<Platform> keyboard;
    TerminalPlatform* terminal = nullptr;
    std::unique_ptr<RecordWriter> writer;
    try {
        uint64_t seed = 0;
        if (headless) {
            keyboard = headlessKeyboard();
            seed = command.seed ? *command.seed : static_cast<uint64_t>(started) * 2654435761U;
        } else {
            auto opened = std::make_unique<TerminalPlatform>();
            terminal = opened.get();
            keyboard = std::move(opened);
            seed = daily           ? daily->seed
                   : command.learn ? learn::learnSeed
                   : command.seed  ? *command.seed
                                   : terminal->clockSeed();
        }
        // The game can start: only now is a record made, or FILE replaced.
        if (command.recordFile)
            writer = openNamedRecord(*command.recordFile);
        else if (!command.noRecord && !headless)
            writer = openShiftRecord(started);

        DiskFiles disk;
        Game* pilotGame = nullptr;
        Dispatchers dispatchers;
        auto pilot = autopilotFor(command, *keyboard, pilotGame, dispatchers);
        // With --learn, the guide stands between the game and the keyboard, where the
        // autopilot would: the record is made in front of it and replays without it.
        std::unique_ptr<learn::Guide> guide;
        if (command.learn) guide = std::make_unique<learn::Guide>(*keyboard);
        Platform& keys = pilot   ? static_cast<Platform&>(*pilot)
                         : guide ? static_cast<Platform&>(*guide)
                                 : *keyboard;
        RecordSeams seams(writer.get(), keys, disk, seed, started, dispatchers, daily);
        auto& recording = seams.platform;
        Platform& platform = recording ? static_cast<Platform&>(*recording) : keys;
        LastReadFiles files(seams.files ? static_cast<Files&>(*seams.files) : disk);
        Random random;
        auto game = std::make_unique<Game>(platform, random, files);
        if (recording) game->observers.push_back(recording.get());
        if (pilot) {
            pilotGame = game.get();
            pilot->watch(game->railway);
        }
        if (guide) {
            guide->watch(*game);
            game->observers.push_back(guide.get());
        }

        ShiftOutcome outcome;
        outcome.playedAt = startedText(started);
        if (daily) makeDaily(*daily, *game, outcome);
        // The report sits beside the record: a shift with no record has none.
        std::unique_ptr<ShiftHistory> history;
        if (writer) history = std::make_unique<ShiftHistory>();
        playShift(*game, seed, files, outcome, history.get());
        if (recording) recording->finish();
        if (terminal) terminal->shutdown();
        if (!writer)
            outcome.record = headless ? "Record: none" : "Record: none (--no-record)";
        else
            outcome.record = writtenRecordLine(*writer, program);
        // Before the page, which names the dispatcher; as its record tells it, so that a
        // replay of the record says the same.
        outcome.dispatcher = pilot ? dispatcherLine(dispatchers.notes) : personDispatched;
        if (writer && !writer->name().empty())
            outcome.report = writeShiftReport(
                reportNameFor(writer->name()),
                shiftReportPage(*history, outcome, coachRecordFile(writer->name(), *history)),
                writer->name());
        else if (writer)
            outcome.report = "Report: not written (" + writer->failure() + ")";
        const std::string savedGame = diskName(game->names.savedGameName);
        if (files.replaced(savedGame)) outcome.saved = "Saved: " + savedGame;
        if (daily) outcome.board = finishDailyShift(*daily, *game, outcome, writer.get());
        std::cout << summaryText(outcome) << std::flush;
        return 0;
    } catch (const std::exception& error) {
        if (writer) writer->flush();
        if (terminal) terminal->shutdown();
        std::cerr << complaint(error.what());
        return 1;
    }
}

// A record played in the terminal at the recorded pace. Nothing is written.
int replay(const std::string& fileName) {
    Record record;
    std::string error;
    if (!loadRecord(fileName, record, error)) {
        std::cerr << complaint(error);
        return 1;
    }
    std::unique_ptr<TerminalPlatform> terminal;
    try {
        terminal = std::make_unique<TerminalPlatform>();
        WatchedPace pace(*terminal);
        const WatchedReplay watched = watchReplay(record, fileName, pace);
        if (!watched.stopped) showRecordEnd(*terminal, watched.last);
        terminal->shutdown();
        std::cout << summaryText(watched.outcome) << std::flush;
        return 0;
    } catch (const std::exception& failure) {
        if (terminal) terminal->shutdown();
        std::cerr << complaint(failure.what());
        return 1;
    }
}

}  // namespace

namespace {

// What the command line asks for, with the program's exit status.
int run(const CommandLine& command, const std::string& program) {
    switch (command.action) {
    case CommandLine::Action::Help:
        std::cout << usageText();
        return 0;
    case CommandLine::Action::Version:
        std::cout << programVersionLine();
        return 0;
    case CommandLine::Action::Misuse:
        std::cerr << complaint(command.error) << usageText();
        return 2;
    case CommandLine::Action::Play:
        break;
    }
    try {
        if (command.reportFile)
            return reportRecord(*command.reportFile, command.reportOutput, std::cout, std::cerr);
        if (command.replayFile && command.check)
            return checkRecord(*command.replayFile, std::cout, std::cerr);
        if (command.replayFile) return replay(*command.replayFile);
        if (command.submitFile)
            return submitRecordFile(command, DailySetting::ofProcess(), std::cout, std::cerr);
        if (command.daily) {
            // Before the ticket is asked for: a refused --record leaves it unused.
            if (recordTargetRefused(command)) return 2;
            DailyShift daily;
            const int refused =
                prepareDailyShift(command, DailySetting::ofProcess(), std::time(nullptr), std::cin,
                                  std::cout, std::cerr, daily);
            if (refused != 0) return refused;
            return playLive(command, program, &daily);
        }
        return playLive(command, program);
    } catch (...) {
        std::cerr << "quillory: unexpected error\n";
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The program as it was started, for the summary's hint how to replay the record.
    const std::string program = argc > 0 && argv[0][0] != '\0' ? argv[0] : "quillory";
    const CommandLine command = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    const int status = run(command, program);
    // What standard output would not take is a failure, said once. (A write that failed
    // already left its reason.)
    if (!std::cout.fail()) errno = 0;
    if (status != 1 && !(std::cout << std::flush)) {
        const int error = errno;
        std::cerr << complaint(std::string("cannot write to standard output") +
                               (error != 0 ? std::string(" (") + std::strerror(error) + ")" : ""));
        return 1;
    }
    return status;
}
