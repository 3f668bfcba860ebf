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

// Why the planner decided as it did, as its judgement names it. The texts are in
// reasons.h; every figure here is one the look ahead computed.
enum class ReasonKind {
    MoveSavesPoints,   // holding the train back loses points within the hour
    MoveSavesWaiting,  // no points within the hour, but trains stand longer
    MoveNoWorse,       // the move plays out no worse than holding it back
    HelpersOff,        // its helpers come off at Summit: the move onto the other track
    HeldBackDelays,    // the best move would hold up another train
    HeldBackCosts,     // the best move loses points within the hour
    HeldBackStanding,  // the best move leaves trains standing longer
    HeldBackNoGain,    // the best move gains nothing over holding it back
    NoFreeTrack,       // a train needs orders but no move the rules take is open to it
    NotYetDue,         // the first train to need orders needs them in a few minutes
    NothingDue,        // no train needs orders now or within a few minutes
};

struct Reason {
    ReasonKind kind = ReasonKind::NothingDue;
    int block = 0;  // the track of the train the reason is about
    int to = 0;     // the move made or held back
    // At the end of the look ahead (the horizon), the best habit of each play: how many
    // points (score less the points late trains owe) the worse of the move and the hold
    // has less than the better, and how many more minutes its trains stood waiting.
    int points = 0;
    int standing = 0;
    int otherTrain = 0;    // the train the held move would hold up
    int otherMinutes = 0;  // the minutes more it would stand
    int dueIn = 0;         // NotYetDue: the minutes until the train needs orders
    int horizon = 0;       // the minutes played ahead
    bool operator==(const Reason&) const = default;
};

// How hard the planner looks: counts only, so that a decision never depends on how fast
// the machine is.
struct Effort {
    int horizon = 60;        // minutes each candidate is played ahead
    int maxCandidates = 24;  // moves judged at one decision, the most urgent first
    int holdMinutes = 20;    // a train held back is played ahead as held for this long
    int judgeEvery = 20;     // the railway is judged every so many minutes of the look ahead
    int movesPerMinute = 0;  // the most moves its dispatcher makes in a minute (0: no limit)
};

// Which move a decision takes. The autopilot moves the first train, the most urgent
// first, whose move plays out better than holding it back. A hint is for a player who
// makes one move at a time, and slower: of the trains whose move plays out better than
// holding them back, it takes the move that gains most.
enum class Choice { FirstBetter, MostGain };

// The autopilot's judgement. Train by train, the most urgent first (passenger, then
// priority trains, then the rest, light helpers last; the least time in hand first), each
// move the rules would take now is tried on the picture with the game's own rules and
// played ahead for the horizon by dispatchers of a few simple habits; so is holding the
// train back. The first train for which a move plays out better than holding it back is
// moved (by Choice::MostGain, the move that gains most over its hold). A railway is judged
// in tenths of a point: the points it has, less those its late trains still owe, less the
// minutes trains stood waiting (dearer for passenger and priority trains) and more for
// trains shut in. A candidate's worth is the sum of those judgements every `judgeEvery`
// minutes of its look ahead, so that trouble soon counts more than trouble late, and
// trouble put off until just beyond the horizon still counts. Same picture and refusals,
// same decision.
class Planner {
  public:
    explicit Planner(Effort effort = {}, Choice choice = Choice::FirstBetter)
        : effort_(effort), choice_(choice) {}
    // The next move, or a wait. Moves in `refused` are not chosen again. With `why`, also
    // the reason, from the same look ahead; the decision is the same either way.
    Decision decide(const Picture& picture, std::span<const Move> refused = {},
                    Reason* why = nullptr);

  private:
    Effort effort_;
    Choice choice_;
    Lookahead trial_;
    Lookahead ahead_;
};

// What a move does in the next hour as the autopilot itself would play it on: the picture
// played on for the horizon with the planner deciding at every minute, once with the move
// made now and once with its train held back for the hold (`Effort::holdMinutes`). The
// points (the score less the points late trains still owe) at the end of each.
struct PlayedOn {
    int moved = 0;
    int held = 0;
};
PlayedOn playOn(const Picture& picture, const Move& move, const Effort& effort = {});

}  // namespace quillory::autopilot
