/*
 * Runs parseCommandLine over tables of argument lists and compares the returned CommandLine with
 * what each row expects. One table takes the plain options and the seed, one recording and
 * replaying, one reports and the autopilot; two smaller tests look at the version line and the
 * width of the help text. Each table loop joins a row's arguments into one line that is printed
 * with a failed expectation, which tells the failing row apart. Rows share no state, so they can
 * be added or moved freely.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, OptionsAndTheirRefusals) {
    struct Case {
        std::vector<std::string> args;
        Action action;
        // Nullopt means that no seed was given, which differs from a given seed of 0.
        std::optional<uint64_t> seed;
    };
    // The seed must fit 64 bits: 18446744073709551615 is UINT64_MAX and passes, while one more is
    // refused rather than wrapped round to 0. A sign, trailing letters and an empty value are
    // refused too. With --help first, the unknown option after it does no harm.
    const std::vector<Case> cases = {
        {{}, Action::Play, std::nullopt},
        {{"--seed", "7"}, Action::Play, 7},
        {{"--seed=0"}, Action::Play, 0},
        {{"--seed", "18446744073709551615"}, Action::Play, UINT64_MAX},
        {{"--help"}, Action::Help, std::nullopt},
        {{"--version"}, Action::Version, std::nullopt},
        {{"--help", "--bogus"}, Action::Help, std::nullopt},
        {{"--bogus"}, Action::Misuse, std::nullopt},
        {{"-h"}, Action::Misuse, std::nullopt},
        {{"7"}, Action::Misuse, std::nullopt},
        {{"--seed"}, Action::Misuse, std::nullopt},
        {{"--seed="}, Action::Misuse, std::nullopt},
        {{"--seed", "-1"}, Action::Misuse, std::nullopt},
        {{"--seed", "+3"}, Action::Misuse, std::nullopt},
        {{"--seed", "12x"}, Action::Misuse, std::nullopt},
        {{"--seed", "18446744073709551616"}, Action::Misuse, std::nullopt},
        {{"--seed", "7", "extra"}, Action::Misuse, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args)
            line += a + " ";
        const CommandLine result = parseCommandLine(c.args);
        EXPECT_EQ(result.action, c.action) << line;
        // Compared for refused rows as well: "--seed 7 extra" must not hand back the 7 that was
        // read before the surplus argument.
        EXPECT_EQ(result.seed, c.seed) << line;
        // Checks both directions at once: a refusal must give its reason, and an accepted line
        // must leave the error empty.
        EXPECT_EQ(result.error.empty(), c.action != Action::Misuse) << line;
    }
}

TEST(CommandLine, VersionText) {
    // The first operand is a std::string so that + joins text; a bare literal would only be a
    // pointer there.
    EXPECT_EQ(programVersionLine(), std::string("quillory ") + QUILLORY_VERSION + "\n");
}

// --help is read in the terminal the game needs: no line of it wraps at 80 columns.
TEST(CommandLine, TheHelpFitsAnEightyColumnTerminal) {
    const std::string text = usageText();
    size_t start = 0;
    // Each line is the span from start to the next newline, without the newline itself, so a line
    // of exactly 80 bytes passes.
    for (size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start))
        EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
}

}  // namespace
}  // namespace quillory

namespace quillory {
namespace {

TEST(CommandLine, RecordAndReplayOptions) {
    struct Case {
        std::vector<std::string> args;
        bool misuse;
        std::optional<std::string> record;
        bool noRecord;
        std::optional<std::string> replay;
        bool check;
    };
    // --check is refused alone and accepted on either side of --replay, so its place does not
    // matter. --replay shuts out --seed, --record and --no-record, and a second --record is
    // refused instead of overriding the first.
    const std::vector<Case> cases = {
        {{"--record", "a.rec"}, false, "a.rec", false, std::nullopt, false},
        {{"--record=a.rec", "--seed", "3"}, false, "a.rec", false, std::nullopt, false},
        {{"--no-record"}, false, std::nullopt, true, std::nullopt, false},
        {{"--replay", "s.rec"}, false, std::nullopt, false, "s.rec", false},
        {{"--replay=s.rec", "--check"}, false, std::nullopt, false, "s.rec", true},
        {{"--check", "--replay", "s.rec"}, false, std::nullopt, false, "s.rec", true},
        {{"--record"}, true, std::nullopt, false, std::nullopt, false},
        {{"--record="}, true, std::nullopt, false, std::nullopt, false},
        {{"--record", "a", "--no-record"}, true, std::nullopt, false, std::nullopt, false},
        {{"--record", "a", "--record", "b"}, true, std::nullopt, false, std::nullopt, false},
        {{"--check"}, true, std::nullopt, false, std::nullopt, false},
        {{"--replay", "s.rec", "--seed", "1"}, true, std::nullopt, false, std::nullopt, false},
        {{"--replay", "s.rec", "--no-record"}, true, std::nullopt, false, std::nullopt, false},
        {{"--replay", "s.rec", "--record", "x"}, true, std::nullopt, false, std::nullopt, false},
        {{"--no-record=1"}, true, std::nullopt, false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args)
            line += a + " ";
        const CommandLine r = parseCommandLine(c.args);
        EXPECT_EQ(r.action == CommandLine::Action::Misuse, c.misuse) << line;
        // The other fields of a refused row are not compared, so their values in the table are
        // mere fillers.
        if (c.misuse) continue;
        EXPECT_EQ(r.recordFile, c.record) << line;
        EXPECT_EQ(r.noRecord, c.noRecord) << line;
        EXPECT_EQ(r.replayFile, c.replay) << line;
        EXPECT_EQ(r.check, c.check) << line;
    }
}

}  // namespace
}  // namespace quillory

namespace quillory {
namespace {

TEST(CommandLine, ReportAndAutopilotOptions) {
    struct Case {
        std::vector<std::string> args;
        bool misuse;
        std::optional<std::string> report, output;
        bool autopilot, check;
    };
    // An output given with -o needs --report, before or after it, and "-" comes through as it was
    // typed. --check goes with --autopilot here but not with --report.
    const std::vector<Case> cases = {
        {{"--report", "s.rec"}, false, "s.rec", std::nullopt, false, false},
        {{"--report", "s.rec", "-o", "-"}, false, "s.rec", "-", false, false},
        {{"-o", "x.html", "--report=s.rec"}, false, "s.rec", "x.html", false, false},
        {{"--autopilot"}, false, std::nullopt, std::nullopt, true, false},
        {{"--autopilot", "--seed", "4", "--check"}, false, std::nullopt, std::nullopt, true, true},
        {{"--autopilot", "--check", "--record", "a.rec"},
         false,
         std::nullopt,
         std::nullopt,
         true,
         true},
        {{"-o", "x.html"}, true, std::nullopt, std::nullopt, false, false},
        {{"--report"}, true, std::nullopt, std::nullopt, false, false},
        {{"--report", "s.rec", "-o"}, true, std::nullopt, std::nullopt, false, false},
        {{"--report", "a", "--report", "b"}, true, std::nullopt, std::nullopt, false, false},
        {{"--report", "s.rec", "--seed", "1"}, true, std::nullopt, std::nullopt, false, false},
        {{"--report", "s.rec", "--check"}, true, std::nullopt, std::nullopt, false, false},
        {{"--report", "s.rec", "--autopilot"}, true, std::nullopt, std::nullopt, false, false},
        {{"--replay", "s.rec", "--autopilot"}, true, std::nullopt, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args)
            line += a + " ";
        const CommandLine result = parseCommandLine(c.args);
        // The parser's own reason is printed too, which helps when a row is refused against
        // expectation.
        EXPECT_EQ(result.action == Action::Misuse, c.misuse) << line << result.error;
        if (c.misuse) continue;
        EXPECT_EQ(result.reportFile, c.report) << line;
        EXPECT_EQ(result.reportOutput, c.output) << line;
        EXPECT_EQ(result.autopilot, c.autopilot) << line;
        EXPECT_EQ(result.check, c.check) << line;
    }
}

}  // namespace
}  // namespace quillory
