/*
 * Checks how reserving a route turns a train's position into timers along its way. The clock
 * starts from the timer of the block the train is in, or from a start-up time if it is standing
 * there with the timer at 0. Each block on the route then gets the time at which the train reaches
 * it, and running times and work dwells add up towards the destination. The remaining tests cover
 * the small queries on direction, free blocks and trains that share a block.
 */
#include "movement/reservation.h"

#include <gtest/gtest.h>

#include "model/place_codes.h"
#include "support/test_game.h"

namespace quillory {
namespace {

using testing::TestGame;

void makeTrain(TestGame& g, int t, int speedClass, int allowance) {
    g.train(t).speedClass = static_cast<int16_t>(speedClass);
    g.train(t).allowance = static_cast<int16_t>(allowance);
}

TEST(ReserveRoute, StandingStartFromAWaitingTrain) {
    TestGame g;
    makeTrain(g, 7, 1, 30);
    g.put(7, blk::MA2, BlockState::Standing, 0);
    // MA2 -> 15 -> ED1 eastbound (index 0); block 15 runs 8 minutes east for class 1.
    reserveRoute(g.state, blk::MA2, blk::ED1, {15, 0, 0, 0, 0, 0, 0});
    // Starting from a stand costs a class 1 train 2 minutes, taken from its allowance. The same 2
    // minutes start the clock, so block 15 is reached at 2 and ED1 at 2 + 8 = 10.
    EXPECT_EQ(g.train(7).allowance, 28);
    EXPECT_EQ(g.block(blk::MA2).state, BlockState::Passing);
    EXPECT_EQ(g.block(blk::MA2).timer, 2);
    EXPECT_EQ(g.block(15).state, BlockState::Reserved);
    EXPECT_EQ(g.block(15).timer, 2);
    EXPECT_EQ(g.block(15).train, 7);
    EXPECT_EQ(g.block(blk::ED1).state, BlockState::Destination);
    EXPECT_EQ(g.block(blk::ED1).timer, 10);
    EXPECT_EQ(g.block(blk::ED1).train, 7);
}

TEST(ReserveRoute, TrainStillRunningInLosesNothing) {
    TestGame g;
    makeTrain(g, 7, 3, 90);
    g.put(7, blk::MA2, BlockState::Standing, 5);
    // With a timer of 5 the train has not come to a stand, so there is no start-up time and the
    // clock starts at 5. A route of zeros has no blocks between, so ED1 gets the same 5.
    reserveRoute(g.state, blk::MA2, blk::ED1, {0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(g.train(7).allowance, 90);
    EXPECT_EQ(g.block(blk::MA2).timer, 5);
    EXPECT_EQ(g.block(blk::ED1).timer, 5);
}

TEST(ReserveRoute, RerouteBeforeArrivalRunsThrough) {
    TestGame g;
    makeTrain(g, 7, 3, 90);
    g.put(7, blk::ED2, BlockState::Destination, 4);
    // Westbound ED2 -> 16 -> MA2: ED2 runs 3 west, block 16 runs 8 west, both class 3.
    reserveRoute(g.state, blk::ED2, blk::MA2, {16, 0, 0, 0, 0, 0, 0});
    // A train that has not yet arrived leaves its old destination Reserved instead of Passing,
    // with the arrival time kept. It must still run through that block, so block 16 is reached at
    // 4 + 3 = 7 and MA2 at 7 + 8 = 15.
    EXPECT_EQ(g.block(blk::ED2).state, BlockState::Reserved);
    EXPECT_EQ(g.block(blk::ED2).timer, 4);
    EXPECT_EQ(g.block(16).timer, 7);
    EXPECT_EQ(g.block(blk::MA2).timer, 15);
}

TEST(ReserveRoute, WorkDwellAddedAtEachStationOnTheRoute) {
    TestGame g;
    makeTrain(g, 70, 3, 240);
    g.train(70).workStop = {53, 57};  // Cliff and Rowen
    g.train(70).workDwell = {30, 40};
    g.put(70, blk::BV1, BlockState::Standing, 0);
    // BV1 -> 51 -> CL1 -> 55 -> RO1 -> 59 -> WF1, east class 3: 5, 6(+30), 9, 4(+40), 9.
    reserveRoute(g.state, blk::BV1, blk::WF1, {51, blk::CL1, 55, blk::RO1, 59, 0, 0});
    // The clock starts at 3, the start-up time of class 3. A dwell shows only in the block after
    // the station, as a timer holds the time of arrival: CL1 is reached at 8 and block 55 at 8 + 6
    // + 30 = 44; RO1 at 53 and block 59 at 53 + 4 + 40 = 97.
    EXPECT_EQ(g.block(51).timer, 3);
    EXPECT_EQ(g.block(blk::CL1).timer, 8);
    EXPECT_EQ(g.block(55).timer, 44);
    EXPECT_EQ(g.block(blk::RO1).timer, 53);
    EXPECT_EQ(g.block(59).timer, 97);
    EXPECT_EQ(g.block(blk::WF1).timer, 106);
}

TEST(ReserveRoute, ZerosAnywhereAreSkipped) {
    TestGame g;
    makeTrain(g, 7, 1, 30);
    g.put(7, blk::MA2, BlockState::Standing, 0);
    // Block 15 in the third slot gives the same 10 as in the first, so a zero is a gap and does
    // not end the route.
    reserveRoute(g.state, blk::MA2, blk::ED1, {0, 0, 15, 0, 0, 0, 0});
    EXPECT_EQ(g.block(blk::ED1).timer, 10);
}

TEST(Reservation, DirectionAndStartUpTime) {
    EXPECT_EQ(moveDirection(14, 18), East);
    EXPECT_EQ(moveDirection(18, 14), West);
    // Equal places count as west, because only a move to a higher number is east.
    EXPECT_EQ(moveDirection(18, 18), West);
    Train t;
    for (auto [cls, s] : {std::pair{1, 2}, {2, 3}, {3, 3}}) {
        t.speedClass = static_cast<int16_t>(cls);
        EXPECT_EQ(startUpTime(t), s);
    }
}

TEST(Reservation, FreeTestsAndTrainsDiffer) {
    TestGame g;
    EXPECT_TRUE(isRouteFree(g.state, {0, 0, 0, 0, 0, 0, 0}));
    // Two empty blocks count as differing: trainsDiffer is false only when both hold the same
    // train.
    EXPECT_TRUE(trainsDiffer(g.state, 11, 12));
    g.put(7, 12, BlockState::Reserved, 3);
    // One occupied block is enough to make the route not free, wherever it stands in the list.
    EXPECT_FALSE(isRouteFree(g.state, {11, 12, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(isBlockFree(g.state, 12));
    EXPECT_TRUE(trainsDiffer(g.state, 11, 12));  // block A empty
    g.put(7, 11, BlockState::Passing, 1);
    EXPECT_FALSE(trainsDiffer(g.state, 11, 12));
    g.put(8, 12, BlockState::Reserved, 3);
    EXPECT_TRUE(trainsDiffer(g.state, 11, 12));
    // Train, state and timer are copied together, so block 82 ends up showing train 8 exactly as
    // block 12 does.
    copyBlockState(g.state, 12, 82);
    EXPECT_EQ(g.block(82).train, 8);
    EXPECT_EQ(g.block(82).state, BlockState::Reserved);
    EXPECT_EQ(g.block(82).timer, 3);
}

}  // namespace
}  // namespace quillory
