#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillory {

// What the command line asks for. Without arguments the game is played as always;
// the options only add to it.
struct CommandLine {
    enum class Action {
        Play,
        Help,     // usage on standard output, status 0
        Version,  // "quillory " and the version, status 0
        Misuse,   // the error and the usage on standard error, status 2
    };
    Action action = Action::Play;
    std::optional<uint64_t> seed;  // --seed N: replays the same shift
    // --record FILE: the record of the shift goes there instead of into shifts/.
    std::optional<std::string> recordFile;
    bool noRecord = false;  // --no-record: no record at all
    // --replay FILE: plays the record in the terminal; with --check, headless, to its end.
    std::optional<std::string> replayFile;
    bool check = false;
    // --report RECORD: the shift report made from a record, with no terminal; -o FILE
    // puts it there ("-": standard output) instead of beside the record.
    std::optional<std::string> reportFile;
    std::optional<std::string> reportOutput;
    // --autopilot: the computer dispatches; with --check, headless, to the shift's end.
    bool autopilot = false;
    // --daily: today's daily shift (UTC); ranked on the board of --server URL (else
    // QUILLORY_SERVER, else the player file's), under --name NAME (else the stored one).
    bool daily = false;
    std::optional<std::string> server;
    std::optional<std::string> name;
    // --learn: a quiet shift of its own with a guide on the message line (app/learn.h).
    bool learn = false;
    // --submit RECORD: sends a daily shift's record to the board.
    std::optional<std::string> submitFile;
    std::string error;  // for Misuse
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);
std::string usageText();
std::string programVersionLine();  // what --version prints

}  // namespace quillory
