#include "autopilot/lookahead.h"

#include "core/minute_tick.h"
#include "model/blocks.h"
#include "model/place_codes.h"
#include "movement/move_command.h"
#include "movement/route_rules.h"

namespace quillory::autopilot {

namespace {

constexpr uint64_t lookaheadSeed = 1965;
constexpr int tehachapiStation = 79;
constexpr int summitStation = 85;

// The stations where trains with work there must stop, by the tracks of the station.
struct WorkPlace {
    int station;
    int lowest;
    int highest;
};
constexpr WorkPlace workPlaces[] = {
    {53, blk::CL1, blk::CL2}, {57, blk::RO1, blk::RO2}, {70, blk::MCW, blk::MC1}};

struct WrongTrack {
    int entryPoint;
    int first;
    int last;
};
constexpr WrongTrack wrongTracks[] = {
    {1, blk::bsf, blk::bsf}, {2, blk::bsp, blk::bsp},  {9, blk::sn + 1, blockCapacity},
    {11, blk::sn, blk::sn},  {11, blk::PD2, blk::PD2}, {11, blk::ws, blk::ws},
};

bool isSummitHelperTrack(int b) { return b == blk::SU2 || b == blk::SU3; }

}  // namespace

Lookahead::Lookahead() : random_(lookaheadSeed), game_(platform_, random_) {
    platform_.setKeepScreens(false);
}

void Lookahead::load(const GameState& line) {
    game_.state = line;
    game_.state.soundOn = false;
    game_.state.waitAfterError = false;
    game_.state.scoreLogging = false;
    game_.state.mousePresent = false;
    random_.reseed(lookaheadSeed);
}

// The checks the move dialogue makes before the route rules, without their messages.
bool Lookahead::passesChecks(int from, int to) const {
    const GameState& s = game_.state;
    const Train& t = s.train(s.block(from).train);
    for (const WorkPlace& w : workPlaces) {
        if (t.workStop[0] != w.station && t.workStop[1] != w.station) continue;
        if ((from > w.highest && to < w.lowest) || (from < w.lowest && to > w.highest))
            return false;
    }
    const bool pushed = t.trainClass != TrainClass::LightHelpers && t.helperSet != 0;
    const int toStation = s.block(to).station;
    if (pushed && toStation > t.helpersOffAt) return false;
    if (pushed && t.helpersOffAt == summitStation &&
        (toStation == tehachapiStation || toStation == summitStation)) {
        const Block& su2 = s.block(blk::SU2);
        const bool sidingFull = su2.train != 0 && s.block(blk::SU3).train != 0;
        const Train& onSu2 = s.train(su2.train);
        if (sidingFull && onSu2.helperSet != 0 && onSu2.helpersOffAt == summitStation) return false;
    }
    const int fromStation = s.block(from).station;
    if (isEastbound(s, from) ? toStation < fromStation : toStation > fromStation) return false;
    const int destEP = destinationEntryPoint(s, from);
    for (const WrongTrack& w : wrongTracks)
        if (w.entryPoint == destEP && to >= w.first && to <= w.last) return false;
    return s.block(to).state == BlockState::Free;
}

// Helpers come off through the dialogue itself, which draws the uncoupling time.
bool Lookahead::cutOffHelpers(int from, int to) {
    GameState& s = game_.state;
    const int train = s.block(from).train;
    std::string keys = s.block(from).code + "\r" + s.block(to).code + "\r";
    platform_.keys(keys, platform_.nowMs());
    moveDialog(game_);
    while (platform_.keysLeft() > 0 && platform_.keyWaiting())
        platform_.readKey(game_.screen);
    return s.block(from).train == train && s.train(train).helperSet == 0 && s.block(to).train != 0;
}

bool Lookahead::move(int from, int to) {
    GameState& s = game_.state;
    if (from < 1 || from > s.blockCount || to < 1 || to > s.blockCount) return false;
    const Block& start = s.block(from);
    const int train = start.train;
    if ((start.state != BlockState::Standing && start.state != BlockState::Destination) ||
        train == 0)
        return false;
    if (isArrivalTrack(s, to)) ++to;
    if (isSummitHelperTrack(from) && isSummitHelperTrack(to)) {
        const Train& t = s.train(train);
        if (start.state != BlockState::Standing || t.helperSet == 0 ||
            t.trainClass == TrainClass::LightHelpers || t.helpersOffAt != start.station ||
            s.block(to).train != 0)
            return false;
        return cutOffHelpers(from, to);
    }
    if (!passesChecks(from, to)) return false;
    const int16_t score = s.score;
    if (!runRouteRules(game_, from, to)) return false;
    if (s.block(to).state == BlockState::Destination && s.block(to).train == train) return true;
    s.score = score;
    return false;
}

void Lookahead::tick() {
    if (game_.state.timeNow <= game_.state.shiftEnd) minuteTick(game_);
}

}  // namespace quillory::autopilot
