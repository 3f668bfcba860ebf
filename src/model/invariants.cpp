/*
 * Checks a Railway for contradictions without changing it, and gathers lines of text instead of
 * stopping at the first fault. A pass over the blocks tallies where the trains are, and a pass
 * over the trains then judges those tallies. Helper sets are checked from both ends, set to holder
 * and train to set, because either link can be wrong alone. Train and set numbers are
 * range-checked before they serve as an index, so a damaged state is reported rather than read out
 * of bounds.
 */
#include "model/invariants.h"

#include <algorithm>
#include <array>

namespace quillory {

namespace {

// The trains of the roster: 1 to the last train of the last entry point.
int rosterSize(const Railway& railway) {
    // The clamps keep a damaged count from indexing past the entry points here, or past the train
    // tallies later.
    const int points = std::clamp<int>(railway.entryPointCount, 0, entryPointCount);
    // With no entry points the roster is empty, and a block that is not Free counts as a fault.
    if (points == 0) return 0;
    return std::clamp<int>(railway.entryPoints[static_cast<size_t>(points)].lastTrain, 0,
                           trainCapacity);
}

std::string blockName(const Railway& railway, int b) {
    return "block " + std::to_string(b) + " (" + railway.block(b).code + ")";
}

std::string trainName(const Railway& railway, int t) {
    return "train " + std::to_string(t) + " (" + railway.train(t).symbol + ")";
}

}  // namespace

std::vector<std::string> checkInvariants(const Railway& railway) {
    std::vector<std::string> faults;
    const int trains = rosterSize(railway);
    const int blocks = std::clamp<int>(railway.blockCount, 0, blockCapacity);

    // Blocks, and the trains on the line.
    std::array<bool, trainCapacity + 1> onLine{};
    // Indexed by train number, so slot 0 stays unused.
    std::array<int, trainCapacity + 1> destinations{};
    std::array<int, trainCapacity + 1> places{};  // blocks it stands in or is bound for
    for (int b = 1; b <= blocks; ++b) {
        const Block& block = railway.block(b);
        if (block.state == BlockState::Free) {
            if (block.train != 0)
                faults.push_back(blockName(railway, b) + " is Free but names train " +
                                 std::to_string(block.train));
            // A running timer would bring "train 0" in or through when it runs out.
            if (block.timer != 0)
                faults.push_back(blockName(railway, b) + " is Free but has timer " +
                                 std::to_string(block.timer));
            // A Free block adds nothing to the tallies, even when it wrongly names a train.
            continue;
        }
        if (block.train < 1 || block.train > trains) {
            faults.push_back(blockName(railway, b) + " is taken but names train " +
                             std::to_string(block.train) + ", not one of the roster");
            // Such a number cannot be used as an index into the tallies.
            continue;
        }
        // Any state but Free puts the train on the line, so one waiting on an entry track counts
        // too.
        onLine[static_cast<size_t>(block.train)] = true;
        if (block.state == BlockState::Destination)
            ++destinations[static_cast<size_t>(block.train)];
        // Reserved and Passing blocks are only part of a route. One Reserved block and one
        // Destination make 1 place, as they should; one Standing and one Destination make 2, a
        // fault.
        if (block.state == BlockState::Destination || block.state == BlockState::Standing)
            ++places[static_cast<size_t>(block.train)];
    }
    for (int t = 1; t <= trains; ++t) {
        const Train& train = railway.train(t);
        // callNextTrain sets the speed class before it names the train on the entry track, so a
        // waiting train passes this test.
        if (onLine[static_cast<size_t>(t)] && (train.speedClass < 1 || train.speedClass > 3))
            faults.push_back(trainName(railway, t) + " is on the line with speed class " +
                             std::to_string(train.speedClass));
        // Two destinations also make two places; the else below keeps that from being reported
        // twice.
        if (destinations[static_cast<size_t>(t)] > 1)
            faults.push_back(trainName(railway, t) + " is the destination of " +
                             std::to_string(destinations[static_cast<size_t>(t)]) + " routes");
        // A train on the line stands somewhere or runs to somewhere, never both, never
        // neither: its route ends in the one block where it will stand.
        else if (onLine[static_cast<size_t>(t)] && places[static_cast<size_t>(t)] != 1)
            faults.push_back(trainName(railway, t) + " stands or is bound for " +
                             std::to_string(places[static_cast<size_t>(t)]) + " places");
    }

    // Helper sets and the trains that hold them.
    for (int k = 1; k <= helperSetCount; ++k) {
        // Holders are stored negated, so -7 becomes 7 here. A stored 7 becomes -7, fails the range
        // test below and is printed as 7 again.
        const int holder = -railway.helperSets[static_cast<size_t>(k)].holder;
        if (holder == 0) continue;
        const std::string set = "helper set " + std::to_string(k);
        if (holder < 1 || holder > trains) {
            faults.push_back(set + " has holder " + std::to_string(-holder) +
                             ", not minus a train of the roster");
            continue;
        }
        const Train& train = railway.train(holder);
        const bool pushes = train.helperSet == k;
        const bool forms = train.lightHelperSet == k;
        // Light helpers must name the set in lightHelperSet, other trains in helperSet; a set
        // named in the wrong field counts as not named.
        if (train.trainClass == TrainClass::LightHelpers ? !forms : !pushes)
            faults.push_back(set + " is held by " + trainName(railway, holder) +
                             ", which does not name it");
        // A cancelled train keeps the set reserved for it; any other holder is on the line.
        if (!onLine[static_cast<size_t>(holder)] && train.schedTime != 0)
            faults.push_back(set + " is held by " + trainName(railway, holder) +
                             ", which is not on the line");
    }
    // The reverse link catches what the loop above cannot: if trains 7 and 9 both name set 4 and
    // its holder is -7, that loop finds nothing wrong with the set, and 9 is reported here.
    for (int t = 1; t <= trains; ++t) {
        const Train& train = railway.train(t);
        for (const int k : {train.helperSet, train.lightHelperSet}) {
            if (k == 0) continue;
            // Comes before the holder lookup, which needs k as a valid index.
            if (k < 0 || k > helperSetCount) {
                faults.push_back(trainName(railway, t) + " names helper set " + std::to_string(k) +
                                 ", which does not exist");
            } else if (railway.helperSets[static_cast<size_t>(k)].holder != -t) {
                faults.push_back(trainName(railway, t) + " names helper set " + std::to_string(k) +
                                 ", whose holder is " +
                                 std::to_string(railway.helperSets[static_cast<size_t>(k)].holder));
            }
        }
        if (train.lightHelperSet != 0 && train.trainClass != TrainClass::LightHelpers)
            faults.push_back(trainName(railway, t) +
                             " is not light helpers but names light-helpers set " +
                             std::to_string(train.lightHelperSet));
        // The two conditions must agree, so != picks out a mismatch either way, and the message
        // then tells which one it is.
        if (train.trainClass == TrainClass::LightHelpers &&
            (train.lightHelperSet != 0) != onLine[static_cast<size_t>(t)])
            faults.push_back(trainName(railway, t) + (train.lightHelperSet != 0
                                                          ? " is in use but not on the line"
                                                          : " is on the line but not in use"));
        if (train.helperSet != 0 && train.trainClass == TrainClass::LightHelpers)
            faults.push_back(trainName(railway, t) +
                             " is light helpers but pushes with helper set " +
                             std::to_string(train.helperSet));
    }
    return faults;
}

}  // namespace quillory
