#pragma once
// What a move really does to the score: the railway (all of it, not the autopilot's picture)
// played on through the model's own move and minute, with the autopilot deciding at every
// minute as it does at the keyboard. Used to check the figures a hint's reason quotes.
#include <vector>

#include "autopilot/picture.h"
#include "autopilot/planner.h"
#include "model/blocks.h"
#include "model/minute_tick.h"
#include "model/points.h"
#include "model/random.h"
#include "movement/move_rules.h"

namespace quillory::testing {

// The score less the points that the late trains on the line still owe, counted train by
// train as the model charges them when they leave.
inline int pointsWithOwed(const Railway& railway) {
    std::vector<bool> counted(trainCapacity + 1, false);
    int owed = 0;
    for (int b = 1; b <= railway.blockCount; ++b) {
        const int t = railway.block(b).train;
        if (t == 0 || isEntryTrack(b) || counted[static_cast<size_t>(t)]) continue;
        counted[static_cast<size_t>(t)] = true;
        owed += lateCharge(railway.train(t));
    }
    return railway.score - owed;
}

// The autopilot's moves of one minute, then the minute's tick. Moves in `barred` are not
// made.
inline void autopilotMinute(Railway& railway, Random& random, autopilot::Planner& planner,
                            std::vector<autopilot::Move> barred) {
    Events events;
    for (int k = 0; k < 40; ++k) {
        const autopilot::Decision d = planner.decide(autopilot::buildPicture(railway), barred);
        if (d.wait) break;
        barred.push_back(d.move);
        orderMove(railway, random, events, d.move.from, d.move.to);
    }
    if (railway.timeNow <= railway.shiftEnd) minuteTick(railway, events);
}

// Played on for `minutes` from `start`: `first` made at once when it is given, or else the
// train in `heldBlock` held back where it stands for `holdMinutes`; the autopilot plays the
// rest. The points (pointsWithOwed) at the end.
inline int playedOn(const Railway& start, const autopilot::Move* first, int heldBlock,
                    int holdMinutes, int minutes) {
    Railway railway = start;
    Random random{1965};
    autopilot::Planner planner;
    std::vector<autopilot::Move> barred;
    if (first != nullptr) {
        Events events;
        orderMove(railway, random, events, first->from, first->to);
        barred.push_back(*first);
    }
    const int heldTrain = heldBlock != 0 ? railway.block(heldBlock).train : 0;
    for (int m = 0; m < minutes; ++m) {
        std::vector<autopilot::Move> bar;
        if (m == 0) bar = barred;
        if (heldTrain != 0 && m < holdMinutes)
            for (int to = 1; to <= railway.blockCount; ++to)
                bar.push_back({heldTrain, heldBlock, to});
        autopilotMinute(railway, random, planner, bar);
    }
    return pointsWithOwed(railway);
}

}  // namespace quillory::testing
