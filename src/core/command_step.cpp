#include "core/command_step.h"

#include <algorithm>
#include <array>

#include "autopilot/autopilot_platform.h"
#include "autopilot/hand_over.h"
#include "core/move_dialog.h"
#include "display/arrivals.h"
#include "display/primitives.h"
#include "display/train_info.h"
#include "movement/move_texts.h"
#include "ui/messages.h"
#include "ui/mouse.h"

namespace quillory {

namespace {

enum class Command { Move, Arrivals, Quit, OtherScreen, Slower, Faster, Hint, HandedOver, None };

// The command labels of the legend and the status line, by region id 1 to 5.
constexpr std::array<Command, 5> labelCommands{
    Command::Arrivals, Command::Quit, Command::OtherScreen, Command::Slower, Command::Faster};

struct KeyCommand {
    char key;
    Command command;
};
constexpr std::array<KeyCommand, 7> keyCommands{{
    {' ', Command::Move},
    {'A', Command::Arrivals},
    {'Q', Command::Quit},
    {'D', Command::OtherScreen},
    {'-', Command::Slower},
    {'+', Command::Faster},
    {'?', Command::Hint},
}};

// A click on a place, or anywhere but a command label, acts as the space bar.
Command commandOfRegion(int id) {
    if (id < 1 || id > static_cast<int>(labelCommands.size())) return Command::Move;
    return labelCommands[static_cast<size_t>(id - 1)];
}

// Keys are taken in either case; a key with no command (the options menu's "#" among
// them) only ends the command, so that the screen is drawn again.
Command commandOfKey(int key) {
    if (key == autopilot::handOverKey) return Command::HandedOver;
    const char k = upperCaseKey(key);
    for (const KeyCommand& c : keyCommands)
        if (c.key == k) return c.command;
    return Command::None;
}

// A message in the information colour, for the time of a message.
void showMessage(Game& game, const std::string& text) {
    clearMessageLine(game);
    game.screen.setTextColour(game.scheme.infoColour);
    game.screen.write(text);
    messagePause(game);
}

// The reason for the hint: the train it is about on the row of the train's details, and
// why on the message line, with the points the autopilot's own play of the hour gives.
void writeReason(Game& game, const autopilot::Hint& shown) {
    const autopilot::Hint hint = autopilot::explainHint(game.railway, shown);
    clearTrainInfo(game);
    game.screen.gotoXY(1, trainTimingRow);
    game.screen.write(hint.train);
    clearMessageLine(game);
    game.screen.setTextColour(game.scheme.infoColour);
    game.screen.write(hint.judgement);
}

void carryOut(Game& game, Command command);

// The autopilot's next move, from what the player can see, for the time of a message; ?
// again while it shows gives the reason for the time of a message. Another key ends the
// suggestion and is the next command; a click stays for the next command, as after any
// message. Nothing in the railway changes.
//
// The hints that say "wait" hold the clock for one message's time in a minute, together:
// the first sets the time, and the suggestion and its reason, however often asked for,
// show until then at most. A ? after that time in the same minute, when the suggestion is
// still to wait, shows it and the minute ends, as waiting does.
void showHint(Game& game) {
    const autopilot::Hint hint = autopilot::hintWithReason(game.railway);
    const bool waiting = hint.decision.wait;
    const int64_t start = game.platform.nowMs();
    if (waiting && game.waitHintMinute != game.railway.timeNow) {
        game.waitHintMinute = game.railway.timeNow;
        game.waitHintUntilMs = start + messageMs;
    }
    clearMessageLine(game);
    game.screen.setTextColour(game.scheme.infoColour);
    game.screen.write("Suggestion: " + autopilot::describe(hint.decision));
    if (waiting && start >= game.waitHintUntilMs) {
        delayMs(game, 200);
        game.minuteDone = true;
        return;
    }
    if (game.options.waitAfterError) {
        bool explained = false;
        waitForPlus(game, [&](int key) {
            if (key != '?' || explained) return;
            writeReason(game, hint);
            explained = true;
        });
        if (waiting) game.waitHintUntilMs = game.platform.nowMs();
        clearMessageLine(game);
        if (explained) clearTrainInfo(game);
        return;
    }
    // How long a message may still show: a whole message's time, or for "wait" what is
    // left of the minute's.
    auto showFor = [&] {
        if (!waiting) return messageMs;
        return static_cast<int>(std::max<int64_t>(game.waitHintUntilMs - game.platform.nowMs(), 0));
    };
    if (waitForKeyOrClick(game, showFor())) {
        if (clickWaiting(game)) {
            const int waited = static_cast<int>(game.platform.nowMs() - start);
            delayMs(game, waiting ? showFor() : std::max(messageMs - waited, 0));
        } else {
            const int key = readCommandKey(game);
            if (key == '?') {
                writeReason(game, hint);
                delayMs(game, showFor());
                setNormalColours(game);
                clearMessageLine(game);
                clearTrainInfo(game);
                return;
            }
            clearMessageLine(game);
            carryOut(game, commandOfKey(key));
            return;
        }
    }
    setNormalColours(game);
    clearMessageLine(game);
}

void showArrivals(Game& game) {
    hidePointer(game);
    drawArrivalsScreen(game);
    pressAnyKey(game);
    showPointer(game);
    setNormalColours(game);
    game.screen.clear();
}

void carryOut(Game& game, Command command) {
    Railway& railway = game.railway;
    if (command == Command::Move) {
        // A click stays pending: on a place it names the start of the move.
        moveDialog(game);
        return;
    }
    consumeClick(game);
    switch (command) {
    case Command::Arrivals:
        showArrivals(game);
        break;
    case Command::Quit:
        railway.shiftOver = true;
        game.minuteDone = true;
        break;
    case Command::OtherScreen:
        game.diagram = otherDiagram(game.diagram);
        setNormalColours(game);
        hidePointer(game);
        game.screen.clear();
        break;
    case Command::Slower:
        if (game.minuteWait < slowestMinuteWait)
            game.minuteWait =
                static_cast<int16_t>(std::min(game.minuteWait + 5, slowestMinuteWait));
        break;
    case Command::Faster:
        game.minuteWait = static_cast<int16_t>(std::max(game.minuteWait - 5, fastestMinuteWait));
        break;
    case Command::Hint:
        showHint(game);
        break;
    case Command::HandedOver:
        showMessage(game, "You have the shift");
        break;
    case Command::Move:
    case Command::None:
        break;
    }
    hideCursor(game);
}

}  // namespace

void commandStep(Game& game) {
    clearMessageLine(game);
    writeHighlighted(game, commandPrompt);
    // minuteWait + 1 waits of 100 ms, as one wait that any key or click ends at once.
    const int waitMs = std::max(game.minuteWait + 1, 0) * 100;
    const bool input = waitForKeyOrClick(game, waitMs);
    clearMessageLine(game);
    if (!input) {
        delayMs(game, 200);
        game.minuteDone = true;
        return;
    }
    const Command command = clickWaiting(game) ? commandOfRegion(regionAt(game, 1))
                                               : commandOfKey(readCommandKey(game));
    game.minuteDone = false;
    carryOut(game, command);
}

bool isCommandKey(int key) {
    const Command command = commandOfKey(key);
    return command != Command::None && command != Command::HandedOver;
}

}  // namespace quillory
