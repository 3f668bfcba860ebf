/*
 * Plays a shift, live or from a record, and turns what happened into the summary text and the
 * report page. Both playShift and playRecordHeadless begin with startOutcome, whose stage
 * callbacks fill in a ShiftOutcome, and a ShiftHistory when there is one, while the game runs;
 * finishOutcome then reads the closing figures from the game. The callbacks keep a reference to
 * the outcome and a bare pointer to the history, so both must outlive the run. The filled outcome
 * goes to summaryText, and with the history to shiftReportPage.
 */
#include "app/session.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <system_error>

#include "app/coach.h"
#include "core/main_loop.h"
#include "core/rating.h"
#include "display/primitives.h"
#include "display/status_line.h"
#include "platform/safe_file.h"
#include "platform/visible_text.h"
#include "records/saved_game.h"
#include "replay/daily_shift.h"
#include "replay/headless_replay.h"
#include "replay/replay.h"
#include "report/shift_report.h"

namespace quillory {

// A failed write leaves the list alone and a repeated one adds nothing, so replaced_ holds
// distinct names in the order of their first success.
bool LastReadFiles::replace(const std::string& name, const std::string& contents) {
    const bool done = inner_.replace(name, contents);
    if (done && !replaced(name)) replaced_.push_back(name);
    return done;
}

bool LastReadFiles::replaced(const std::string& name) const {
    return std::find(replaced_.begin(), replaced_.end(), name) != replaced_.end();
}

ReadStatus LastReadFiles::read(const std::string& name, size_t maxBytes, std::string& contents) {
    const ReadStatus status = inner_.read(name, maxBytes, contents);
    // Only a successful read changes name_ and text_: after a failed one they still describe the
    // last file that was read.
    if (status == ReadStatus::Ok) {
        name_ = name;
        text_ = contents;
    }
    return status;
}

// With shiftEnd at 720, a clock of 721 gives 720, while a shift left at 300 gives 300.
int clockAtEnd(const Railway& railway) {
    // The clock goes one past the end of the shift to end it.
    return railway.timeNow > railway.shiftEnd ? railway.shiftEnd : railway.timeNow;
}

// Reads the game without changing it, so it also serves a shift that stopped early. It overwrites
// the result, so a caller with its own wording, such as "The record ends at", must set that
// afterwards.
void finishOutcome(const Game& game, ShiftOutcome& outcome) {
    const Railway& railway = game.railway;
    outcome.to = clockAtEnd(railway);
    outcome.continuedFrom = game.continuedFrom;
    const ShiftResult end = shiftResult(railway);
    outcome.result = end.result;
    outcome.points = end.points;
}

void finishHistory(const Game& game, ShiftHistory& history) {
    const Railway& railway = game.railway;
    // Two paths lead here, the shiftOver stage and a record cut short, and the first to arrive
    // settles how the history ended. A clock equal to shiftEnd already counts as run to the end.
    if (!history.finished())
        history.finish(railway,
                       railway.timeNow < railway.shiftEnd ? ShiftEnd::Quit : ShiftEnd::RunToEnd);
}

namespace {

// The outcome of a shift about to be played, begun, and the stages that fill it in as it is
// played (and the history, when one is given).
GameStages startOutcome(const Game& game, uint64_t seed, ShiftOutcome& outcome,
                        ShiftHistory* history) {
    // Until startedUp runs, the outcome shows a span of no length at the present clock. Start-up
    // may restore a saved game, which is why the callback reads the clock again for its beginning.
    outcome.seed = seed;
    outcome.from = game.railway.timeNow;
    outcome.to = game.railway.timeNow;
    GameStages stages;
    stages.startedUp = [&outcome, history](Game& started) {
        outcome.from = started.railway.timeNow;
        outcome.continuedFrom = started.continuedFrom;
        if (history != nullptr) {
            history->start(started.railway);
            // The game gets a plain pointer and the caller keeps ownership of the history.
            started.observers.push_back(history);
        }
    };
    // Before the rating, whose charges for the trains still on the line reach it too.
    stages.shiftOver = [history](Game& over) {
        if (history != nullptr) finishHistory(over, *history);
    };
    return stages;
}

}  // namespace

void playShift(Game& game, uint64_t seed, const LastReadFiles&, ShiftOutcome& outcome,
               ShiftHistory* history) {
    runGame(game, seed, startOutcome(game, seed, outcome, history));
    // Not reached when runGame throws. The outcome then has its seed and starting clock but no
    // result, and a caller that catches the exception calls finishOutcome itself.
    finishOutcome(game, outcome);
}

std::string reportNameFor(const std::string& recordName) {
    const std::string suffix = ".rec";
    // The name must be longer than the suffix, so a file called just ".rec" becomes ".rec.html"
    // and not a bare ".html". "a.rec" gives "a.html" and "a.txt" gives "a.txt.html".
    if (recordName.size() > suffix.size() &&
        recordName.compare(recordName.size() - suffix.size(), suffix.size(), suffix) == 0)
        return recordName.substr(0, recordName.size() - suffix.size()) + ".html";
    return recordName + ".html";
}

std::string shiftReportPage(const ShiftHistory& history, const ShiftOutcome& outcome,
                            std::vector<CoachNote> coach) {
    ReportHeading heading;
    heading.coach = std::move(coach);
    heading.seed = outcome.seed;
    heading.continuedFrom = outcome.continuedFrom;
    heading.playedAt = outcome.playedAt;
    heading.outcome = outcome.result;
    heading.points = outcome.points;
    // The page names a dispatcher even when the outcome has none, where summaryText would leave
    // the line out.
    heading.dispatcher = outcome.dispatcher.empty() ? personDispatched : outcome.dispatcher;
    return renderShiftReport(history, heading);
}

// Works from the file on disk, read back and parsed again. An unreadable record and one that does
// not replay both give an empty list, so coaching can be missing without stopping the caller.
std::vector<CoachNote> coachRecordFile(const std::string& fileName, const ShiftHistory& history) {
    Record record;
    std::string error;
    if (!loadRecord(fileName, record, error)) return {};
    try {
        return coachShift(record, history);
    } catch (const ReplayError&) {
        return {};  // the record does not play as the shift did: no coaching
    }
}

std::string writeShiftReport(const std::string& fileName, const std::string& page,
                             const std::string& recordName) {
    // Ends inside an open parenthesis: each failing return adds its reason and the closing one.
    // reportRecord recognises failure by how this text begins.
    const std::string notWritten = "Report: not written (cannot write " + fileName + ": ";
    // The page would take the record's place, and the shift could never be seen again.
    std::error_code same;
    // Compares the files themselves, not their names, so another path to the record is caught too.
    // With the error code passed in, a report that does not exist yet gives false instead of an
    // exception, and the writing goes ahead.
    if (!recordName.empty() && std::filesystem::equivalent(fileName, recordName, same))
        return notWritten + "it is the record itself)";
    std::string why;
    if (!writeFileSafely(fileName, page, LinkPolicy::Refuse, why)) return notWritten + why + ")";
    return "Report: " + fileName;
}

std::string shellWord(const std::string& text) {
    // An empty name is not plain, so it comes out as '' and still counts as a word in the command.
    bool plain = !text.empty();
    bool printable = true;
    for (char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '-' || c == '/' || c == '+' || c == ','))
            plain = false;
        // Bytes from 0x7F up count as unprintable, so a name with accented letters in UTF-8 takes
        // the $'...' form.
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            printable = false;
    }
    if (plain) return text;
    if (!printable) {
        // $'...' takes the escapes as they are written.
        std::string out = "$'";
        appendEscaped(out, text, "'\\");
        return out + "'";
    }
    std::string out = "'";
    for (char c : text) {
        // Nothing can be escaped inside single quotes, so the quotes are closed, an escaped quote
        // is added and they are opened again: it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// The first note decides who began, and only the first hand-over after it is told. Notes of
// (autopilot, 0) and (person, 192) give "autopilot until" the clock text of 192, whatever follows.
std::string dispatcherLine(const std::vector<RecordCursor::DispatcherNote>& notes) {
    if (notes.empty() || !notes.front().autopilot) return personDispatched;
    for (const RecordCursor::DispatcherNote& note : notes)
        if (!note.autopilot)
            return "Dispatcher: autopilot until " + clockText(note.minute) + ", then you";
    return "Dispatcher: autopilot";
}

std::string recordLine(const std::string& fileName, const std::string& program) {
    // The name appears twice: first as it is, then quoted for pasting into a shell, as in my
    // shift.rec and 'my shift.rec'.
    return "Record: " + fileName + " (replay: " + shellWord(program) + " --replay " +
           shellWord(fileName) + ")";
}

std::string writtenRecordLine(const RecordWriter& writer, const std::string& program) {
    if (writer.failure().empty()) return recordLine(writer.name(), program);
    if (!writer.cutShort()) return "Record: not written (" + writer.failure() + ")";
    // A negative last minute means that no minute was reached, so there is no clock time to show.
    const std::string where = writer.lastMinute() < 0 ? "before its first minute"
                                                      : "at " + clockText(writer.lastMinute());
    return "Record: " + writer.name() + ", cut short " + where + " (" + writer.reason() + ")";
}

std::string summaryText(const ShiftOutcome& o) {
    std::string text =
        "Shift " + std::to_string(o.seed) + ", " + clockText(o.from) + " to " + clockText(o.to);
    if (!o.continuedFrom.empty()) text += ", continued from " + o.continuedFrom;
    if (!o.daily.empty()) text += " (daily shift of " + o.daily + ")";
    std::string lines = visibleText(text) + "\n";
    // Written even when empty, so that these stay the second to fourth lines for the scripts that
    // read them. The optional lines come after.
    for (const std::string* line : {&o.result, &o.points, &o.record})
        lines += visibleText(*line) + "\n";
    // The lines that not every summary has.
    if (!o.report.empty()) lines += visibleText(o.report) + "\n";
    if (!o.continuedFrom.empty())
        lines += "Continued from the saved game " + visibleText(o.continuedFrom) +
                 ": the score is only as good as that saved game\n";
    for (const std::string* line : {&o.dispatcher, &o.saved, &o.board})
        if (!line->empty()) lines += visibleText(*line) + "\n";
    return lines;
}

std::string complaint(const std::string& what) { return "quillory: " + visibleText(what) + "\n"; }

void prepareReplay(const RecordHeader& header, Game& game, ShiftOutcome& outcome) {
    prepareGameFor(header, game);
    if (header.version != dailyRecordFormatVersion) return;
    outcome.daily = header.daily;
    // A replay puts its ticket in the field where a live daily shift has the board's answer, so
    // summaryText prints either in the same place.
    outcome.board = header.ticket.empty() ? "Ticket: none (a local shift of the day, unranked)"
                                          : "Ticket: " + header.ticket;
}

bool loadRecord(const std::string& fileName, Record& record, std::string& error) {
    std::string text;
    std::string why;
    // Each status but Ok sets its own error and returns, so parsing sees only text that was read
    // whole and within largestRecord.
    switch (readFileSafely(fileName, largestRecord, text, &why)) {
    case ReadStatus::Ok:
        break;
    case ReadStatus::Missing:
        error = fileName + ": cannot open the record (" + why + ")";
        return false;
    case ReadStatus::NotRegular:
        error = fileName + ": not a regular file";
        return false;
    case ReadStatus::TooLarge:
        // The size is spelled out here apart from largestRecord, so a change to that limit needs a
        // change to this text.
        error = fileName + ": larger than 16 MB, which no record is";
        return false;
    case ReadStatus::Failed:
        error = fileName + ": the record cannot be read (" + why + ")";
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
bool playRecordHeadless(const std::string& fileName, Record& record, ShiftOutcome& outcome,
                        ShiftHistory* history, std::ostream& err) {
    std::string error;
    if (!loadRecord(fileName, record, error)) {
        err << complaint(error);
        return false;
    }
    // The platform and the files share this one cursor, so input and file reads are drawn from the
    // same record. The game is declared after all that it refers to and is therefore destroyed
    // first.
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
        // Comes after prepareReplay, because startOutcome takes its first clock reading from the
        // prepared game.
        const GameStages stages = startOutcome(*game, record.header.seed, outcome, history);
        const ReplayEnd end = replayToEnd(*game, cursor, stages);
        // A record that stops early may never reach the shiftOver stage, so the history is closed
        // here.
        if (end == ReplayEnd::CutShort && history != nullptr) finishHistory(*game, *history);
        finishOutcome(*game, outcome);
        if (end == ReplayEnd::CutShort)
            outcome.result = "The record ends at " + clockText(clockAtEnd(game->railway));
    } catch (const ReplayError& wrong) {
        err << complaint(wrong.what());
        return false;
    }
    outcome.dispatcher = dispatcherLine(cursor.dispatchers());
    return true;
}

}  // namespace

int reportRecord(const std::string& recordName, const std::optional<std::string>& output,
                 std::ostream& out, std::ostream& err, const CoachBudget& coach) {
    ShiftHistory history;
    ShiftOutcome outcome;
    Record record;
    if (!playRecordHeadless(recordName, record, outcome, &history, err)) return 1;
    const std::string page = shiftReportPage(history, outcome, coachShift(record, history, coach));
    if (output && *output == "-") {
        // A stream does not say why it failed, so errno is cleared first to keep an older error
        // out of the message. The flush brings a failed write to light before the stream is
        // tested.
        errno = 0;
        out << page << std::flush;
        if (out) return 0;
        const int error = errno;
        err << complaint("the report could not be written to standard output" +
                         (error != 0 ? std::string(" (") + std::strerror(error) + ")" : ""));
        return 1;
    }
    const std::string line =
        writeShiftReport(output ? *output : reportNameFor(recordName), page, recordName);
    // writeShiftReport returns only a line of text, so its opening words decide the exit status
    // and must stay the same in both places.
    if (line.rfind("Report: not written", 0) == 0) {
        err << complaint(line);
        return 1;
    }
    out << visibleText(line) << "\n";
    return 0;
}

int checkRecord(const std::string& fileName, std::ostream& out, std::ostream& err) {
    ShiftOutcome outcome;
    outcome.record = "Record: " + fileName + " (checked)";
    Record record;
    // A record cut short still counts as checked: it prints its summary and gives 0. Only one that
    // cannot be read or does not fit the game gives 1, with no summary.
    if (!playRecordHeadless(fileName, record, outcome, nullptr, err)) return 1;
    out << summaryText(outcome);
    return 0;
}

}  // namespace quillory
