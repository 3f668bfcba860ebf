#pragma once
#include "core/game.h"
#include "platform/headless_platform.h"

namespace quillory::autopilot {

// A railway of the autopilot's own on which it tries moves and lets the clock run, with
// the game's own rules: the move rules and the minute tick. The one place where the
// autopilot calls into the simulation. What it shows goes to a throwaway screen on a
// virtual clock; its generator is its own and always starts from the same seed, so a
// try gives the same outcome on every machine.
class Lookahead {
  public:
    Lookahead();
    Lookahead(const Lookahead&) = delete;
    Lookahead& operator=(const Lookahead&) = delete;

    // Starts again from this railway.
    void load(const GameState& line);
    const GameState& line() const { return game_.state; }

    // Carries out the move as the move dialogue would: true when the train is on its
    // way; false, with nothing changed and no point lost, when the move would be
    // refused for any reason.
    bool move(int from, int to);
    // One minute of the clock.
    void tick();

  private:
    bool passesChecks(int from, int to) const;
    bool cutOffHelpers(int from, int to);

    HeadlessPlatform platform_;
    Random random_;
    Game game_;
};

}  // namespace quillory::autopilot
