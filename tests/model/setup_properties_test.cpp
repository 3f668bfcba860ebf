// What every shift's set-up guarantees, whatever the draws: checked over many seeds.
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "model/daily_variations.h"
#include "model/railway_model.h"
#include "roster_facts.h"

namespace quillory {
namespace {

using namespace testing;

// Entry points whose trains are called on to their entry track during set-up. The other seven are
// listed in HoldForEverySeed, where their tracks must stay free; the two lists together cover 1 to
// 12.
constexpr int calledEntryPoints[] = {1, 2, 9, 11, 12};
constexpr int seedCount = 400;

// Both stages are kept because the variations overwrite what the checks need: cancelling a train
// sets its schedTime to 0, and spacing trains out raises their lateness.
struct ShiftSetUp {
    Railway roster;  // after the model is built
    Railway shift;   // after the daily variations
};

// The first copy has to be taken between the two calls, since both work on the same Railway. Each
// call of this function starts a fresh Random, so a seed can be repeated.
ShiftSetUp setUpShift(uint64_t seed) {
    Random random(seed);
    Railway railway;
    buildRailwayModel(railway, random);
    ShiftSetUp result{railway, {}};
    applyDailyVariations(railway, random);
    result.shift = railway;
    return result;
}

// Has a meaning only for a train that runs; for a cancelled one schedTime is 0 and just the
// lateness is left. Callers test schedTime first.
int expectedAt(const Railway& railway, int t) {
    return railway.train(t).schedTime + railway.train(t).lateness;
}
// The entry time set-up gave a train, also when it was cancelled afterwards.
int enteredAt(const ShiftSetUp& su, int t) {
    // The scheduled time comes from the roster, where a later cancellation has not cleared it, and
    // the lateness from the shift, where the spacing has been added.
    return su.roster.train(t).schedTime + su.shift.train(t).lateness;
}
int delayOf(const Railway& railway, int t) {
    return railway.entryPoints[static_cast<size_t>(groupOf(t))].disruptionDelay;
}
// Relies on the twelve entry tracks having consecutive block numbers.
bool isEntryTrackBlock(int b) { return b >= blk::TER1 && b <= blk::TER12; }

void checkRoster(const Railway& r) {
    for (int t = 1; t <= 74; ++t) {
        SCOPED_TRACE(t);
        const int d = delayOf(r, t);
        const int late = r.train(t).lateness;
        EXPECT_GE(late, d / 3);
        // A draw from a range of n gives at most n - 1, and a range of 0 adds nothing, hence the
        // max. With a late range of 30 and a delay of 7 the limit is 29 + 6 + 9 + 2 = 46.
        const int mostDrawn = std::max(lateRanges[t] - 1, 0) + std::max(d - 1, 0) + 9 + d / 3;
        if (late <= mostDrawn) continue;
        // Only the headway rule makes a train later than its draws, to 20 minutes behind.
        bool heldBack = false;
        // A train beyond that limit must stand exactly 20 minutes behind a running leader; any
        // other gap means that the extra lateness has no explanation.
        for (const auto& [a, b] : headwayPairsToCheck)
            if (b == t && r.train(a).schedTime != 0 && r.train(b).schedTime != 0 &&
                expectedAt(r, b) == expectedAt(r, a) + 20)
                heldBack = true;
        EXPECT_TRUE(heldBack) << "lateness " << late << " beyond the draws' " << mostDrawn;
    }
    for (const auto& [a, b] : headwayPairsToCheck) {
        if (r.train(a).schedTime == 0 || r.train(b).schedTime == 0) continue;
        EXPECT_GT(expectedAt(r, b), expectedAt(r, a)) << a << " then " << b;
    }
    EXPECT_FALSE(r.train(28).schedTime != 0 && r.train(29).schedTime != 0);
}

// Recomputes from the roster what calling the trains should have given, then compares it with the
// shift: who was called, in which order, at what times, and what is left on the entry track.
void checkEntryPoint(const ShiftSetUp& su, int e) {
    SCOPED_TRACE(::testing::Message() << "entry point " << e);
    const Railway& r = su.roster;
    const Railway& railway = su.shift;
    const EntryPoint& ep = railway.entryPoints[static_cast<size_t>(e)];
    std::vector<int> called;
    for (int t = ep.firstTrain; t <= ep.lastTrain; ++t) {
        // A speedClass of 0 marks a train not yet called. It is set on calling and stays after a
        // cancellation, so cancelled trains still count in the order and the spacing.
        if (railway.train(t).speedClass == 0) continue;
        EXPECT_NE(r.train(t).schedTime, 0) << t;
        called.push_back(t);
    }
    // Called in the order of their expected times, the lower number first on equal times.
    auto byRoster = called;
    std::sort(byRoster.begin(), byRoster.end(), [&](int a, int b) {
        return std::pair(expectedAt(r, a), a) < std::pair(expectedAt(r, b), b);
    });
    // No tie-break is needed here, because the spacing checked below keeps entry times at least 40
    // minutes apart.
    auto byEntry = called;
    std::sort(byEntry.begin(), byEntry.end(),
              [&](int a, int b) { return enteredAt(su, a) < enteredAt(su, b); });
    EXPECT_EQ(byRoster, byEntry);
    // A running train that was not called must come after the last called one, so nobody is passed
    // over.
    for (int t = ep.firstTrain; t <= ep.lastTrain; ++t) {
        if (railway.train(t).speedClass != 0 || r.train(t).schedTime == 0 || byRoster.empty())
            continue;
        const int last = byRoster.back();
        EXPECT_GE(std::pair(expectedAt(r, t), t), std::pair(expectedAt(r, last), last)) << t;
    }
    // Spaced 40 minutes apart from -320 on; a train is made later only to keep the spacing.
    int previous = -360;
    // Trains wanted at -330, -300 and -100 enter at -320, -280 and -100: the first two are pushed
    // back, the third already has room.
    for (int t : byEntry) {
        const int entered = enteredAt(su, t);
        const int wanted = expectedAt(r, t);
        EXPECT_GE(entered, previous + 40) << t;
        EXPECT_EQ(entered, std::max(wanted, previous + 40)) << t;
        previous = entered;
    }
    // The last train called waits on the entry track with the timer of its entry time.
    const Block& entry = railway.block(150 + e);
    if (byEntry.empty()) {
        EXPECT_EQ(entry.state, BlockState::Free);
        EXPECT_EQ(entry.train, 0);
        EXPECT_EQ(entry.timer, 0);
        return;
    }
    const int waiting = byEntry.back();
    // A train entering at 2 or earlier may have left the entry track for a block on the line. At
    // entry point 12 the last called train has to be waiting whatever its time.
    const bool stillToCome = enteredAt(su, waiting) > 2 || e == 12;
    if (entry.state == BlockState::Free) {
        EXPECT_FALSE(stillToCome);
        EXPECT_EQ(entry.train, 0);
        EXPECT_EQ(entry.timer, 0);
        // Only when no train is left to call.
        for (int t = ep.firstTrain; t <= ep.lastTrain; ++t) {
            // The track may be empty only if each running train still uncalled is due at 2880 or
            // later.
            if (railway.train(t).speedClass != 0 || railway.train(t).schedTime == 0) continue;
            EXPECT_GE(expectedAt(railway, t), 2880) << t;
        }
    } else {
        EXPECT_EQ(entry.state, BlockState::Destination);
        EXPECT_EQ(entry.train, waiting);
        // The timer is one less than the entry time but at least 1: a train entering at 62 shows
        // 61, one entering at -5 shows 1.
        EXPECT_EQ(entry.timer, std::max(enteredAt(su, waiting) - 1, 1));
    }
}

// Goes from blocks to trains first, noting where each train stands, then from trains to blocks to
// account for those found nowhere.
void checkPlacements(const ShiftSetUp& su) {
    const Railway& r = su.roster;
    const Railway& railway = su.shift;
    std::map<int, int> blockOfTrain;
    for (int b = 1; b <= railway.blockCount; ++b) {
        const Block& block = railway.block(b);
        if (block.state == BlockState::Free) {
            EXPECT_EQ(block.train, 0) << b;
            EXPECT_EQ(block.timer, 0) << b;
            continue;
        }
        // Entry tracks are covered by checkEntryPoint and the WFH siding by checkWorkTrain; their
        // timers follow other rules.
        if (isEntryTrackBlock(b) || b == blk::WFH) continue;
        SCOPED_TRACE(::testing::Message() << "block " << b << " train " << block.train);
        const int t = block.train;
        // emplace reports false when the train is already in the map, which catches a train
        // standing in two blocks.
        EXPECT_TRUE(blockOfTrain.emplace(t, b).second);
        EXPECT_EQ(block.state, BlockState::Standing);
        EXPECT_EQ(block.timer, 0);
        const int e = groupOf(t);
        const int entered = expectedAt(railway, t);
        EXPECT_LE(entered, 2);
        // The position goes by whole quarter hours since entry, as the division drops the
        // remainder: -17 gives step 1, while 2 gives step 0.
        EXPECT_EQ(b, preShiftBlockFor(e, -entered / 15));
        // Step 12 is reached at 180 minutes before the shift. From there on, a train from entry
        // point 1 or 2 may be on the line only if its destination lies beyond entry point 9.
        if ((e == 1 || e == 2) && -entered / 15 >= 12) {
            EXPECT_GT(
                railway.terminals[static_cast<size_t>(railway.train(t).destination)].entryPoint, 9);
        }
        if (e == 9) {
            EXPECT_GE(entered, -164);
        } else if (e == 11) {
            EXPECT_GE(entered, -194);
        }
    }
    // Called trains that are nowhere were cancelled, or entered too long ago to be placed.
    for (int t = 1; t <= 74; ++t) {
        SCOPED_TRACE(t);
        const Train& train = railway.train(t);
        const bool waiting = railway.block(150 + groupOf(t)).train == t;
        // Only a called train can have been cancelled by the variations, and it must have left
        // both the line and the entry track.
        if (train.schedTime == 0 && r.train(t).schedTime != 0) {
            EXPECT_NE(train.speedClass, 0);
            EXPECT_EQ(blockOfTrain.count(t), 0u);
            EXPECT_FALSE(waiting);
        }
        // Trains 28 and 29 get a speed class without being called from an entry track, so they are
        // left to checkWorkTrain.
        if (train.speedClass == 0 || t == 28 || t == 29) continue;
        if (blockOfTrain.count(t) == 0 && !waiting && train.schedTime != 0) {
            const int e = groupOf(t);
            const int entered = enteredAt(su, t);
            // These limits mirror the ones for placed trains above: at entry point 11 a train that
            // entered at -194 may still be placed, one at -212 is gone.
            EXPECT_TRUE((e == 9 && entered < -164) || (e == 11 && entered < -194)) << entered;
        }
    }
}

void checkWorkTrain(const Railway& railway) {
    const Block& siding = railway.block(blk::WFH);
    const bool runs28 = railway.train(28).schedTime != 0;
    const bool runs29 = railway.train(29).schedTime != 0;
    EXPECT_FALSE(runs28 && runs29);
    if (!runs28 && !runs29) {
        EXPECT_EQ(siding.state, BlockState::Free);
        return;
    }
    const int w = runs28 ? 28 : 29;
    EXPECT_EQ(siding.train, w);
    EXPECT_EQ(siding.state, BlockState::Standing);
    // The siding timer holds the full expected time, without the minute taken off on the entry
    // tracks: train 29 due at 523 shows 523.
    EXPECT_EQ(siding.timer, expectedAt(railway, w));
    EXPECT_EQ(railway.train(w).speedClass, 3);
}

void checkLocoNumbersAndSymbols(const Railway& railway) {
    // The labels are read by index below, so a wrong count ends this function at once; the caller
    // carries on.
    ASSERT_EQ(railway.locoNumberCount, 35);
    std::set<std::string> seen;
    for (int k = 1; k <= 35; ++k) {
        SCOPED_TRACE(k);
        const std::string& label = railway.locoNumbers[static_cast<size_t>(k)].label;
        ASSERT_EQ(label.size(), 4u);
        EXPECT_TRUE(seen.insert(label).second) << label;
        EXPECT_EQ(label.substr(0, 2), locoRules[k].prefix);
        ASSERT_TRUE(isdigit(label[2]) && isdigit(label[3])) << label;
        // A label is a two-character prefix and a two-digit number: "4817" gives "48" and 17, "
        // 927" gives " 9" and 27. The size and digit assertions above must come first.
        const int n = (label[2] - '0') * 10 + (label[3] - '0');
        EXPECT_GE(n, locoRules[k].lowest);
        EXPECT_LE(n, locoRules[k].highest);
    }
    for (const EngineOf& e : enginesOf)
        EXPECT_EQ(railway.train(e.train).symbol,
                  e.letter + railway.locoNumbers[static_cast<size_t>(e.loco)].label);
}

// The link between set and train is checked from both ends. The first loop finds a set whose train
// does not point back; the second finds a train whose set is held by another, as when two trains
// claim one set.
void checkHelperSets(const Railway& railway) {
    for (int h = 1; h <= 20; ++h) {
        const int holder = railway.helperSets[static_cast<size_t>(h)].holder;
        if (holder == 0) continue;
        const int t = -holder;
        // The range is asserted before train(t) is used, since a bad holder would otherwise index
        // outside the roster.
        ASSERT_GE(t, 1) << h;
        ASSERT_LE(t, 74) << h;
        EXPECT_EQ(railway.train(t).helperSet, h);
        EXPECT_EQ(groupOf(t), h <= 10 ? 1 : 2) << h;
    }
    for (int t = 1; t <= 74; ++t) {
        const Train& train = railway.train(t);
        if (train.helperSet == 0) continue;
        EXPECT_EQ(railway.helperSets[static_cast<size_t>(train.helperSet)].holder, -t) << t;
        EXPECT_EQ(train.helpersFrom, groupOf(t) == 1 ? 1 : 3) << t;
    }
}

TEST(SetUpProperties, HoldForEverySeed) {
    for (uint64_t seed = 1; seed <= seedCount; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        const ShiftSetUp su = setUpShift(seed);
        checkRoster(su.roster);
        // The variations may add lateness to keep the spacing but never take any away.
        for (int t = 1; t <= 74; ++t)
            EXPECT_GE(su.shift.train(t).lateness, su.roster.train(t).lateness) << t;
        for (int e : calledEntryPoints)
            checkEntryPoint(su, e);
        for (int e : {3, 4, 5, 6, 7, 8, 10}) {
            EXPECT_EQ(su.shift.block(150 + e).state, BlockState::Free);
            EXPECT_EQ(su.shift.block(150 + e).timer, 0);
        }
        checkPlacements(su);
        checkWorkTrain(su.shift);
        checkLocoNumbersAndSymbols(su.shift);
        checkHelperSets(su.shift);
        EXPECT_EQ(su.shift.timeNow, 0);
        EXPECT_FALSE(su.shift.setupMode);
        // Stops at the first seed with a failure, including one from a fatal assertion inside a
        // helper, so the output stays short.
        if (::testing::Test::HasFailure()) break;
    }
}

TEST(SetUpProperties, SameSeedSameShift) {
    for (uint64_t seed : {1u, 77u, 4096u}) {
        EXPECT_EQ(setUpShift(seed).shift, setUpShift(seed).shift);
        // Guards against a set-up that ignores its seed, which would pass the equality check
        // above.
        EXPECT_FALSE(setUpShift(seed).shift == setUpShift(seed + 1).shift);
    }
}

}  // namespace
}  // namespace quillory
