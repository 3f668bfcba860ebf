#include "core/minute_tick.h"

#include <gtest/gtest.h>

#include "core/main_loop.h"
#include "model/place_codes.h"
#include "support/start_up.h"
#include "support/test_game.h"

namespace quillory {
namespace {

using testing::TestGame;

// An eastbound train of the given class and speed class.
void makeTrain(TestGame& g, int t, TrainClass cls, int speedClass, int allowance) {
    Train& tr = g.train(t);
    tr.symbol = std::string("T") + std::to_string(t);
    tr.symbol.resize(5, ' ');
    tr.trainClass = cls;
    tr.speedClass = static_cast<int16_t>(speedClass);
    tr.allowance = static_cast<int16_t>(allowance);
    tr.origin = 1;
    tr.destination = 20;
}

TEST(MinuteTick, StationTrackTransitions) {
    struct Case {
        const char* name;
        BlockState before;
        int workDwell;
        BlockState after;
        int timerAfter;
        int trainAfter;
    };
    // KJ1 runs 3/3/4 east; the train is class 3, so the running time is 4.
    const Case cases[] = {
        {"destination stops", BlockState::Destination, 0, BlockState::Standing, 4, 7},
        {"destination with work", BlockState::Destination, 40, BlockState::Standing, 44, 7},
        {"reserved passes", BlockState::Reserved, 0, BlockState::Passing, 4, 7},
        {"reserved with work", BlockState::Reserved, 40, BlockState::Passing, 44, 7},
        {"passing leaves", BlockState::Passing, 0, BlockState::Free, 0, 0},
        {"standing waits", BlockState::Standing, 0, BlockState::Standing, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame g;
        makeTrain(g, 7, TrainClass::Manifest, 3, 90);
        g.train(7).workStop[1] = 9;  // Kern Jct, as the second work stop
        g.train(7).workDwell[1] = static_cast<int16_t>(c.workDwell);
        g.put(7, blk::KJ1, c.before, 1);
        tickAndTell(g.game);
        EXPECT_EQ(g.block(blk::KJ1).state, c.after);
        EXPECT_EQ(g.block(blk::KJ1).timer, c.timerAfter);
        EXPECT_EQ(g.block(blk::KJ1).train, c.trainAfter);
    }
}

TEST(MinuteTick, ReservedConnectingPieceHoldsTheTrainOneMinute) {
    TestGame g;
    makeTrain(g, 7, TrainClass::Manifest, 3, 90);
    g.put(7, 5, BlockState::Reserved, 1);  // block 5 runs in 0 minutes
    tickAndTell(g.game);
    EXPECT_EQ(g.block(5).state, BlockState::Passing);
    EXPECT_EQ(g.block(5).timer, 1);
    tickAndTell(g.game);
    EXPECT_EQ(g.block(5).state, BlockState::Free);
}

TEST(MinuteTick, RouteEndingOnConnectingPieceStandsAtOnce) {
    TestGame g;
    makeTrain(g, 7, TrainClass::Manifest, 3, 90);
    g.put(7, 5, BlockState::Destination, 1);
    tickAndTell(g.game);
    EXPECT_EQ(g.block(5).state, BlockState::Standing);
    EXPECT_EQ(g.block(5).timer, 0);
    // It pays for waiting only from the next tick on.
    EXPECT_EQ(g.train(7).allowance, 90);
    tickAndTell(g.game);
    EXPECT_EQ(g.train(7).allowance, 89);
}

TEST(MinuteTick, WaitingTrainsPayAllowanceEveryMinute) {
    TestGame g;
    makeTrain(g, 7, TrainClass::Manifest, 3, 1);
    g.put(7, blk::KJ1, BlockState::Standing, 0);
    tickAndTell(g.game);
    tickAndTell(g.game);
    EXPECT_EQ(g.train(7).allowance, -1);
}

TEST(MinuteTick, ArrivalScoring) {
    struct Case {
        TrainClass cls;
        int allowance;
        int scoreChange;
    };
    const Case cases[] = {
        {TrainClass::Passenger, 14, 2},    {TrainClass::Passenger, 15, 3},
        {TrainClass::Priority, 9, 0},      {TrainClass::Priority, 10, 1},
        {TrainClass::Manifest, -7, -7},    {TrainClass::Manifest, 50, 0},
        {TrainClass::LightHelpers, -7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.cls) * 1000 + c.allowance);
        TestGame g;
        makeTrain(g, 31, c.cls, 2, c.allowance);
        g.train(31).lightHelperSet = 3;
        g.state.helperSets[3].holder = -31;
        g.put(31, blk::BSP_DEP, BlockState::Standing, 1);
        tickAndTell(g.game);
        EXPECT_EQ(g.state.score, 70 + c.scoreChange);
        EXPECT_EQ(g.block(blk::BSP_DEP).state, BlockState::Free);
        EXPECT_EQ(g.block(blk::BSP_DEP).train, 0);
        EXPECT_EQ(g.train(31).allowance, 0);
        const bool light = c.cls == TrainClass::LightHelpers;
        EXPECT_EQ(g.state.helperSets[3].holder, light ? 0 : -31);
        EXPECT_EQ(g.train(31).lightHelperSet, light ? 0 : 3);
    }
}

// A train still pushed by helpers when it leaves the line (only a continued game can
// hold one) gives its set back, at a departure track and at Mojave alike.
TEST(MinuteTick, ATrainLeavingTheLineGivesBackItsHelperSet) {
    for (const int b : {static_cast<int>(blk::BSP_DEP), static_cast<int>(blk::MJ2)}) {
        SCOPED_TRACE(b);
        TestGame g;
        makeTrain(g, 5, TrainClass::Manifest, 3, 10);
        g.train(5).helperSet = 4;
        g.state.helperSets[4].holder = -5;
        g.put(5, b, BlockState::Standing, 1);
        tickAndTell(g.game);
        EXPECT_EQ(g.block(b).state, BlockState::Free);
        EXPECT_EQ(g.state.helperSets[4].holder, 0);
        EXPECT_EQ(g.train(5).helperSet, 0);
    }
}

TEST(MinuteTick, DepartureTrackDestinationRunsInFirst) {
    TestGame g;
    makeTrain(g, 7, TrainClass::Manifest, 3, 90);
    g.train(7).origin = 20;
    g.train(7).destination = 1;  // westbound: bsp runs 1/1/1 west
    g.put(7, blk::BSP_DEP, BlockState::Destination, 1);
    tickAndTell(g.game);
    EXPECT_EQ(g.block(blk::BSP_DEP).state, BlockState::Standing);
    EXPECT_EQ(g.block(blk::BSP_DEP).timer, 1);
    tickAndTell(g.game);
    EXPECT_EQ(g.block(blk::BSP_DEP).state, BlockState::Free);
}

TEST(MinuteTick, ArrivalTrackPassingFreesAndStandingStays) {
    TestGame g;
    makeTrain(g, 7, TrainClass::Manifest, 3, 90);
    g.put(7, blk::BSP_ARR, BlockState::Passing, 1);
    g.put(8, blk::BSF_ARR, BlockState::Standing, 1);
    makeTrain(g, 8, TrainClass::Manifest, 3, 90);
    tickAndTell(g.game);
    EXPECT_EQ(g.block(blk::BSP_ARR).state, BlockState::Free);
    EXPECT_EQ(g.block(blk::BSF_ARR).state, BlockState::Standing);
    EXPECT_EQ(g.block(blk::BSF_ARR).train, 8);
}

TEST(MinuteTick, MojaveTrainsTerminateOnTheStationTracks) {
    for (int t : {5, 29, 6}) {
        SCOPED_TRACE(t);
        TestGame g;
        makeTrain(g, t, TrainClass::Manifest, 3, -4);
        g.put(t, blk::MJ2, BlockState::Standing, 1);
        tickAndTell(g.game);
        const bool terminates = t != 6;
        EXPECT_EQ(g.block(blk::MJ2).state, terminates ? BlockState::Free : BlockState::Standing);
        EXPECT_EQ(g.state.score, terminates ? 66 : 70);
        EXPECT_EQ(g.train(t).allowance, terminates ? 0 : -4);
    }
}

TEST(MinuteTick, EntryTrackWaitsWhileFirstBlockIsOccupied) {
    TestGame g;
    makeTrain(g, 1, TrainClass::Passenger, 1, 30);
    makeTrain(g, 2, TrainClass::Manifest, 3, 90);
    g.put(1, blk::TER1, BlockState::Destination, 1);
    g.put(2, blk::BSP_ARR, BlockState::Standing, 0);
    tickAndTell(g.game);
    EXPECT_EQ(g.block(blk::TER1).timer, 1);
    EXPECT_EQ(g.train(1).lateness, 1);
    EXPECT_EQ(g.block(blk::BSP_ARR).train, 2);
}

TEST(MinuteTick, EnteringTrainRunsOntoFirstBlock) {
    TestGame g;
    makeTrain(g, 1, TrainClass::Passenger, 1, 30);
    makeTrain(g, 60, TrainClass::Coal, 3, 90);
    g.put(1, blk::TER1, BlockState::Destination, 1);
    g.put(60, blk::TER12, BlockState::Destination, 1);
    tickAndTell(g.game);
    // BSP east class 1 is 3 minutes; it lies below the entry track and is not counted down.
    EXPECT_EQ(g.block(blk::BSP_ARR).state, BlockState::Standing);
    EXPECT_EQ(g.block(blk::BSP_ARR).train, 1);
    EXPECT_EQ(g.block(blk::BSP_ARR).timer, 3);
    // CH (block 163) lies after its entry track 162, so its new timer is counted down at once:
    // 2 minutes west for class 3, less one.
    EXPECT_EQ(g.block(blk::CH_ARR).train, 60);
    EXPECT_EQ(g.block(blk::CH_ARR).timer, 1);
    // With no next train the entry tracks are free and hold no timer.
    EXPECT_EQ(g.block(blk::TER1).state, BlockState::Free);
    EXPECT_EQ(g.block(blk::TER1).timer, 0);
}

TEST(MinuteTick, EntryTrackLeadingNowhereKeepsItsTrainOutside) {
    TestGame g;
    makeTrain(g, 44, TrainClass::Manifest, 3, 90);
    g.put(44, blk::TER8, BlockState::Destination, 1);
    tickAndTell(g.game);
    EXPECT_EQ(g.block(blk::TER8).train, 44);
    EXPECT_EQ(g.block(blk::TER8).timer, 1);
    EXPECT_EQ(g.train(44).lateness, 1);
}

TEST(MinuteTick, ReservedStubTrackIsPassedAndFreed) {
    // A train bound for TEH was sent on before it got there: TEH is Reserved and must
    // not stay closed once the train has gone through.
    TestGame g;
    makeTrain(g, 31, TrainClass::LightHelpers, 2, 90);
    g.train(31).origin = 20;
    g.train(31).destination = 1;  // westbound: TEH runs 3/3/4 west, class 2 is 3
    g.put(31, blk::TEH, BlockState::Reserved, 1);
    tickAndTell(g.game);
    EXPECT_EQ(g.block(blk::TEH).state, BlockState::Passing);
    EXPECT_EQ(g.block(blk::TEH).timer, 3);
    for (int i = 0; i < 3; ++i)
        tickAndTell(g.game);
    EXPECT_EQ(g.block(blk::TEH).state, BlockState::Free);
    EXPECT_EQ(g.block(blk::TEH).train, 0);
}

TEST(MinuteTick, ClockAndEndOfShift) {
    TestGame g;
    g.state.timeNow = 719;
    tickAndTell(g.game);
    EXPECT_EQ(g.state.timeNow, 720);
    EXPECT_FALSE(g.state.shiftOver);
    tickAndTell(g.game);
    EXPECT_EQ(g.state.timeNow, 721);
    EXPECT_TRUE(g.state.shiftOver);
}

TEST(MainLoop, IdleShiftRuns721TicksAndEndsOnQ) {
    TestGame g(false);
    const int64_t started = testing::answerStartUp(g.platform);
    const int64_t finish = 100'000'000;  // long after the shift
    g.platform.keys("xq", finish);       // only Q finishes
    runGame(g.game, 7);                  // returns once Q is typed at the end
    EXPECT_EQ(g.state.timeNow, 721);
    EXPECT_TRUE(g.state.shiftOver);
    EXPECT_EQ(g.platform.keysLeft(), 0u);
    EXPECT_EQ(g.screen.text(1, 24, 17), "Press Q to finish");
    // An idle minute lasts 21 waits of 100 ms and the 200 ms pause, 2.3 seconds, and a
    // minute with a train waiting for orders adds its alert: 250 ms of tone and 100 ms.
    // At the end every train still on the line is charged its lost minutes: a low tone of
    // 400 ms with its 100 ms pause and the 2 seconds of the message.
    int alerts = 0;
    int charges = 0;
    for (const auto& tone : g.platform.tones()) {
        alerts += tone.hertz == 440;
        charges += tone.hertz == 138;
    }
    EXPECT_GT(alerts, 0);
    EXPECT_LE(alerts, 721);
    EXPECT_GT(charges, 0);
    const auto& finishPrompt = g.platform.prompts().back();
    EXPECT_EQ(finishPrompt.screen.text(1, 24, 17), "Press Q to finish");
    EXPECT_EQ(finishPrompt.atMs, started + 721 * 2300 + alerts * 350 + charges * 2500);
}

}  // namespace
}  // namespace quillory
