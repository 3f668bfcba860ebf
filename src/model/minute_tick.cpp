/*
 * Moves the railway on by one minute and reports what happened as events. minuteTick counts down
 * the running block timers; when one reaches 0, expire picks the handler by the sort of track, and
 * the handler moves the block to its next state or frees it. A train comes in from an entry track,
 * which is then given its next train, and leaves by a departure track, where points are settled
 * and helper sets released. Timers hold whole minutes, so minuteTick must run exactly once for
 * each game minute.
 */
#include "model/minute_tick.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "model/blocks.h"
#include "model/daily_variations.h"
#include "model/place_codes.h"
#include "model/points.h"
#include "model/stations.h"

namespace quillory {

namespace {

// Entry tracks TER1 to TER12 and the first block each leads onto.
constexpr std::array<int, 12> firstBlockOfEntry{
    blk::BSP_ARR, blk::BSF_ARR, 0,           0,          blk::CA1, 0, blk::TEH, 0,
    blk::SN_ARR,  blk::WS_ARR,  blk::RV_ARR, blk::CH_ARR};

// Trains 5 and 29 run to Mojave and end their run on its station tracks.
bool terminatesAtMojave(int train, int stationNumber) {
    return (train == 5 || train == 29) && stationNumber == station::Mojave;
}

// Brace initialisation refuses to narrow int to int16_t, hence the casts.
Event trainEvent(EventKind kind, int train, int block, int points = 0) {
    return {kind,
            static_cast<int16_t>(train),
            static_cast<int16_t>(block),
            static_cast<int16_t>(points),
            {}};
}

// Leaves the timer alone: callers come here when it has just run out, so the Free block has timer
// 0, as checkInvariants demands.
void freeBlock(Block& b) {
    b.train = 0;
    b.state = BlockState::Free;
}

int runningTime(const Railway& railway, int block, int train) {
    const Train& t = railway.train(train);
    return runTime(railway, block, trainDirection(t), t.speedClass);
}

void enterFromEntryTrack(Railway& railway, Events& events, int b) {
    Block& entry = railway.block(b);
    const int t = entry.train;
    const int f = entryFirstBlock(b);
    // While the first block is taken, or the entry track leads nowhere, the train tries again each
    // minute and its lateness grows by one each time.
    if (f == 0 || railway.block(f).state != BlockState::Free) {
        entry.timer = 1;
        ++railway.train(t).lateness;
        return;
    }
    // The side of entry decides the direction here, not the train's terminals.
    const int direction = b <= blk::TER6 ? East : West;
    Block& first = railway.block(f);
    first.train = static_cast<int16_t>(t);
    first.state = BlockState::Standing;
    first.timer = static_cast<int16_t>(runTime(railway, f, direction, railway.train(t).speedClass));
    events.push_back(trainEvent(EventKind::TrainEntered, t, f));
    // Must come last, since it puts the next train on the entry track or frees it. The track's
    // station field serves as the entry point number.
    callNextTrain(railway, entry.station);
}

// A train that leaves the line takes no helper set with it. In play its helpers are
// always cut off at Summit first; a continued game could still hold one, which would
// otherwise never come home for the rest of the shift.
void sendHelpersHome(Railway& railway, int train) {
    Train& t = railway.train(train);
    if (t.helperSet < 1 || t.helperSet > helperSetCount) return;
    HelperSet& set = railway.helperSets[static_cast<size_t>(t.helperSet)];
    // A set that now names another holder is not taken from it.
    if (set.holder == -train) set.holder = 0;
    t.helperSet = 0;
}

void arriveAtDestination(Railway& railway, Events& events, int b) {
    Block& block = railway.block(b);
    Train& t = railway.train(block.train);
    const bool light = t.trainClass == TrainClass::LightHelpers;
    // Copied because freeBlock clears block.train before the event is made.
    const int train = block.train;
    if (lateCharge(t) > 0) {
        chargeLateness(railway, events, train);
    } else if (t.trainClass == TrainClass::Passenger) {
        // An allowance of 47 minutes passes 9 here and would pass 4 for a Priority train, as
        // division drops the remainder.
        timekeepingBonus(railway, events, t.allowance / 5, train);
    } else if (t.trainClass == TrainClass::Priority) {
        timekeepingBonus(railway, events, t.allowance / 10, train);
    }
    t.allowance = 0;
    if (light) {
        // Both ends of the link are cleared together, or checkInvariants would report the set.
        railway.helperSets[static_cast<size_t>(t.lightHelperSet)].holder = 0;
        t.lightHelperSet = 0;
    }
    sendHelpersHome(railway, train);
    freeBlock(block);
    events.push_back(trainEvent(EventKind::TrainLeft, train, b));
}

void reportWork(const Railway& railway, Events& events, int b) {
    const int t = railway.block(b).train;
    const int minutes = workDwellAt(railway, t, b);
    if (minutes <= 0) return;
    Event work = trainEvent(EventKind::WorkStop, t, b);
    work.minutes = static_cast<int16_t>(minutes);
    events.push_back(std::move(work));
}

void expireTrackBlock(Railway& railway, Events& events, int b) {
    Block& block = railway.block(b);
    const int t = block.train;
    switch (block.state) {
    case BlockState::Destination:
        block.state = BlockState::Standing;
        // With 6 minutes of running and 20 of work the timer is 26, and the train's allowance
        // starts to shrink only after that.
        block.timer = static_cast<int16_t>(runningTime(railway, b, t) + workDwellAt(railway, t, b));
        reportWork(railway, events, b);
        break;
    case BlockState::Reserved:
        // A stub track is Reserved only when a train bound for it was sent on before it
        // got there: the train runs through it like a station track and then frees it.
        block.state = BlockState::Passing;
        // At least 1, because minuteTick passes over a Passing block with timer 0, and the block
        // would stay taken.
        block.timer = static_cast<int16_t>(std::max(runningTime(railway, b, t), 1) +
                                           workDwellAt(railway, t, b));
        reportWork(railway, events, b);
        break;
    case BlockState::Passing:
        freeBlock(block);
        break;
    case BlockState::Standing:
        // A train that does not end its run here stays Standing with timer 0 and uses up its
        // allowance minute by minute.
        if (block.kind != BlockKind::StubTrack && terminatesAtMojave(t, block.station)) {
            Train& train = railway.train(t);
            chargeLateness(railway, events, t);
            train.allowance = 0;
            sendHelpersHome(railway, t);
            freeBlock(block);
            events.push_back(trainEvent(EventKind::TrainArrived, t, b));
        }
        break;
    case BlockState::Free:
        break;
    }
}

void expire(Railway& railway, Events& events, int b) {
    Block& block = railway.block(b);
    if (isEntryTrack(b)) {
        enterFromEntryTrack(railway, events, b);
    } else if (isArrivalTrack(railway, b)) {
        // A Standing train is left in place; only a train passing through frees the track when the
        // timer ends.
        if (block.state == BlockState::Passing) freeBlock(block);
    } else if (isDepartureTrack(railway, b)) {
        // Leaving takes two timers: the first ends when the train reaches the track, the second
        // when it has run off the line.
        if (block.state == BlockState::Destination) {
            block.state = BlockState::Standing;
            block.timer = static_cast<int16_t>(runningTime(railway, b, block.train));
        } else {
            arriveAtDestination(railway, events, b);
        }
    } else {
        expireTrackBlock(railway, events, b);
    }
}

}  // namespace

// Gives 0 for a block that is no entry track and for TER3, TER4, TER6 and TER8, which lead onto no
// block. TER5 has index 4 and gives CA1.
int entryFirstBlock(int entryTrack) {
    if (!isEntryTrack(entryTrack)) return 0;
    return firstBlockOfEntry[static_cast<size_t>(entryTrack - blk::TER1)];
}

void minuteTick(Railway& railway, Events& events) {
    // Blocks are taken in ascending order, so a timer set on a higher-numbered block during this
    // sweep already loses a minute in it.
    for (int b = 1; b <= railway.blockCount; ++b) {
        Block& block = railway.block(b);
        if (block.timer > 0) {
            --block.timer;
            if (block.timer == 0) expire(railway, events, b);
        } else if (block.state == BlockState::Standing) {
            --railway.train(block.train).allowance;
        }
    }
    // The clock moves after the sweep, which callNextTrain allows for with its minus 1: called at
    // 100 for entry at 130, it sets 29, which runs out in the sweep that turns the clock from 129
    // to 130.
    ++railway.timeNow;
    if (railway.timeNow > railway.shiftEnd) railway.shiftOver = true;
}

}  // namespace quillory
