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
};

// The autopilot's judgement. Every candidate move (and waiting) is tried on the picture
// with the game's own rules and played ahead with a dispatcher of simple habits; the one
// that loses the fewest points (weighed in tenths, with the minutes trains stand waiting)
// is chosen. Same picture and refusals, same decision.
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

// The blocks a train may be sent to next from block `from`, by the route book, and the
// helper tracks at Summit; 0 ends the list.
std::span<const int> destinationsFrom(int from);

}  // namespace quillory::autopilot
