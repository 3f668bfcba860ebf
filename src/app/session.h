#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/coach.h"
#include "core/game.h"
#include "history/shift_history.h"
#include "platform/files.h"
#include "replay/record.h"
#include "replay/record_writer.h"
#include "replay/replay.h"
#include "report/shift_report.h"

namespace quillory {

// In front of the game's files: remembers the files written whole. (Whether a shift was
// continued is Office::continuedFrom, set as the saved game is restored.)
class LastReadFiles : public Files {
  public:
    explicit LastReadFiles(Files& inner) : inner_(inner) {}
    ReadStatus read(const std::string& name, size_t maxBytes, std::string& contents) override;
    bool replace(const std::string& name, const std::string& contents) override;
    // Whether the file `name` was written whole in this run.
    bool replaced(const std::string& name) const;
    AppendStatus append(const std::string& name, const std::string& text) override {
        return inner_.append(name, text);
    }
    const std::optional<std::string>& name() const { return name_; }
    const std::string& text() const { return text_; }

  private:
    Files& inner_;
    std::optional<std::string> name_;
    std::string text_;
    std::vector<std::string> replaced_;
};

// What the summary on standard output says at the program's end. Scripts read these lines:
// keep them as they are and add new ones after them.
struct ShiftOutcome {
    uint64_t seed = 0;
    int from = 0;               // the clock when the shift began, or was continued
    int to = 0;                 // the clock at the end
    std::string continuedFrom;  // the saved game it was continued from, if any
    std::string result;         // the rating, or "Not rated: quit at 0545"
    std::string points;         // "Points lost: 12", as the status line shows it at the end
    std::string record;         // "Record: ..."
    std::string report;         // "Report: ...", or empty when no report was asked for
    std::string dispatcher;     // "Dispatcher: autopilot ...", or empty when you dispatched
    std::string saved;          // "Saved: QT41.SAV" when the game saved the position
    std::string playedAt;       // the local date and time the shift was started
    std::string daily;          // the day of a daily shift (--daily), or empty
    std::string board;          // "Board: ..." of a daily shift, "Ticket: ..." of its replay
};

// The game and the outcome of a replay as the record's header says: a daily record replays
// as the daily shift of its day, and its summary names the day and the ticket.
void prepareReplay(const RecordHeader& header, Game& game, ShiftOutcome& outcome);

// Plays the program from its start-up to its end (runGame), filling in the outcome as it goes
// (so that a replay whose record stops early still has what there was).
// With a history, the history watches the shift from the end of the start-up on.
void playShift(Game& game, uint64_t seed, const LastReadFiles& files, ShiftOutcome& outcome,
               ShiftHistory* history = nullptr);
// The end of a shift for its history: quit, or played to its end.
void finishHistory(const Game& game, ShiftHistory& history);
// The clock as the shift ended: 1200 for a shift played to its end.
int clockAtEnd(const Railway& railway);
// The outcome's result, points and saved game from the game as it stands now (a rated
// shift that is over has its rating, computed as the rating screen shows it).
void finishOutcome(const Game& game, ShiftOutcome& outcome);

// The summary's lines; what came from outside (file names) is shown escaped (visibleText).
std::string summaryText(const ShiftOutcome& outcome);
// A line for standard error: "quillory: " and `what`, escaped, with its line end.
std::string complaint(const std::string& what);
// Who dispatched a shift with no note of the autopilot: as far as a record can tell, a
// person did.
inline constexpr const char* personDispatched = "Dispatcher: a person";
// "Dispatcher: autopilot", or "Dispatcher: autopilot until 0312, then you"; personDispatched
// when the notes do not begin with the autopilot.
std::string dispatcherLine(const std::vector<RecordCursor::DispatcherNote>& notes);
// "Record: FILE (replay: PROGRAM --replay FILE)", PROGRAM as the program was started.
std::string recordLine(const std::string& fileName, const std::string& program = "quillory");
// The summary's line of a record written in this run: the record line, "Record: FILE, cut
// short at 0120 (No space left on device)" when the disk would take no more, or "Record: not
// written (...)" when nothing of it stands.
std::string writtenRecordLine(const RecordWriter& writer, const std::string& program);
// The file name as a shell takes it: quoted when it holds anything but plain characters,
// and in $'...' with \xHH when it holds what is not printable.
std::string shellWord(const std::string& text);

// The report's name beside a record: its name with .html in place of .rec.
std::string reportNameFor(const std::string& recordName);
// The page of the shift, headed with the lines of its summary, with where the points went
// when the coach has looked (coach.h).
std::string shiftReportPage(const ShiftHistory& history, const ShiftOutcome& outcome,
                            std::vector<CoachNote> coach = {});
// Where the points went (coachShift) for the record `fileName` just written, whose shift
// `history` watched; nothing when the record cannot be read back.
std::vector<CoachNote> coachRecordFile(const std::string& fileName, const ShiftHistory& history);
// Writes the page through the safe writer, only as a regular file of its own (not through a
// symbolic link, not over a device nor over the record `recordName`): the summary's line,
// "Report: FILE" or "Report: not written (cannot write FILE: why)".
std::string writeShiftReport(const std::string& fileName, const std::string& page,
                             const std::string& recordName);

// --report RECORD [-o FILE]: the record run headless as --check runs it, with a history, and
// its page, with where the points went (coachShift), written beside it, to FILE, or to `out` for
// "-". A record that cannot be read or does not fit the game is reported on `err` and gives 1.
// `coach` bounds the coach's work (the fuzz target gives it a small budget).
int reportRecord(const std::string& recordName, const std::optional<std::string>& output,
                 std::ostream& out, std::ostream& err, const CoachBudget& coach = {});

// Reads a record with its checks: the reason on failure, naming the file and the line.
bool loadRecord(const std::string& fileName, Record& record, std::string& error);

// --replay FILE --check: runs the record headless at full speed, prints the summary to `out`
// and returns 0; a record that cannot be read or does not fit the game is reported on `err`
// and gives 1.
int checkRecord(const std::string& fileName, std::ostream& out, std::ostream& err);

}  // namespace quillory
