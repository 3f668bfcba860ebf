/*
 * Feeds the shift history a railway laid out by hand, minute by minute, and checks the runs and
 * score changes it records. A test fills the blocks of a LineFixture, calls start for the first
 * minute and endOfMinute for each later one, and may close with finish. The blocks have to be in
 * place before each of these calls. LineFixture::minute empties every block, so a train that is
 * not put again has left the line.
 */
#include "history/shift_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/line_fixture.h"
#include "model/place_codes.h"

namespace quillory {
namespace {

using testing::LineFixture;

// Gives one letter per recorded minute, picked by the numeric value of RunState. The letters must
// stay in the order of that enum, and a new state needs a letter here, or the index runs past the
// array.
std::string states(const TrainRun& run) {
    static constexpr char letters[] = {'R', 'S', 'W', 'E', 'H'};
    std::string text;
    for (const RunMinute& m : run.minutes)
        text += letters[static_cast<int>(m.state)];
    return text;
}

// Where the history sees a train when several blocks carry its number.
TEST(ShiftHistory, SeesEachTrainAtItsFront) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> blocks;  // block, state (BlockState) ...
        // Runs parallel to blocks: timers[i] belongs to blocks[i], so both lists need the same
        // length.
        std::vector<int> timers;
        int seenAt;
        RunState state;
    };
    // State 3 is a train standing, 4 a block passed, and 1 and 2 blocks reserved ahead, except
    // that 1 on an entry track is a train waiting outside. Among passed blocks the largest timer
    // marks the one entered last: KJ2 with 4 beats blocks 5 and 6 with 1. Among reserved blocks
    // the smallest is the nearest: 16 with 2 beats ED2 with 5.
    const Case cases[] = {
        {"standing beats the blocks still reserved ahead",
         {{blk::KJ2, 3}, {12, 2}, {blk::MA2, 1}},
         {0, 3, 6},
         blk::KJ2,
         RunState::WaitingOrders},
        {"a standing timer still running is work, not a wait",
         {{blk::CL1, 3}},
         {20},
         blk::CL1,
         RunState::Standing},
        {"of two blocks passed, the one entered last (a block of no running time keeps a "
         "minute to spare)",
         {{5, 4}, {6, 4}, {blk::KJ2, 4}, {12, 2}},
         {1, 1, 4, 4},
         blk::KJ2,
         RunState::Running},
        {"an entry track holds a train waiting outside",
         {{blk::TER1, 1}},
         {5},
         blk::TER1,
         RunState::Outside},
        {"only reserved blocks: the nearest of them",
         {{16, 2}, {blk::ED2, 1}},
         {2, 5},
         16,
         RunState::Running},
    };
    for (const Case& c : cases) {
        LineFixture line;
        line.train(7, "X 905");
        line.minute(0);
        for (size_t i = 0; i < c.blocks.size(); ++i)
            line.put(7, c.blocks[i].first, static_cast<BlockState>(c.blocks[i].second),
                     c.timers[i]);
        ShiftHistory h;
        h.start(line.state());
        // However many blocks carry the number, they make one run. The assertion guards the
        // indexing below.
        ASSERT_EQ(h.runs().size(), 1u) << c.what;
        EXPECT_EQ(h.runs()[0].minutes[0].block, c.seenAt) << c.what;
        EXPECT_EQ(h.runs()[0].minutes[0].state, c.state) << c.what;
    }
}

TEST(ShiftHistory, HeldOutsideOnlyWhenTheTrainLosesTheMinute) {
    LineFixture line;
    Train& t = line.train(3, "1-57", TrainClass::Passenger);
    ShiftHistory h;
    // Timer 2, 1, then 1 again twice with lateness rising: held; then in.
    const int timers[] = {2, 1, 1, 1};
    // An unchanged timer is read together with lateness. In minutes 2 and 3 the timer stays at 1
    // while lateness goes from 0 to 1 and then to 2, which gives the two H letters; minutes 0 and
    // 1 lose nothing and stay E.
    const int lateness[] = {0, 0, 1, 2};
    for (int m = 0; m < 4; ++m) {
        line.minute(m);
        t.lateness = static_cast<int16_t>(lateness[m]);
        line.put(3, blk::TER1, BlockState::Destination, timers[m]);
        line.put(9, blk::BSP_ARR, BlockState::Standing, 0);  // the yard track it waits for
        if (m == 0)
            h.start(line.state());
        else
            h.endOfMinute(line.state());
    }
    line.minute(4);
    line.put(3, blk::BSP_ARR, BlockState::Standing, 10);
    h.endOfMinute(line.state());
    // Train 3 is run 0 although train 9 is on the line from the same first minute.
    const TrainRun& run = h.runs()[0];
    EXPECT_EQ(states(run), "EEHHS");
    EXPECT_EQ(run.first, 0);
}

TEST(ShiftHistory, ANumberUsedAgainIsANewRun) {
    LineFixture line;
    line.train(62, "H5465", TrainClass::LightHelpers);
    ShiftHistory h;
    line.minute(100);
    line.put(62, blk::SU3, BlockState::Standing, 14);
    h.start(line.state());
    line.minute(101);
    line.put(62, blk::SU3, BlockState::Standing, 13);
    h.endOfMinute(line.state());
    // The run ends at the first minute in which the train is missing, so leftAt is 102 while the
    // recorded minutes are just 100 and 101. A second empty minute, 103, must not move it.
    line.minute(102);  // home: gone from the line
    h.endOfMinute(line.state());
    line.minute(103);
    h.endOfMinute(line.state());
    line.train(62, "H7006", TrainClass::LightHelpers);
    line.minute(104);
    line.put(62, blk::SU2, BlockState::Standing, 18);
    h.endOfMinute(line.state());
    // And at once under yet another set, with no minute off the line between.
    line.train(62, "H2735", TrainClass::LightHelpers);
    // Same number, same block, and a timer counting down normally from 18 to 17: the changed
    // symbol is all that separates this run from the one before.
    line.minute(105);
    line.put(62, blk::SU2, BlockState::Standing, 17);
    h.endOfMinute(line.state());

    ASSERT_EQ(h.runs().size(), 3u);
    // The run must keep the symbol it began with, because the fixture has since written two others
    // into the same Train record.
    EXPECT_EQ(h.runs()[0].symbol, "H5465");
    EXPECT_TRUE(h.runs()[0].left);
    EXPECT_EQ(h.runs()[0].leftAt, 102);
    EXPECT_EQ(h.runs()[0].minutes.size(), 2u);
    EXPECT_EQ(h.runs()[1].symbol, "H7006");
    EXPECT_EQ(h.runs()[1].first, 104);
    EXPECT_TRUE(h.runs()[1].left);
    EXPECT_EQ(h.runs()[2].first, 105);
    EXPECT_FALSE(h.runs()[2].left);
}

TEST(ShiftHistory, ScoreChangesGoToTheRunTheyCharge) {
    LineFixture line;
    line.train(5, "58", TrainClass::Passenger);
    line.train(6, "X 840");
    ShiftHistory h;
    line.minute(0);
    line.put(5, blk::BSP_DEP, BlockState::Standing, 1);
    line.put(6, blk::KJ2, BlockState::Standing, 0);
    h.start(line.state());
    // The tick charges the train as it leaves, before the history sees it gone.
    h.scoreChange(0, -4, "delaying train 58    en route", 5);
    line.minute(1);
    line.put(6, blk::KJ2, BlockState::Standing, 0);
    h.endOfMinute(line.state());
    // Train 0 stands for no train at all; the change is still recorded, with run -1.
    h.scoreChange(1, -1, "route not clear", 0);
    h.scoreChange(1, 2, "good timekeeping of passenger service 58", 5);  // after it left
    h.scoreChange(1, -3, "delaying train X 840 en route", 6);

    const auto& c = h.scoreChanges();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].run, 0);
    EXPECT_EQ(c[1].run, -1);
    EXPECT_EQ(c[2].run, 0);
    EXPECT_EQ(c[3].run, 1);
    // Losses and gains are summed separately and both as positive numbers: -4 and +2 give 4 lost
    // and 2 gained, not a net of 2.
    EXPECT_EQ(h.runs()[0].pointsLost, 4);
    EXPECT_EQ(h.runs()[0].pointsGained, 2);
    EXPECT_EQ(h.runs()[1].pointsLost, 3);
}

TEST(ShiftHistory, AResumedShiftStartsWhereItResumedAndEndsWhereItWasQuit) {
    LineFixture line;
    line.train(6, "X 840");
    Railway& railway = line.state();
    // The two scores differ so that they cannot be mixed up: scoreAtStart must give the 61 held on
    // resuming, and startScore the 70 the shift began with.
    railway.score = 61;
    railway.startScore = 70;
    ShiftHistory h;
    line.minute(345);
    line.put(6, blk::KJ2, BlockState::Standing, 0);
    h.start(railway);
    line.minute(346);
    line.put(6, blk::KJ2, BlockState::Standing, 0);
    h.endOfMinute(railway);
    h.endOfMinute(railway);  // told twice: still one minute
    // A move in the minute the player quits in: the last minute shows it.
    line.put(6, blk::KJ2, BlockState::Passing, 3);
    // Finishing reads the line once more and replaces the entry for minute 346 instead of adding
    // another, so W becomes R and the run still has two minutes.
    h.finish(railway, ShiftEnd::Quit);
    h.endOfMinute(railway);  // nothing after the end

    EXPECT_EQ(h.startMinute(), 345);
    EXPECT_EQ(h.endMinute(), 346);
    EXPECT_EQ(h.scoreAtStart(), 61);
    EXPECT_EQ(h.startScore(), 70);
    EXPECT_EQ(h.howEnded(), ShiftEnd::Quit);
    ASSERT_EQ(h.runs()[0].minutes.size(), 2u);
    EXPECT_EQ(states(h.runs()[0]), "WR");
}

TEST(ShiftHistory, MinuteText) {
    // Minutes since midnight become hours and minutes: 345 is 5 * 60 + 45. A negative value wraps
    // into the previous day, so -10 is minute 1430, or 2350.
    EXPECT_EQ(minuteText(0), "0000");
    EXPECT_EQ(minuteText(345), "0545");
    EXPECT_EQ(minuteText(721), "1201");
    EXPECT_EQ(minuteText(-10), "2350");
}

}  // namespace
}  // namespace quillory
