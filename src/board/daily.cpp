/*
 * Takes a daily shift from its start to its line on the board. prepareDailyShift settles the
 * server, the player and the ticket into a DailyShift, which makeDaily and dailyHeader then apply
 * to the game and its record, and finishDailyShift reads the record back and sends it through
 * boardLine. Without a server address the ticket stays empty, and that alone marks the shift as
 * unranked and keeps it from being sent. submitRecordFile is a separate way in, which rebuilds
 * what it needs from a record file and the player file.
 */
#include "board/daily.h"

#include <cstdlib>
#include <filesystem>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <system_error>

#include "board/client.h"
#include "board/day.h"
#include "platform/safe_file.h"
#include "replay/daily_shift.h"

namespace quillory {

namespace {

constexpr const char* unrankedLine =
    "Board: unranked (a local shift of the day, played without a server)";

// Makes a variable that is set but empty count as unset, so serverText goes on to the player file.
const char* nonEmpty(const char* text) {
    return text != nullptr && text[0] != '\0' ? text : nullptr;
}

// The name for the board: --name, else the stored one, else asked for until one fits the
// rules (nothing when the input ends first).
bool chooseName(const CommandLine& command, const board::Player& stored, std::istream& in,
                std::ostream& out, std::ostream& err, std::string& name, int& status) {
    std::string why;
    // A bad --name ends the command with status 2 rather than falling back to the stored name or a
    // question, so the player is not entered under a name they did not ask for.
    if (command.name) {
        if (!board::acceptableName(*command.name, why)) {
            err << "quillory: --name: " << why << "\n";
            status = 2;
            return false;
        }
        name = *command.name;
        return true;
    }
    if (!stored.name.empty()) {
        name = stored.name;
        return true;
    }
    for (;;) {
        out << "Your name on the board: " << std::flush;
        std::string line;
        if (!std::getline(in, line)) {
            out << "\n";
            err << "quillory: no name given; a ranked daily shift needs one (--name NAME)\n";
            status = 1;
            return false;
        }
        // getline removes only the line feed, so input with CRLF endings would otherwise leave a
        // carriage return at the end of the name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (board::acceptableName(line, why)) {
            name = line;
            return true;
        }
        out << board::printableReason(why) << "\n";
    }
}

// The server's address from the command line, the environment or the player file; empty
// when none is given anywhere.
std::string serverText(const CommandLine& command, const DailySetting& setting,
                       const board::Player& stored) {
    if (command.server) return *command.server;
    if (const char* env = nonEmpty(setting.server)) return env;
    return stored.server;
}

// The player file as it stands, or nothing when there is none yet; false (with the reason
// on `err`) for one that cannot be used.
bool storedPlayer(const std::string& path, board::Player& stored, bool& exists, std::ostream& err) {
    exists = false;
    // An empty path means there is no place for a player file. That counts as no file here,
    // because a local shift needs none; prepareDailyShift refuses it later for a ranked one.
    if (path.empty()) return true;
    std::string why;
    switch (board::readPlayerFile(path, stored, why)) {
    case board::PlayerFileStatus::Ok:
        exists = true;
        return true;
    case board::PlayerFileStatus::Missing:
        return true;
    case board::PlayerFileStatus::Refused:
        err << "quillory: " << board::printableReason(why) << "\n";
        return false;
    }
    return false;
}

std::string dayBoard(const board::ServerAddress& server, const std::string& day) {
    return server.text() + "/day/" + day;
}

}  // namespace

// The pointers are getenv's own, null for an unset variable, and hold only while the environment
// is left unchanged. Use the setting soon rather than storing it.
DailySetting DailySetting::ofProcess() {
    DailySetting setting;
    setting.server = std::getenv("QUILLORY_SERVER");
    setting.xdgDataHome = std::getenv("XDG_DATA_HOME");
    setting.home = std::getenv("HOME");
    return setting;
}

// The order matters: the local shift returns before a name is asked for or a file written, and the
// ticket is requested only once the player has a name and a stored key. The fields taken from the
// ticket are set last, so ranked() is true only after a grant.
int prepareDailyShift(const CommandLine& command, const DailySetting& setting, std::time_t now,
                      std::istream& in, std::ostream& out, std::ostream& err, DailyShift& daily) {
    daily = DailyShift{};
    // The day by this machine's clock is enough for a local shift. A ranked one replaces it below
    // with the ticket's day, which can differ close to midnight UTC.
    daily.day = board::utcDay(now);
    const std::string path = board::playerFilePath(setting.xdgDataHome, setting.home);
    board::Player stored;
    bool exists = false;
    if (!storedPlayer(path, stored, exists, err)) return 1;

    const std::string address = serverText(command, setting, stored);
    if (address.empty()) {
        daily.seed = board::localDaySeed(daily.day);
        return 0;
    }
    std::string why;
    if (!board::parseServerAddress(address, daily.server, why)) {
        err << "quillory: " << why << "\n";
        return 2;
    }
    if (path.empty()) {
        err << "quillory: neither XDG_DATA_HOME nor HOME names a folder for the player file\n";
        return 1;
    }
    // A copy, so that the player as it should now be can be compared with the file's version
    // further down.
    board::Player player = stored;
    int status = 0;
    if (!chooseName(command, stored, in, out, err, player.name, status)) return status;
    if (player.key.empty()) {
        try {
            player.key = board::newKey();
        } catch (const std::runtime_error& failure) {
            err << "quillory: " << failure.what() << "\n";
            return 1;
        }
    }
    player.server = daily.server.text();
    // Captures by reference, so it writes the player as it stands at the moment of the call.
    const auto keep = [&] {
        if (board::writePlayerFile(path, player, why)) return true;
        err << "quillory: " << why << "\n";
        return false;
    };
    // A new key is kept before it is ever sent: a name registered with a key that is lost
    // could never be used again. A new name or server is kept once the server took it.
    const bool newKey = !exists || player.key != stored.key;
    // For a first-time player the file is written here with key, name and server together. If the
    // server then answers 409, the file keeps the key, and a later run with --name uses the same
    // key with another name.
    if (newKey && !keep()) return 1;
    daily.key = player.key;
    const board::TicketReply reply = board::requestTicket(daily.server, player.key, player.name);
    if (!reply.granted) {
        err << "quillory: no ticket from " << daily.server.text() << " (" << reply.reason << ")";
        if (reply.status == 409) err << "; choose another name with --name NAME";
        err << "\n";
        return 1;
    }
    // Reached only after a grant. A known player who passes a new --name has newKey false and
    // differs from stored, so the file changes now; had the server refused, it would still hold
    // the old name. When nothing changed, nothing is written.
    if (!newKey && !(player == stored) && !keep()) return 1;
    daily.day = reply.ticket.day;
    daily.seed = reply.ticket.seed;
    daily.ticket = reply.ticket.ticket;
    return 0;
}

// Game, outcome and record header take the day from the same DailyShift and not from the clock, so
// they agree even when midnight passes after the preparation.
void makeDaily(const DailyShift& daily, Game& game, ShiftOutcome& outcome) {
    makeDailyShift(game, daily.day);
    outcome.daily = daily.day;
}

// For a local shift the ticket passed on is empty, and submitRecordFile turns away a record whose
// header has none.
RecordHeader dailyHeader(const DailyShift& daily, RecordHeader header) {
    markDaily(header, daily.day, daily.ticket);
    return header;
}

// Blocks until the server answers or the time limit of sendRecord passes. recordName is used only
// for the advice on sending later; what is sent is record, the file's content.
std::string boardLine(const DailyShift& daily, const std::string& recordName,
                      const std::string& record) {
    const board::SendReply reply = board::sendRecord(daily.server, daily.key, record);
    switch (reply.outcome) {
    case board::SendReply::Outcome::Taken:
        return "Board: rank " + std::to_string(reply.rank) + " of " + std::to_string(reply.of) +
               " (" + dayBoard(daily.server, daily.day) + ")";
    case board::SendReply::Outcome::Refused:
        return "Board: refused (" + reply.reason + ")";
    // Leaves the switch for the shared return below, which adds the command for a later try. A
    // refusal gets no such advice.
    case board::SendReply::Outcome::NotSent:
        break;
    }
    return "Board: not sent (" + reply.reason + "); send it later with quillory --submit " +
           shellWord(recordName);
}

std::string finishDailyShift(const DailyShift& daily, const Game& game, const ShiftOutcome& outcome,
                             const RecordWriter* writer) {
    // A continued shift that was not saved again is over: the next --daily of the day
    // starts it afresh rather than continuing the same position once more.
    if (!game.dailySave.empty() && outcome.continuedFrom == game.dailySave && !game.positionSaved) {
        // The error_code overload does not throw, so a file that cannot be removed does not cost
        // the player the board line. This comes before the ranked test because local shifts have
        // saved games too.
        std::error_code ignored;
        std::filesystem::remove(game.dailySave, ignored);
    }
    if (!daily.ranked()) return unrankedLine;
    const std::string later = "; send it later with quillory --submit ";
    // The checks run from the least usable record to the most: none at all, one that is not whole,
    // then one whose shift is only paused. The first two give no --submit advice, as there is
    // nothing complete to send.
    if (writer == nullptr || writer->name().empty())
        return "Board: not sent (there is no record of the shift" +
               (writer && !writer->failure().empty() ? ": " + writer->failure() : "") + ")";
    const std::string name = writer->name();
    if (!writer->failure().empty())
        return "Board: not sent (the record is not whole: " + writer->failure() + ")";
    if (game.positionSaved)
        return "Board: not sent (the shift is saved; quillory --daily continues it today)" + later +
               shellWord(name);
    std::string record;
    if (readFileSafely(name, largestRecord, record) != ReadStatus::Ok)
        return "Board: not sent (cannot read " + name + ")" + later + shellWord(name);
    return boardLine(daily, name, record);
}

// The caller must have made sure that submitFile is set, since it is dereferenced without a test.
// Problems found before sending return 2; once the record has gone out, the result is 0 or 1.
int submitRecordFile(const CommandLine& command, const DailySetting& setting, std::ostream& out,
                     std::ostream& err) {
    const std::string& fileName = *command.submitFile;
    Record record;
    std::string why;
    if (!loadRecord(fileName, record, why)) {
        err << "quillory: " << why << "\n";
        return 2;
    }
    if (record.header.version != dailyRecordFormatVersion || record.header.ticket.empty()) {
        err << "quillory: " << board::printableReason(fileName)
            << ": not the record of a ranked daily shift (it has no ticket of the board)\n";
        return 2;
    }
    const std::string path = board::playerFilePath(setting.xdgDataHome, setting.home);
    board::Player stored;
    bool exists = false;
    if (!storedPlayer(path, stored, exists, err)) return 2;
    // Unlike prepareDailyShift, this never makes a key: a new one would not be that of the player
    // the ticket was given to.
    if (!exists) {
        err << "quillory: there is no player file"
            << (path.empty() ? std::string() : " (" + path + ")")
            << ": the record is sent with the key of the player who asked for its ticket\n";
        return 2;
    }
    const std::string address = serverText(command, setting, stored);
    DailyShift daily;
    if (!board::parseServerAddress(address, daily.server, why)) {
        err << "quillory: " << why << "\n";
        return 2;
    }
    daily.key = stored.key;
    // The record's own day, not today's, so a shift played on Monday and sent on Tuesday links to
    // Monday's board.
    daily.day = record.header.daily;
    std::string text;
    // The file is read again as plain bytes because the server gets the record as it stands. The
    // parsed Record above serves only to check the header and give the day.
    if (readFileSafely(fileName, largestRecord, text) != ReadStatus::Ok) {
        err << "quillory: " << board::printableReason(fileName) << ": cannot read the record\n";
        return 2;
    }
    const board::SendReply reply = board::sendRecord(daily.server, daily.key, text);
    if (reply.outcome == board::SendReply::Outcome::Taken) {
        out << "Board: rank " << reply.rank << " of " << reply.of << " ("
            << dayBoard(daily.server, daily.day) << ")\n";
        return 0;
    }
    err << "quillory: "
        << (reply.outcome == board::SendReply::Outcome::Refused ? "refused" : "not sent") << " ("
        << reply.reason << ")\n";
    return 1;
}

}  // namespace quillory
