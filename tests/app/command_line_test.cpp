#include "app/command_line.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, OptionsAndTheirRefusals) {
    struct Case {
        std::vector<std::string> args;
        Action action;
        std::optional<uint64_t> seed;
    };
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
        EXPECT_EQ(result.seed, c.seed) << line;
        EXPECT_EQ(result.error.empty(), c.action != Action::Misuse) << line;
    }
}

TEST(CommandLine, VersionText) {
    EXPECT_EQ(versionText(), std::string("quillory ") + QUILLORY_VERSION + "\n");
}

}  // namespace
}  // namespace quillory
