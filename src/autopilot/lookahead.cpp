#include "autopilot/lookahead.h"

#include "model/minute_tick.h"
#include "movement/move_rules.h"

namespace quillory::autopilot {

namespace {

constexpr uint64_t lookaheadSeed = 1965;

thread_local int64_t minutesPlayed = 0;

bool refused(const Events& events) {
    for (const Event& e : events)
        if (e.kind == EventKind::PointsLost || e.kind == EventKind::RouteNotClear ||
            e.kind == EventKind::MoveRefused)
            return true;
    return false;
}

}  // namespace

Lookahead::Lookahead() : random_(lookaheadSeed) {}

void Lookahead::load(const Railway& line) {
    line_ = line;
    random_.reseed(lookaheadSeed);
}

bool Lookahead::move(int from, int to) {
    if (!isBlock(line_, from) || !isBlock(line_, to)) return false;
    // What the move dialogue asks of the start place before the rules.
    if (!hasTrainToMove(line_, from)) return false;
    // A refused move changes nothing but the score, which the try gives back.
    const int16_t score = line_.score;
    events_.clear();
    orderMove(line_, random_, events_, from, to);
    if (!refused(events_)) return true;
    line_.score = score;
    return false;
}

void Lookahead::tick() {
    if (line_.timeNow > line_.shiftEnd) return;
    events_.clear();
    minuteTick(line_, events_);
    ++minutesPlayed;
}

int64_t lookaheadMinutesPlayed() { return minutesPlayed; }

}  // namespace quillory::autopilot
