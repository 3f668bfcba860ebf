/*
 * Decides whether a move ordered by the dispatcher may happen, and either carries it out or
 * reports why not. orderMove is the way in: it settles the destination, sends moves between the
 * two Summit helper tracks to the uncoupling code, and puts the others through the operating rules
 * before the route rules reserve blocks. The operating rules stop at the first failure, so later
 * ones are not reported. Station numbers rise eastward, and the direction tests rely on that.
 */
#include "movement/move_rules.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "model/blocks.h"
#include "model/place_codes.h"
#include "model/points.h"
#include "model/roster_table.h"
#include "model/stations.h"
#include "model/train_names.h"
#include "movement/move_texts.h"
#include "movement/reservation.h"
#include "movement/route_rules.h"

namespace quillory {

namespace {

// A station where a train with work there must stop: a move that jumps from the blocks
// below `lowest` to those above `highest`, or back, passes it by.
struct WorkPlace {
    int station;
    int lowest;
    int highest;
    std::string_view refusal;
};
constexpr std::array<WorkPlace, 3> workPlaces{{
    {station::Cliff, blk::CL1, blk::CL2, "This train has work to do at Cliff"},
    {station::Rowen, blk::RO1, blk::RO2, "This train has work to do at Rowen"},
    {station::Marcel, blk::MCW, blk::MC1, "This train has work to do at Marcel"},
}};

// Tracks that are always a wrong route for a train leaving by the given entry point.
struct WrongTrack {
    int entryPoint;
    int first;
    int last;
};
// Both ends of a range are included. A row that names the same block twice bars a single track,
// while the row for entry point 9 bars the blocks numbered above SN_DEP.
constexpr std::array<WrongTrack, 6> wrongTracks{{
    {1, blk::BSF_DEP, blk::BSF_DEP},
    {2, blk::BSP_DEP, blk::BSP_DEP},
    {9, blk::SN_DEP + 1, blockCapacity},
    {11, blk::SN_DEP, blk::SN_DEP},
    {11, blk::PD2, blk::PD2},
    {11, blk::WS_DEP, blk::WS_DEP},
}};

int stationOf(const Railway& railway, int b) { return railway.block(b).station; }

bool passesWorkPlaces(Events& events, const Train& t, int trainNumber, int from, int to) {
    for (const WorkPlace& w : workPlaces) {
        if (t.workStop[0] != w.station && t.workStop[1] != w.station) continue;
        // The comparisons are strict, so a move that starts or ends on a block from lowest to
        // highest is let through; only a jump over the whole range is refused.
        const bool passesBy =
            (from > w.highest && to < w.lowest) || (from < w.lowest && to > w.highest);
        if (passesBy) {
            refuseMove(events, w.refusal, trainNumber);
            return false;
        }
    }
    return true;
}

// The operating rules every move must keep, in the order the dispatcher is told of them.
bool passesGeneralChecks(Railway& railway, Events& events, int from, int to) {
    const int trainNumber = railway.block(from).train;
    const Train& t = railway.train(trainNumber);
    const bool pushed = isPushed(t);
    if (!passesWorkPlaces(events, t, trainNumber, from, to)) return false;
    // A larger station number lies further east, beyond the place where the helpers come off. The
    // move to that station itself is still allowed.
    if (pushed && stationOf(railway, to) > t.helpersOffAt) {
        refuseMove(events,
                   std::string("Helpers must be removed at ") +
                       std::string(helpersOffPlaceName(t.helpersOffAt)),
                   trainNumber);
        return false;
    }
    if (pushed && hasHelpersForSummit(t) &&
        (stationOf(railway, to) == station::Tehachapi ||
         stationOf(railway, to) == station::Summit)) {
        const Block& su2 = railway.block(blk::SU2);
        const bool sidingFull = su2.train != 0 && railway.block(blk::SU3).train != 0;
        // sidingFull comes first so that the train on SU2 is looked up only when there is one.
        if (sidingFull && hasHelpersForSummit(railway.train(su2.train))) {
            refuseMove(events, "You must first clear Summit helper siding", trainNumber);
            return false;
        }
    }
    // Tested before the state of the track, so a wrong route costs its point even when the
    // destination is occupied.
    if (isWrongRoute(railway, destinationEntryPoint(railway, from), from, to)) {
        losePoints(railway, events, 1, wrongRouteReason, trainNumber);
        return false;
    }
    if (!isBlockFree(railway, to)) {
        routeNotClear(railway, events, trainNumber);
        return false;
    }
    return true;
}

int freeLightHelpersTrain(const Railway& railway, bool sf) {
    const int first = sf ? firstSfLightHelpers : firstSpLightHelpers;
    const int last = sf ? lastSfLightHelpers : lastSpLightHelpers;
    for (int h = first; h <= last; ++h)
        if (railway.train(h).lightHelperSet == 0) return h;
    return 0;
}

// Cuts the helpers off the train standing on one Summit helper track and stands them,
// as a light-helpers train, on the other.
void takeHelpersOff(Railway& railway, Random& random, Events& events, int from, int to) {
    Block& start = railway.block(from);
    const int trainNumber = start.train;
    Train& train = railway.train(start.train);
    // A train still on its way in (Destination) may be given a move but cannot be uncoupled. The
    // refusals all come before the first write and the random draw, so they leave both tracks and
    // the generator untouched.
    if (start.state != BlockState::Standing || train.helperSet == 0 ||
        train.helpersOffAt != start.station) {
        refuseMove(events, notPossibleText, trainNumber);
        return;
    }
    Block& siding = railway.block(to);
    if (siding.train != 0) {
        refuseMove(events, "That track is already occupied", trainNumber);
        return;
    }
    const int h = freeLightHelpersTrain(railway, train.isSF);
    if (h == 0) {
        refuseMove(events, "Too many helpers already on line", trainNumber);
        return;
    }
    // Kept in a local because train.helperSet is cleared below, while the holder, the symbol and
    // the event still need the number.
    const int set = train.helperSet;
    Train& helpers = railway.train(h);
    helpers.lightHelperSet = static_cast<int16_t>(set);
    railway.helperSets[static_cast<size_t>(set)].holder = static_cast<int16_t>(-h);
    train.helperSet = 0;

    const auto uncoupling = static_cast<int16_t>(12 + random(8));
    // Both tracks get the same drawn value, so the train and its former helpers start with equal
    // timers.
    start.timer = uncoupling;
    siding.state = BlockState::Standing;
    siding.train = static_cast<int16_t>(h);
    siding.timer = uncoupling;

    std::string symbol = "H" + railway.locoNumbers[static_cast<size_t>(set)].label;
    // A label of "12" gives "H12" and two blanks, the five characters a symbol is padded to; a
    // longer text is cut.
    symbol.resize(5, ' ');
    helpers.symbol = symbol;
    helpers.speedClass = 2;
    Event cutOff{EventKind::HelpersCutOff,
                 static_cast<int16_t>(trainNumber),
                 static_cast<int16_t>(from),
                 0,
                 {}};
    cutOff.helperSet = static_cast<int16_t>(set);
    events.push_back(std::move(cutOff));
}

}  // namespace

bool isBlock(const Railway& railway, int id) { return id >= 1 && id <= railway.blockCount; }

bool runsEast(int exitPoint, int from) {
    // Exit point 3 gives west from an ordinary block but east from CH_ARR; exit point 9 gives east
    // from both.
    return !(exitPoint >= 1 && exitPoint <= 5 && from != blk::CH_ARR);
}

bool isEastbound(const Railway& railway, int from) {
    return runsEast(destinationEntryPoint(railway, from), from);
}

bool isWrongRoute(const Railway& railway, int exitPoint, int from, int to) {
    const int fromStation = stationOf(railway, from);
    const int toStation = stationOf(railway, to);
    // Equal station numbers pass in both directions, so a move within one station is wrong only if
    // the table below bars the track.
    if (runsEast(exitPoint, from) ? toStation < fromStation : toStation > fromStation) return true;
    for (const WrongTrack& w : wrongTracks)
        if (w.entryPoint == exitPoint && to >= w.first && to <= w.last) return true;
    return false;
}

void orderMove(Railway& railway, Random& random, Events& events, int from, int to) {
    // The block `from` must hold a train, as hasTrainToMove tells; the checks below look the train
    // up without testing for 0.
    const int train = railway.block(from).train;
    if (!isBlock(railway, to)) {
        // The switch boxes stand for no track.
        refuseMove(events, notPossibleText, train);
        return;
    }
    // Trains leave the territory through the second track of a terminal.
    if (isArrivalTrack(railway, to)) ++to;
    if (isSummitHelperTrack(from) && isSummitHelperTrack(to)) {
        takeHelpersOff(railway, random, events, from, to);
        return;
    }
    if (!passesGeneralChecks(railway, events, from, to)) return;
    // False means only that no route place lists `from`. Other refusals are already reported
    // inside runRouteRules, so reporting them here too would double them.
    if (!runRouteRules(railway, events, from, to)) refuseMove(events, notPossibleText, train);
}

}  // namespace quillory
