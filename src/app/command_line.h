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
    std::string error;             // for Misuse
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);
std::string usageText();
std::string versionText();

}  // namespace quillory
