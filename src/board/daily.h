#pragma once
#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <string>

#include "app/command_line.h"
#include "app/session.h"
#include "board/player.h"
#include "core/game.h"
#include "replay/record.h"
#include "replay/record_writer.h"

namespace quillory {

// The daily shift about to be played: its day and seed, and for a ranked one the ticket and
// the board it goes to with the player's key.
struct DailyShift {
    std::string day;  // YYYY-MM-DD, UTC
    uint64_t seed = 0;
    std::string ticket;  // empty for the local shift of the day, which is unranked
    board::ServerAddress server;
    std::string key;
    bool ranked() const { return !ticket.empty(); }
};

// Where the daily shift looks for its server and the player file.
struct DailySetting {
    const char* server = nullptr;       // QUILLORY_SERVER
    const char* xdgDataHome = nullptr;  // XDG_DATA_HOME
    const char* home = nullptr;         // HOME
    static DailySetting ofProcess();
};

// Before the terminal starts: the server (--server, else QUILLORY_SERVER, else the player
// file's), the player (the name from --name, else the player file, else asked for on
// `in`), and the ticket; without a server, the local shift of the day. Returns 0 to play;
// otherwise the program's exit status (2 for a command that cannot be followed, 1 for a
// refusal or a server that gives no ticket), with the reason on `err`.
int prepareDailyShift(const CommandLine& command, const DailySetting& setting, std::time_t now,
                      std::istream& in, std::ostream& out, std::ostream& err, DailyShift& daily);

// The game and its record as the daily shift: no offers at the start, its own saved game,
// and the record's header of version 2 with the day and the ticket.
void makeDaily(const DailyShift& daily, Game& game, ShiftOutcome& outcome);
RecordHeader dailyHeader(const DailyShift& daily, RecordHeader header);

// At the end of the shift, once the terminal is closed: sends a ranked shift's record and
// returns the summary's "Board: ..." line. A shift that continued the day's saved game and
// was not saved again ends that saved game (the file is removed).
std::string finishDailyShift(const DailyShift& daily, const Game& game, const ShiftOutcome& outcome,
                             const RecordWriter* writer);

// The line for a record sent: "Board: rank R of N (URL)", "Board: refused (...)" or
// "Board: not sent (...); send it later with quillory --submit FILE".
std::string boardLine(const DailyShift& daily, const std::string& recordName,
                      const std::string& record);

// --submit RECORD [--server URL]: sends the record of a ranked daily shift. 0 when the board
// took it (its line on `out`), 1 when it refused it or did not answer (the reason on `err`),
// 2 for a command that cannot be followed.
int submitRecordFile(const CommandLine& command, const DailySetting& setting, std::ostream& out,
                     std::ostream& err);

}  // namespace quillory
