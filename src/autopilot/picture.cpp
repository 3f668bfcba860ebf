#include "autopilot/picture.h"

#include "model/arrivals.h"
#include "model/blocks.h"
#include "model/roster.h"
#include "model/roster_table.h"
#include "model/terminal_table.h"
#include "model/terminals.h"

namespace quillory::autopilot {

namespace {

// What the diagram and the move dialogue show of a train on the line (or listed as
// arriving): its symbol, class, ends, time in hand, helpers and work.
void copyShownTrain(Railway& picture, const Railway& game, int t) {
    const Train& g = game.train(t);
    Train& p = picture.train(t);
    p.symbol = g.symbol;
    p.origin = g.origin;
    p.destination = g.destination;
    p.trainClass = g.trainClass;
    p.isSF = g.isSF;
    p.helpersFrom = g.helpersFrom;
    p.helpersOffAt = g.helpersOffAt;
    p.helperSet = g.helperSet;
    p.lightHelperSet = g.lightHelperSet;
    p.speedClass = g.speedClass;
    p.allowance = g.allowance;
    p.workStop = g.workStop;
    p.workDwell = g.workDwell;
    // Known to run: it is on the line or listed.
    p.schedTime = 1;
    p.lateness = 0;
    for (int16_t set : {g.helperSet, g.lightHelperSet}) {
        if (set < 1 || set > helperSetCount) continue;
        picture.helperSets[static_cast<size_t>(set)] = game.helperSets[static_cast<size_t>(set)];
        picture.locoNumbers[static_cast<size_t>(set)] = game.locoNumbers[static_cast<size_t>(set)];
    }
}

void buildRules(Railway& p) {
    buildBlocks(p);
    p.terminalCount = 0;
    for (const TerminalDefinition& d : terminalTable)
        defineTerminal(p, d.code, d.entryPoint, d.name);
    p.entryPointCount = static_cast<int16_t>(entryPointCount);
    for (size_t i = 0; i < rosterTable.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const TrainDefinition& d = rosterTable[i];
        p.train(number) = timetableTrain(d);
        EntryPoint& e = p.entryPoints[static_cast<size_t>(d.group)];
        if (e.firstTrain == 0) e.firstTrain = static_cast<int16_t>(number);
        e.lastTrain = static_cast<int16_t>(number);
    }
}

}  // namespace

Picture buildPicture(const Railway& game) {
    Picture picture;
    Railway& p = picture.line;
    buildRules(p);
    p.timeNow = game.timeNow;
    p.shiftStart = game.shiftStart;
    p.shiftEnd = game.shiftEnd;
    p.score = game.score;
    p.startScore = game.startScore;

    // The line as the diagrams show it.
    for (int b = 1; b <= game.blockCount && b <= p.blockCount; ++b) {
        if (isEntryTrack(b)) continue;
        const Block& g = game.block(b);
        Block& block = p.block(b);
        block.state = g.state;
        block.train = g.train;
        block.timer = g.timer;
        if (g.train >= 1 && g.train <= trainCapacity) copyShownTrain(p, game, g.train);
    }
    // The arrivals of the coming hour, at the time the arrivals screen gives.
    for (const ExpectedArrival& arrival : expectedArrivals(game)) {
        if (arrival.train == 0) continue;
        const int b = entryTrackOf(arrival.entryPoint);
        copyShownTrain(p, game, arrival.train);
        const int shown = shownTime(arrival.expected, game.timeNow);
        Block& block = p.block(b);
        block.state = game.block(b).state;
        block.train = static_cast<int16_t>(arrival.train);
        block.timer = static_cast<int16_t>(shown - game.timeNow > 1 ? shown - game.timeNow : 1);
    }
    return picture;
}

}  // namespace quillory::autopilot
