#pragma once
#include <cstdint>

#include "model/events.h"
#include "model/railway.h"
#include "model/random.h"

namespace quillory::autopilot {

// A railway of the autopilot's own on which it tries moves and lets the clock run, with
// the game's own rules: the move rules and the minute tick. The one place where the
// autopilot calls into the simulation. Its generator is its own and always starts from the
// same seed, so a try gives the same outcome on every machine.
class Lookahead {
  public:
    Lookahead();
    Lookahead(const Lookahead&) = delete;
    Lookahead& operator=(const Lookahead&) = delete;

    // Starts again from this railway.
    void load(const Railway& line);
    const Railway& line() const { return line_; }

    // Carries out the move as the move dialogue would: true when the train is on its
    // way; false, with nothing changed and no point lost, when the move would be
    // refused for any reason.
    bool move(int from, int to);
    // One minute of the clock.
    void tick();

  private:
    Railway line_;
    Random random_;
    Events events_;
};

// The minutes every look ahead of this thread has played so far: the autopilot's work, as a
// count, for a caller that holds it to a budget.
int64_t lookaheadMinutesPlayed();

}  // namespace quillory::autopilot
