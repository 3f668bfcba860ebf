#include "app/command_line.h"

namespace quillory {

namespace {

// A non-negative decimal integer that fits 64 bits; nothing else.
std::optional<uint64_t> parseSeed(const std::string& text) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

CommandLine misuse(std::string error) {
    CommandLine result;
    result.action = CommandLine::Action::Misuse;
    result.error = std::move(error);
    return result;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg == "--help") {
            result.action = CommandLine::Action::Help;
            return result;
        }
        if (arg == "--version") {
            result.action = CommandLine::Action::Version;
            return result;
        }
        std::string value;
        if (arg == "--seed") {
            if (i + 1 >= arguments.size()) return misuse("--seed needs a number");
            value = arguments[++i];
        } else if (arg.rfind("--seed=", 0) == 0) {
            value = arg.substr(7);
        } else {
            return misuse("unknown argument '" + arg + "'");
        }
        const std::optional<uint64_t> seed = parseSeed(value);
        if (!seed) return misuse("--seed needs a non-negative whole number, not '" + value + "'");
        result.seed = seed;
    }
    return result;
}

std::string usageText() {
    return "Usage: quillory [--seed N]\n"
           "       quillory --help | --version\n"
           "\n"
           "Dispatch one twelve-hour shift on the Tehachapi route, California, 1965.\n"
           "\n"
           "  --seed N    play the shift that the number N gives (the same N gives the\n"
           "              same shift on every machine); without it each shift differs\n"
           "  --help      show this text\n"
           "  --version   show the version\n"
           "\n"
           "The game needs a terminal of at least 80 x 25.\n";
}

std::string versionText() { return std::string("quillory ") + QUILLORY_VERSION + "\n"; }

}  // namespace quillory
