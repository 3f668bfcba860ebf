/*
 * Turns the program's arguments into one CommandLine value and supplies the usage and version
 * texts. parseCommandLine walks the arguments once from left to right, judging each option by
 * itself, and then checks which options may stand together, so those checks do not depend on the
 * order typed. The first fault found ends the work with a Misuse result that carries its message.
 * Nothing is opened, sent or printed here: the caller acts on the value returned.
 */
#include "app/command_line.h"

namespace quillory {

namespace {

// A non-negative decimal integer that fits 64 bits; nothing else.
std::optional<uint64_t> parseSeed(const std::string& text) {
    // UINT64_MAX, 18446744073709551615, has 20 digits, so longer text is refused, leading zeros
    // included. Empty text needs its own test, since the loop would pass it as 0.
    if (text.empty() || text.size() > 20) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<uint64_t>(c - '0');
        // Tested before the multiplication, which would otherwise wrap round unnoticed. With value
        // at 1844674407370955161, a digit 5 still fits and gives UINT64_MAX, while for a digit 6
        // the limit drops to 1844674407370955160 and the number is refused.
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// Starts from a fresh CommandLine, so the options read before the fault do not reach the caller:
// only the action and the error are set.
CommandLine misuse(std::string error) {
    CommandLine result;
    result.action = CommandLine::Action::Misuse;
    result.error = std::move(error);
    return result;
}

}  // namespace

// The action stays Play unless an argument or a check changes it. Each value option is resolved to
// its name and value first, whichever way it was written, so the later branches need not know the
// form.
CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    bool seedGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Help and version return at once, skipping the later arguments and the combination
        // checks. "--help --bogus" therefore gives the help, while "--bogus --help" is misuse,
        // because the unknown argument is met first.
        if (arg == "--help") {
            result.action = CommandLine::Action::Help;
            return result;
        }
        if (arg == "--version") {
            result.action = CommandLine::Action::Version;
            return result;
        }
        if (arg == "--no-record") {
            result.noRecord = true;
            continue;
        }
        if (arg == "--check") {
            result.check = true;
            continue;
        }
        if (arg == "--autopilot") {
            result.autopilot = true;
            continue;
        }
        if (arg == "--daily") {
            result.daily = true;
            continue;
        }
        if (arg == "--learn") {
            result.learn = true;
            continue;
        }
        // The options that take a value, as "--name VALUE" or "--name=VALUE".
        std::string name = arg;
        std::string value;
        // The split is at the first '=', so "--record=a=b" names the file "a=b". Only the "--"
        // form is split: "-o=x" stays whole and is refused as unknown, and so is a plain switch
        // given a value, such as "--check=1".
        const size_t equals = arg.find('=');
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        if (name != "--seed" && name != "--record" && name != "--replay" && name != "--report" &&
            name != "-o" && name != "--server" && name != "--name" && name != "--submit")
            return misuse("unknown argument '" + arg + "'");
        const char* needs = name == "--seed"     ? " needs a number"
                            : name == "--server" ? " needs the server's address"
                            : name == "--name"   ? " needs a name"
                                                 : " needs a file name";
        if (equals == std::string::npos || arg.rfind("--", 0) != 0) {
            // The next argument is taken as the value whatever it looks like: "--record --check"
            // records to a file named "--check". Advancing i keeps the loop from reading it again
            // as an option.
            if (i + 1 >= arguments.size()) return misuse(name + needs);
            value = arguments[++i];
        }
        if (name == "--server" || name == "--name") {
            // A reference to the field chosen by the name, so both options share the checks for an
            // empty or repeated value. The empty case arises from "--name=" or an empty argument.
            std::optional<std::string>& text = name == "--server" ? result.server : result.name;
            if (value.empty()) return misuse(name + needs);
            if (text) return misuse(name + " is given twice");
            text = value;
            continue;
        }
        if (name == "--seed") {
            const std::optional<uint64_t> seed = parseSeed(value);
            if (!seed)
                return misuse("--seed needs a non-negative whole number, not '" + value + "'");
            result.seed = seed;
            seedGiven = true;
            continue;
        }
        if (value.empty()) return misuse(name + " needs a file name");
        // The name is known to be a valid one by now and the seed, server and name options have
        // been dealt with, so the last branch can only be -o.
        std::optional<std::string>& file = name == "--record"   ? result.recordFile
                                           : name == "--replay" ? result.replayFile
                                           : name == "--report" ? result.reportFile
                                           : name == "--submit" ? result.submitFile
                                                                : result.reportOutput;
        if (file) return misuse(name + " is given twice");
        file = value;
    }
    // The modes with the narrowest choice are checked first, so their message wins over the
    // general ones below. An -o given with --daily is not listed here: it falls to the later check
    // that wants --report.
    if (result.daily && (seedGiven || result.noRecord || result.replayFile || result.reportFile ||
                         result.check || result.autopilot || result.submitFile))
        return misuse("--daily plays the day's shift, recorded, as you dispatch it: it takes "
                      "only --server URL, --name NAME and --record FILE");
    // This also settles --daily with --learn, which the check above lets by. --server and --name
    // are caught further down, because without --daily neither has a use here.
    if (result.learn && (seedGiven || result.daily || result.replayFile || result.reportFile ||
                         result.check || result.autopilot || result.submitFile))
        return misuse("--learn plays its own quiet shift with the guide, as you dispatch it: "
                      "it takes only --record FILE or --no-record");
    // --daily and --learn need no mention, since both were refused together with --submit above.
    if (result.submitFile &&
        (seedGiven || result.recordFile || result.noRecord || result.replayFile ||
         result.reportFile || result.check || result.autopilot || result.name))
        return misuse("--submit sends a record to the board: it takes only --server URL");
    if (result.name && !result.daily) return misuse("--name goes with --daily");
    if (result.server && !result.daily && !result.submitFile)
        return misuse("--server goes with --daily or --submit RECORD");
    // Reached by plain play, the autopilot and --learn alike: each may take one of the two
    // options, but not both.
    if (result.recordFile && result.noRecord)
        return misuse("--record and --no-record do not go together");
    if (result.replayFile && (seedGiven || result.recordFile || result.noRecord))
        return misuse("--replay plays the record as it is: it takes no --seed, --record or "
                      "--no-record");
    if (result.reportOutput && !result.reportFile) return misuse("-o goes with --report RECORD");
    if (result.reportFile && (seedGiven || result.recordFile || result.noRecord ||
                              result.replayFile || result.check || result.autopilot))
        return misuse("--report makes the report of a record: it takes only -o FILE");
    if (result.autopilot && result.replayFile)
        return misuse("--replay plays the record as it is: it takes no --autopilot");
    // --check alone has no shift to run to its end. Replay and autopilot together were refused
    // just above, so exactly one of them is set when --check passes.
    if (result.check && !result.replayFile && !result.autopilot)
        return misuse("--check goes with --replay FILE or --autopilot");
    return result;
}

// The options and the combinations shown here repeat the rules of parseCommandLine by hand, so a
// change to one needs the same change in the other.
std::string usageText() {
    return "Usage: quillory [--seed N] [--record FILE | --no-record] [--autopilot [--check]]\n"
           "       quillory --learn [--record FILE | --no-record]\n"
           "       quillory --replay FILE [--check]\n"
           "       quillory --report RECORD [-o FILE]\n"
           "       quillory --daily [--server URL] [--name NAME] [--record FILE]\n"
           "       quillory --submit RECORD [--server URL]\n"
           "       quillory --help | --version\n"
           "\n"
           "Dispatch one twelve-hour shift on the Tehachapi route, California, 1965.\n"
           "\n"
           "  --seed N        play the shift that the number N gives (the same N gives the\n"
           "                  same shift on every machine); without it each shift differs\n"
           "  --record FILE   write the record of the shift to FILE instead of shifts/\n"
           "  --no-record     write no record of the shift\n"
           "  --replay FILE   play a record again in the terminal: space pauses, + and -\n"
           "                  change the pace, Q stops\n"
           "  --check         with --replay: run the record to its end without a terminal\n"
           "                  and print the outcome; with --autopilot: let the autopilot\n"
           "                  play the whole shift without a terminal, at full speed, and\n"
           "                  print the outcome\n"
           "  --report RECORD make the shift report of a record, beside it as .html\n"
           "  -o FILE         with --report: write the report to FILE (-: standard output)\n"
           "  --autopilot     the computer dispatches while you watch; T hands you the shift\n"
           "  --learn         a first shift: a quiet one, with a guide on the message line\n"
           "                  that waits for you at each step; Esc leaves the guide\n"
           "  --daily         play today's daily shift (UTC days), the same for everyone:\n"
           "                  ranked on the board of a server, else a local one, unranked\n"
           "  --server URL    the board's server (else QUILLORY_SERVER, else the one kept)\n"
           "  --name NAME     your name on the board (asked for when none is stored)\n"
           "  --submit RECORD send a daily shift's record to the board\n"
           "  --help          show this text\n"
           "  --version       show the version\n"
           "\n"
           "The game needs a terminal of at least 80 x 25.\n";
}

// The std::string comes first because two string literals cannot be joined with +.
std::string programVersionLine() { return std::string("quillory ") + QUILLORY_VERSION + "\n"; }

}  // namespace quillory
