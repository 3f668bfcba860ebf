#pragma once
#include <span>
#include <string>

#include "autopilot/lookahead.h"
#include "autopilot/picture.h"

namespace quillory::autopilot {

// One move as the dispatcher types it: the train's track and the track it is sent to
// (for a terminal, the departure track the move ends on).
struct Move {
    int train = 0;
    int from = 0;
    int to = 0;
    bool operator==(const Move&) const = default;
};

struct Decision {
    bool wait = true;
    Move move;
    std::string symbol;    // the train's symbol, blanks trimmed
    std::string fromCode;  // what is typed at "Move from: "
    std::string toCode;    // what is typed at "Move to: "
    bool operator==(const Decision&) const = default;
};

// "move 1-807 from CA2 to BV1", or "wait".
std::string describe(const Decision& decision);

// How hard the planner looks: counts only, so that a decision never depends on how fast
// the machine is.
struct Effort {
    int horizon = 60;        // minutes each candidate is played ahead
    int maxCandidates = 24;  // moves judged at one decision, the most urgent first
    int holdMinutes = 20;    // a train held back is played ahead as held for this long
    int judgeEvery = 20;     // the railway is judged every so many minutes of the look ahead
};

// The autopilot's judgement. Train by train, the most urgent first (passenger, then
// priority trains, then the rest, light helpers last; the least time in hand first), each
// move the rules would take now is tried on the picture with the game's own rules and
// played ahead for the horizon by dispatchers of a few simple habits; so is holding the
// train back. The first train for which a move plays out better than holding it back is
// moved. A railway is judged in tenths of a point: the points it has, less those its late
// trains still owe, less the minutes trains stood waiting (dearer for passenger and
// priority trains) and more for trains shut in. A candidate's worth is the sum of those
// judgements every `judgeEvery` minutes of its look ahead, so that trouble soon counts
// more than trouble late, and trouble put off until just beyond the horizon still counts.
// Same picture and refusals, same decision.
class Planner {
  public:
    explicit Planner(Effort effort = {}) : effort_(effort) {}
    // The next move, or a wait. Moves in `refused` are not chosen again.
    Decision decide(const Picture& picture, std::span<const Move> refused = {});

  private:
    Effort effort_;
    Lookahead trial_;
    Lookahead ahead_;
};

}  // namespace quillory::autopilot
