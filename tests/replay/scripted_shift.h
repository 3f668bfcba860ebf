#pragma once
// A shift played on the headless platform by a small script that reacts to what the screen
// asks, for the tests and the benchmark of the record: moves (some of them refused), a
// click, the options menu, the arrivals screen, the other diagram, faster minutes, the
// Dispatcher's List and the score log, and a save when the shift is quit.
#include <string>
#include <vector>

#include "platform/headless_platform.h"
#include "platform/platform.h"

namespace quillory::testing {

class ScriptedShift {
  public:
    // Keys typed at the command prompt, one entry per prompt; "" lets the minute pass.
    // After the last one the shift is quit at the next prompt, with a save.
    std::vector<std::string> commands = {
        "+", "+", "+", "", " CA1\rBV1\r", "\x1bL",       " XYZ\r", "", " WA1\rMC1\r",
        "A", "D", "",  "", "@",           " AL1\rCL1\r", "D",      "", "",
        "-", "",  "",
    };
    // Minutes to let pass between the commands.
    int idleMinutes = 4;
    // The answer to "continue a saved game".
    bool continueSaved = false;

    explicit ScriptedShift(HeadlessPlatform& platform) : platform_(platform) {
        platform_.onWait = [this](const Screen& screen, int ms, bool input) {
            react(screen, ms, input);
        };
    }
    ~ScriptedShift() { platform_.onWait = nullptr; }
    ScriptedShift(const ScriptedShift&) = delete;
    ScriptedShift& operator=(const ScriptedShift&) = delete;

  private:
    void react(const Screen& screen, int ms, bool input) {
        if (!input || platform_.keysLeft() > 0 || platform_.clicksLeft() > 0) return;
        const int64_t now = platform_.nowMs();
        const std::string message = screen.rowText(24);
        if (ms >= 0 && message.rfind("Press space bar for movement", 0) == 0) {
            if (idle_-- > 0) return;
            idle_ = idleMinutes;
            if (next_ < commands.size()) {
                const std::string& c = commands[next_++];
                if (c == "@")
                    platform_.click(20, 10, now);  // on the line: a move from the place clicked
                else
                    platform_.keys(c, now);
            } else {
                platform_.key('Q', now);
            }
            return;
        }
        if (ms >= 0) return;
        char key = ' ';
        if (screen.rowText(25).find("Press + key") != std::string::npos)
            key = '+';
        else if (screen.rowText(5).find("Simulation Options") != std::string::npos)
            key = 'x';
        else if (message.rfind("Move from:", 0) == 0 || message.rfind("Move to:", 0) == 0)
            key = '\r';
        else if (message.find("Dispatcher's List") != std::string::npos)
            key = 'y';
        else if (message.find("save") != std::string::npos)
            key = 'y';
        else if (message.rfind("Do you want", 0) == 0)
            key = continueSaved ? 'y' : 'n';
        else if (message.rfind("Press Q to finish", 0) == 0)
            key = 'q';
        platform_.key(key, now + 1);
    }

    HeadlessPlatform& platform_;
    size_t next_ = 0;
    int idle_ = 0;
};

}  // namespace quillory::testing
