#include <cstdio>
#include <ctime>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/daily.h"
#include "app/session.h"
#include "autopilot/autopilot_platform.h"
#include "core/game.h"
#include "display/primitives.h"
#include "model/random.h"
#include "platform/headless_platform.h"
#include "platform/terminal_platform.h"
#include "replay/record_writer.h"
#include "replay/recording.h"
#include "replay/replay.h"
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
    std::cerr << "quillory: " << why << "\n";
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

// The summary's line of the record.
std::string recordSummary(const RecordWriter* writer, const char* withoutOne) {
    if (!writer) return withoutOne;
    if (!writer->failure().empty()) return "Record: not written (" + writer->failure() + ")";
    return recordLine(writer->name());
}

// --autopilot --check: the whole shift dispatched headless at full speed, the start-up
// answered as a player would (no saved game, no Dispatcher's List, whose draws would change
// the shift); no file is written but the record asked for with --record.
int autopilotCheck(const CommandLine& command) {
    if (recordTargetRefused(command)) return 2;
    const std::time_t started = std::time(nullptr);
    HeadlessPlatform keyboard;
    keyboard.setKeepScreens(false);
    keyboard.setMouse(false);
    keyboard.key('n', 1);                 // no saved game
    keyboard.key(' ', 2);                 // the traffic report
    keyboard.key('n', 3);                 // no Dispatcher's List
    keyboard.key('q', int64_t{1} << 50);  // the finish, long after the shift
    const uint64_t seed =
        command.seed ? *command.seed : static_cast<uint64_t>(started) * 2654435761U;
    Game* game = nullptr;
    Dispatchers dispatchers;
    auto pilot = autopilotFor(command, keyboard, game, dispatchers);
    std::unique_ptr<RecordWriter> writer;
    if (command.recordFile) writer = openNamedRecord(*command.recordFile);
    DiskFiles disk;
    RecordSeams seams(writer.get(), *pilot, disk, seed, started, dispatchers);
    auto& recording = seams.platform;
    Platform& platform = recording ? static_cast<Platform&>(*recording) : *pilot;
    LastReadFiles files(seams.files ? static_cast<Files&>(*seams.files) : disk);
    Random random;
    auto owned = std::make_unique<Game>(platform, random, files);
    game = owned.get();
    if (recording) game->observers.push_back(recording.get());
    pilot->watch(game->railway);
    ShiftOutcome outcome;
    outcome.playedAt = startedText(started);
    playShift(*game, seed, files, outcome);
    if (recording) recording->finish();
    outcome.record = recordSummary(writer.get(), "Record: none");
    outcome.dispatcher = dispatcherLine(dispatchers.notes);
    std::cout << summaryText(outcome) << std::flush;
    return 0;
}

// A shift in the terminal, recorded unless the command line says otherwise; with a daily
// shift, the day's shift, sent to the board at its end.
int play(const CommandLine& command, const DailyShift* daily = nullptr) {
    if (recordTargetRefused(command)) return 2;
    const std::time_t started = std::time(nullptr);
    std::unique_ptr<RecordWriter> writer;
    if (command.recordFile)
        writer = openNamedRecord(*command.recordFile);
    else if (!command.noRecord)
        writer = openShiftRecord(started);

    std::unique_ptr<TerminalPlatform> terminal;
    try {
        terminal = std::make_unique<TerminalPlatform>();
        const uint64_t seed = daily          ? daily->seed
                              : command.seed ? *command.seed
                                             : terminal->clockSeed();
        DiskFiles disk;
        Game* pilotGame = nullptr;
        Dispatchers dispatchers;
        auto pilot = autopilotFor(command, *terminal, pilotGame, dispatchers);
        Platform& keyboard = pilot ? static_cast<Platform&>(*pilot) : *terminal;
        RecordSeams seams(writer.get(), keyboard, disk, seed, started, dispatchers, daily);
        auto& recording = seams.platform;
        Platform& platform = recording ? static_cast<Platform&>(*recording) : keyboard;
        LastReadFiles files(seams.files ? static_cast<Files&>(*seams.files) : disk);
        Random random;
        auto game = std::make_unique<Game>(platform, random, files);
        if (recording) game->observers.push_back(recording.get());
        if (pilot) {
            pilotGame = game.get();
            pilot->watch(game->railway);
        }

        ShiftOutcome outcome;
        outcome.playedAt = startedText(started);
        if (daily) makeDaily(*daily, *game, outcome);
        // The report sits beside the record: a shift with no record has none.
        std::unique_ptr<ShiftHistory> history;
        if (writer) history = std::make_unique<ShiftHistory>();
        playShift(*game, seed, files, outcome, history.get());
        if (recording) recording->finish();
        terminal->shutdown();
        outcome.record = recordSummary(writer.get(), "Record: none (--no-record)");
        if (writer && !writer->name().empty())
            outcome.report =
                writeShiftReport(reportNameFor(writer->name()), shiftReportPage(*history, outcome));
        else if (writer)
            outcome.report = "Report: not written (" + writer->failure() + ")";
        if (pilot) outcome.dispatcher = dispatcherLine(dispatchers.notes);
        if (daily) outcome.board = finishDailyShift(*daily, *game, outcome, writer.get());
        std::cout << summaryText(outcome) << std::flush;
        return 0;
    } catch (const std::exception& error) {
        if (writer) writer->flush();
        if (terminal) terminal->shutdown();
        std::cerr << "quillory: " << error.what() << "\n";
        return 1;
    }
}

// Says so on the message line of the last screen and waits for a key or a click.
void showRecordEnd(TerminalPlatform& terminal, const Screen& last) {
    Screen screen = last;
    screen.setTextColour(7);
    screen.setBackground(0);
    screen.gotoXY(1, messageRow);
    screen.clearToEndOfLine();
    screen.write("The record ends here");
    screen.setCursorVisible(false);
    terminal.waitForInput(screen, -1);
    while (terminal.keyWaiting())
        terminal.readKey(screen);
    terminal.takeClick();
}

// A record played in the terminal at the recorded pace. Nothing is written.
int replay(const std::string& fileName) {
    Record record;
    std::string error;
    if (!loadRecord(fileName, record, error)) {
        std::cerr << "quillory: " << error << "\n";
        return 1;
    }
    std::unique_ptr<TerminalPlatform> terminal;
    try {
        terminal = std::make_unique<TerminalPlatform>();
        WatchedPace pace(*terminal);
        RecordCursor cursor(record, fileName);
        ReplayPlatform platform(cursor, &pace);
        ReplayFiles replayFiles(cursor);
        LastReadFiles files(replayFiles);
        Random random;
        auto game = std::make_unique<Game>(platform, random, files);
        game->observers.push_back(&platform);
        ShiftOutcome outcome;
        outcome.record = "Record: " + fileName + " (replayed)";
        prepareReplay(record.header, *game, outcome);
        bool stopped = false;
        try {
            playShift(*game, record.header.seed, files, outcome);
            cursor.expectEnd();
        } catch (const RecordEnded&) {
            finishOutcome(*game, outcome);
            outcome.result = "The record ends at " + clockText(clockAtEnd(game->railway));
        } catch (const ReplayStopped&) {
            finishOutcome(*game, outcome);
            outcome.result = "Replay stopped at " + clockText(clockAtEnd(game->railway));
            stopped = true;
        }
        outcome.dispatcher = dispatcherLine(cursor.dispatchers());
        if (!stopped) showRecordEnd(*terminal, game->screen);
        terminal->shutdown();
        std::cout << summaryText(outcome) << std::flush;
        return 0;
    } catch (const std::exception& failure) {
        if (terminal) terminal->shutdown();
        std::cerr << "quillory: " << failure.what() << "\n";
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine command = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (command.action) {
    case CommandLine::Action::Help:
        std::cout << usageText();
        return 0;
    case CommandLine::Action::Version:
        std::cout << versionText();
        return 0;
    case CommandLine::Action::Misuse:
        std::cerr << "quillory: " << command.error << "\n" << usageText();
        return 2;
    case CommandLine::Action::Play:
        break;
    }
    try {
        if (command.reportFile)
            return reportRecord(*command.reportFile, command.reportOutput, std::cout, std::cerr);
        if (command.autopilot && command.check) return autopilotCheck(command);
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
            return play(command, &daily);
        }
        return play(command);
    } catch (...) {
        std::cerr << "quillory: unexpected error\n";
        return 1;
    }
}
