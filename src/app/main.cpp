#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "core/game.h"
#include "core/main_loop.h"
#include "model/random.h"
#include "platform/terminal_platform.h"

using namespace quillory;

int main(int argc, char** argv) {
    const CommandLine command = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (command.action) {
    case CommandLine::Action::Help:
        std::cout << usageText();
        return 0;
    case CommandLine::Action::Version:
        std::cout << versionText();
        return 0;
    case CommandLine::Action::Misuse:
        std::cerr << "quillory: " << command.error << "\n" << usageText();
        return 2;
    case CommandLine::Action::Play:
        break;
    }

    std::unique_ptr<TerminalPlatform> platform;
    try {
        platform = std::make_unique<TerminalPlatform>();
        Random random;
        auto game = std::make_unique<Game>(*platform, random);
        const int status = runGame(*game, command.seed);
        platform->shutdown();
        return status;
    } catch (const std::exception& error) {
        if (platform) platform->shutdown();
        std::cerr << "quillory: " << error.what() << "\n";
        return 1;
    } catch (...) {
        if (platform) platform->shutdown();
        std::cerr << "quillory: unexpected error\n";
        return 1;
    }
}
