#include "app/session.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <system_error>

#include "core/main_loop.h"
#include "core/rating.h"
#include "display/primitives.h"
#include "display/status_line.h"
#include "platform/safe_file.h"
#include "records/saved_game.h"
#include "replay/daily_shift.h"
#include "replay/replay.h"
#include "report/shift_report.h"

namespace quillory {

namespace {

// "Points lost:   12" as "Points lost: 12".
std::string collapseSpaces(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// Whether the saved game read at the start is the one the game is playing: laid over the
// state once more, it changes nothing.
bool continuedFromSavedGame(const Game& game, const LastReadFiles& files) {
    if (!files.name()) return false;
    const SavedGame playing = savedGameOf(game);
    SavedGame probe = playing;
    return readSavedGame(std::string_view(files.text()), probe, true) == SavedGameStatus::Ok &&
           probe == playing;
}

}  // namespace

ReadStatus LastReadFiles::read(const std::string& name, size_t maxBytes, std::string& contents) {
    const ReadStatus status = inner_.read(name, maxBytes, contents);
    if (status == ReadStatus::Ok) {
        name_ = name;
        text_ = contents;
    }
    return status;
}

int clockAtEnd(const Railway& s) {
    // The clock goes one past the end of the shift to end it.
    return s.timeNow > s.shiftEnd ? s.shiftEnd : s.timeNow;
}

void finishOutcome(const Game& game, ShiftOutcome& outcome) {
    const Railway& s = game.railway;
    outcome.to = clockAtEnd(s);
    outcome.result =
        shiftIsRated(s) ? ratingLine(s.score) : "Not rated: quit at " + clockText(s.timeNow);
    // The points as the status line shows them: at the end of a rated shift they are the
    // points before the score was made the rating's.
    const std::string shown = collapseSpaces(game.screen.text(61, 3, 20));
    outcome.points = shown.rfind("Points ", 0) == 0 ? shown : collapseSpaces(pointsText(s));
}

void finishHistory(const Game& game, ShiftHistory& history) {
    const Railway& s = game.railway;
    if (!history.finished())
        history.finish(s, s.timeNow < s.shiftEnd ? ShiftEnd::Quit : ShiftEnd::RunToEnd);
}

void playShift(Game& game, uint64_t seed, const LastReadFiles& files, ShiftOutcome& outcome,
               ShiftHistory* history) {
    outcome.seed = seed;
    outcome.from = game.railway.timeNow;
    outcome.to = game.railway.timeNow;
    startUp(game, seed);
    outcome.from = game.railway.timeNow;
    if (continuedFromSavedGame(game, files)) outcome.continuedFrom = *files.name();
    if (history != nullptr) {
        history->start(game.railway);
        game.observers.push_back(history);
    }
    runShift(game);
    // Before the rating, whose charges for the trains still on the line reach it too.
    if (history != nullptr) finishHistory(game, *history);
    endShift(game);
    finishOutcome(game, outcome);
}

std::string reportNameFor(const std::string& recordName) {
    const std::string suffix = ".rec";
    if (recordName.size() > suffix.size() &&
        recordName.compare(recordName.size() - suffix.size(), suffix.size(), suffix) == 0)
        return recordName.substr(0, recordName.size() - suffix.size()) + ".html";
    return recordName + ".html";
}

std::string shiftReportPage(const ShiftHistory& history, const ShiftOutcome& outcome) {
    ReportHeading heading;
    heading.seed = outcome.seed;
    heading.continuedFrom = outcome.continuedFrom;
    heading.playedAt = outcome.playedAt;
    heading.outcome = outcome.result;
    heading.points = outcome.points;
    return renderShiftReport(history, heading);
}

std::string writeShiftReport(const std::string& fileName, const std::string& page) {
    if (!writeFileSafely(fileName, page))
        return "Report: not written (cannot write " + fileName + ")";
    return "Report: " + fileName;
}

std::string shellWord(const std::string& text) {
    bool plain = !text.empty();
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '-' || c == '/' || c == '+' || c == ','))
            plain = false;
    if (plain) return text;
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string dispatcherLine(const std::vector<RecordCursor::DispatcherNote>& notes) {
    if (notes.empty() || !notes.front().autopilot) return {};
    for (const RecordCursor::DispatcherNote& note : notes)
        if (!note.autopilot)
            return "Dispatcher: autopilot until " + clockText(note.minute) + ", then you";
    return "Dispatcher: autopilot";
}

std::string recordLine(const std::string& fileName) {
    return "Record: " + fileName + " (replay: quillory --replay " + shellWord(fileName) + ")";
}

std::string summaryText(const ShiftOutcome& o) {
    std::string text =
        "Shift " + std::to_string(o.seed) + ", " + clockText(o.from) + " to " + clockText(o.to);
    if (!o.continuedFrom.empty()) text += ", continued from " + o.continuedFrom;
    if (!o.daily.empty()) text += " (daily shift of " + o.daily + ")";
    text += "\n" + o.result + "\n" + o.points + "\n" + o.record + "\n";
    if (!o.report.empty()) text += o.report + "\n";
    if (!o.dispatcher.empty()) text += o.dispatcher + "\n";
    if (!o.board.empty()) text += o.board + "\n";
    return text;
}

void prepareReplay(const RecordHeader& header, Game& game, ShiftOutcome& outcome) {
    prepareGameFor(header, game);
    if (header.version != dailyRecordFormatVersion) return;
    outcome.daily = header.daily;
    outcome.board = header.ticket.empty() ? "Ticket: none (a local shift of the day, unranked)"
                                          : "Ticket: " + header.ticket;
}

bool loadRecord(const std::string& fileName, Record& record, std::string& error) {
    std::string text;
    switch (readFileSafely(fileName, largestRecord, text)) {
    case ReadStatus::Ok:
        break;
    case ReadStatus::Missing:
        error = fileName + ": cannot open the record";
        return false;
    case ReadStatus::NotRegular:
        error = fileName + ": not a regular file";
        return false;
    case ReadStatus::TooLarge:
        error = fileName + ": larger than 16 MB, which no record is";
        return false;
    case ReadStatus::Failed:
        error = fileName + ": the record cannot be read";
        return false;
    }
    RecordError wrong;
    if (!parseRecord(text, record, wrong)) {
        error = describe(fileName, wrong);
        return false;
    }
    return true;
}

namespace {

// Loads the record and plays it headless to its end (or to where it stops), as the game
// played it, with the history watching when one is given. False, with the reason on `err`,
// for a record that cannot be read or does not fit the game.
bool playRecordHeadless(const std::string& fileName, ShiftOutcome& outcome, ShiftHistory* history,
                        std::ostream& err) {
    Record record;
    std::string error;
    if (!loadRecord(fileName, record, error)) {
        err << "quillory: " << error << "\n";
        return false;
    }
    RecordCursor cursor(record, fileName);
    ReplayPlatform platform(cursor);
    ReplayFiles replayFiles(cursor);
    LastReadFiles files(replayFiles);
    Random random;
    auto game = std::make_unique<Game>(platform, random, files);
    game->observers.push_back(&platform);
    outcome.playedAt = record.header.started;
    prepareReplay(record.header, *game, outcome);
    try {
        playShift(*game, record.header.seed, files, outcome, history);
        cursor.expectEnd();
    } catch (const RecordEnded&) {
        if (history != nullptr) finishHistory(*game, *history);
        finishOutcome(*game, outcome);
        outcome.result = "The record ends at " + clockText(clockAtEnd(game->railway));
    } catch (const ReplayError& wrong) {
        err << "quillory: " << wrong.what() << "\n";
        return false;
    }
    outcome.dispatcher = dispatcherLine(cursor.dispatchers());
    return true;
}

}  // namespace

int reportRecord(const std::string& recordName, const std::optional<std::string>& output,
                 std::ostream& out, std::ostream& err) {
    ShiftHistory history;
    ShiftOutcome outcome;
    if (!playRecordHeadless(recordName, outcome, &history, err)) return 1;
    const std::string page = shiftReportPage(history, outcome);
    if (output && *output == "-") {
        out << page << std::flush;
        return out ? 0 : 1;
    }
    const std::string target = output ? *output : reportNameFor(recordName);
    // The page would take the record's place, and the shift could never be seen again.
    std::error_code same;
    if (std::filesystem::equivalent(target, recordName, same)) {
        err << "quillory: " << target
            << ": that is the record itself; the report is not "
               "written\n";
        return 1;
    }
    const std::string line = writeShiftReport(target, page);
    if (line.rfind("Report: not written", 0) == 0) {
        err << "quillory: " << line << "\n";
        return 1;
    }
    out << line << "\n";
    return 0;
}

int checkRecord(const std::string& fileName, std::ostream& out, std::ostream& err) {
    ShiftOutcome outcome;
    outcome.record = "Record: " + fileName + " (checked)";
    if (!playRecordHeadless(fileName, outcome, nullptr, err)) return 1;
    out << summaryText(outcome);
    return 0;
}

}  // namespace quillory
