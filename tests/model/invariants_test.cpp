#include "model/invariants.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/main_loop.h"
#include "model/daily_variations.h"
#include "model/place_codes.h"
#include "model/railway_model.h"
#include "support/test_game.h"

namespace quillory {
namespace {

using testing::TestGame;

// The built model with nothing on the line: every block Free, every helper set at home.
struct EmptyLine {
    TestGame g{false};
    EmptyLine() {
        buildRailwayModel(g.game.railway, g.game.random);
        for (Block& b : g.state.blocks)
            b = Block{b.kind, b.code, b.station, b.runTime, 0, BlockState::Free, 0};
        for (HelperSet& h : g.state.helperSets)
            h.holder = 0;
        for (Train& t : g.state.trains) {
            t.helperSet = 0;
            t.lightHelperSet = 0;
            t.speedClass = 0;
        }
    }
};

// A sound moment of a shift, built by hand: train 1 (SP manifest) pushed by helper set 3
// runs from KJ1 to KJ2; light helpers 31 (set 4) stand on SU3; train 2 was cancelled
// with set 5 reserved for it.
struct Situation : EmptyLine {
    Railway& s = g.state;
    Situation() {
        g.put(1, blk::KJ1, BlockState::Passing, 3).put(1, blk::KJ2, BlockState::Destination, 6);
        g.train(1).speedClass = 3;
        g.train(1).helperSet = 3;
        s.helperSets[3].holder = -1;
        g.put(31, blk::SU3, BlockState::Standing);
        g.train(31).speedClass = 2;
        g.train(31).lightHelperSet = 4;
        s.helperSets[4].holder = -31;
        g.train(2).schedTime = 0;
        g.train(2).helperSet = 5;
        s.helperSets[5].holder = -2;
    }
};

TEST(Invariants, ASoundStateHasNoFault) {
    Situation sound;
    EXPECT_EQ(checkInvariants(sound.s), std::vector<std::string>{});

    // The state a shift begins with, trains already on the line and helpers reserved.
    TestGame g(false);
    g.random.reseed(4242);
    buildRailwayModel(g.game.railway, g.game.random);
    applyDailyVariations(g.game.railway, g.game.random);
    EXPECT_EQ(checkInvariants(g.state), std::vector<std::string>{});
}

TEST(Invariants, EachBrokenRuleIsFound) {
    struct Case {
        const char* fault;  // a part of the message expected
        std::function<void(Situation&)> breakIt;
    };
    const Case cases[] = {
        {"is Free but names train 7", [](Situation& x) { x.g.put(7, blk::MA1, BlockState::Free); }},
        {"is Free but has timer 4",
         [](Situation& x) { x.g.put(0, blk::TER5, BlockState::Free, 4); }},
        {"names train 0, not one of the roster",
         [](Situation& x) { x.g.put(0, blk::MA1, BlockState::Standing); }},
        {"names train 75, not one of the roster",
         [](Situation& x) { x.g.put(75, blk::MA1, BlockState::Reserved); }},
        {"on the line with speed class 0", [](Situation& x) { x.g.train(1).speedClass = 0; }},
        {"on the line with speed class 4", [](Situation& x) { x.g.train(31).speedClass = 4; }},
        {"stands or is bound for 0 places",
         [](Situation& x) { x.g.put(1, blk::KJ2, BlockState::Reserved, 6); }},
        {"stands or is bound for 2 places",
         [](Situation& x) { x.g.put(1, blk::KJ1, BlockState::Standing); }},
        {"destination of 2 routes",
         [](Situation& x) { x.g.put(1, blk::MA1, BlockState::Destination); }},
        {"helper set 6 is held by train 1", [](Situation& x) { x.s.helperSets[6].holder = -1; }},
        {"names helper set 3, whose holder is 0",
         [](Situation& x) { x.s.helperSets[3].holder = 0; }},
        {"names helper set 3, whose holder is -8",
         [](Situation& x) { x.s.helperSets[3].holder = -8; }},
        {"has holder 3, not minus a train", [](Situation& x) { x.s.helperSets[7].holder = 3; }},
        {"names helper set 21, which does not exist",
         [](Situation& x) { x.g.train(1).helperSet = 21; }},
        // Light helpers: the number is in use exactly while its set names it and it runs.
        {"names helper set 6, whose holder is 0",
         [](Situation& x) { x.g.train(32).lightHelperSet = 6; }},
        {"helper set 4 is held by train 31",
         [](Situation& x) {
             x.g.train(31).lightHelperSet = 0;
             x.g.train(32).lightHelperSet = 4;
         }},
        {"is on the line but not in use",
         [](Situation& x) {
             x.g.put(32, blk::SU2, BlockState::Standing);
             x.g.train(32).speedClass = 2;
         }},
        {"is in use but not on the line",
         [](Situation& x) { x.g.put(0, blk::SU3, BlockState::Free); }},
        {"is not light helpers but names light-helpers set",
         [](Situation& x) {
             x.g.train(1).helperSet = 0;
             x.g.train(1).lightHelperSet = 3;
         }},
        // Only a cancelled train may hold a set off the line.
        {"which is not on the line",
         [](Situation& x) {
             x.g.put(0, blk::KJ1, BlockState::Free).put(0, blk::KJ2, BlockState::Free);
         }},
    };
    for (const Case& c : cases) {
        Situation x;
        c.breakIt(x);
        const std::vector<std::string> faults = checkInvariants(x.s);
        ASSERT_FALSE(faults.empty()) << c.fault;
        bool found = false;
        for (const std::string& f : faults)
            found = found || f.find(c.fault) != std::string::npos;
        EXPECT_TRUE(found) << "expected \"" << c.fault << "\", got: " << faults.front();
    }
}

}  // namespace
}  // namespace quillory
