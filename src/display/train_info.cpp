/*
 * Describes the train found in a given block in two lines of text, then writes them to two fixed
 * rows. The text functions only read the railway and return strings; showTrainInfo and
 * clearTrainInfo do the screen work. Both text functions look the train up through its block, so
 * the block must hold one.
 */
#include "display/train_info.h"

#include <array>

#include "display/primitives.h"
#include "model/train_names.h"

namespace quillory {

namespace {

// Beyond a day the figures mean nothing to the dispatcher and are left out.
constexpr int aDay = 1440;

const Terminal& terminalOf(const Railway& railway, int number) {
    return railway.terminals[static_cast<size_t>(number)];
}

std::string helpersNote(int station) {
    return std::string(" Helpers to be removed at ") + std::string(helpersOffPlaceName(station));
}

}  // namespace

std::string trainInfoLine(const Railway& railway, int from, bool eastbound) {
    const Train& t = railway.train(railway.block(from).train);
    std::string line = eastbound ? "→ " : "← ";
    line += t.symbol;
    line += ": ";
    line += trainClassName(t.trainClass);
    line += " from ";
    line += terminalOf(railway, t.origin).name;
    line += " to ";
    line += terminalOf(railway, t.destination).name;
    return line;
}

std::string trainTimingLine(const Railway& railway, int from) {
    const Block& b = railway.block(from);
    const Train& t = railway.train(b.train);
    if (t.trainClass == TrainClass::LightHelpers) return "";
    std::string line;
    // The sign picks the wording: -5 gives "5 minutes lost so far.", 5 gives "5 minutes waiting
    // time remaining." and 0 gives "No waiting time remaining."
    if (t.allowance < aDay) {
        if (t.allowance < 0)
            line = std::to_string(-t.allowance) + " minutes lost so far. ";
        else if (t.allowance > 0)
            line = std::to_string(t.allowance) + " minutes" + " waiting time remaining. ";
        else
            line = std::string("No") + " waiting time remaining. ";
    }
    // The order decides which note gets the row. At the station where the helpers come off, their
    // note wins over the standing time; elsewhere a standing time of 2 to 1439 minutes wins, and
    // the helpers are named only if there is none to show.
    if (t.helperSet != 0 && b.station == t.helpersOffAt)
        line += helpersNote(t.helpersOffAt);
    else if (b.state == BlockState::Standing && b.timer > 1 && b.timer < aDay)
        line += "Will be here for " + std::to_string(b.timer) + " more minutes.";
    else if (t.helperSet != 0)
        line += helpersNote(t.helpersOffAt);
    return line;
}

void showTrainInfo(Scene& game, int from, bool eastbound) {
    // Neither row is blanked first, so the end of a longer earlier text stays unless
    // clearTrainInfo has run.
    setNormalColours(game);
    game.screen.gotoXY(1, trainInfoRow);
    game.screen.write(trainInfoLine(game.railway, from, eastbound));
    game.screen.gotoXY(1, trainTimingRow);
    game.screen.write(trainTimingLine(game.railway, from));
}

void clearTrainInfo(Scene& game) {
    setNormalColours(game);
    for (int row : {trainInfoRow, trainTimingRow}) {
        game.screen.gotoXY(1, row);
        writeSpaces(game, 76);
    }
}

}  // namespace quillory
