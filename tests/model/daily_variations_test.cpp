/*
 * Checks how locomotives are numbered, how the next train is called to an entry track, and how
 * trains that entered before midnight are placed on the line. SetUpGame builds a model with a
 * known timetable; a test then narrows it with onlyRunning and calls callNextTrain for one entry
 * point or applyDailyVariations for the whole railway. Times are minutes from midnight, negative
 * before it, and a train is expected at schedTime plus lateness. A schedTime of 0 means that the
 * train does not run. The entry track of entry point e is block 150 + e.
 */
#include "model/daily_variations.h"

#include <map>

#include <gtest/gtest.h>

#include "core/minute_tick.h"
#include "model/place_codes.h"
#include "model/railway_model.h"
#include "scripted_random.h"

namespace quillory {
namespace {

// The model built with no disruptions and every train running on time; the draws of the
// day come from the seeded generator.
struct SetUpGame : testing::ScriptedGame {
    // The script is answered in the order it is filled, so the twelve draws of 599 must come
    // before the 296 zeros, and all of them before the model is built. If the model made more or
    // fewer draws, later answers would land on the wrong question.
    SetUpGame() {
        for (int i = 0; i < 12; ++i)
            random.script.push_back(599);
        for (int i = 0; i < 74 * 4; ++i)
            random.script.push_back(0);
        buildRailwayModel(game.railway, game.random);
    }

    // Only the given trains of the group run, expected at the given times.
    void onlyRunning(int entryPoint, const std::map<int, int>& expected) {
        // Only trains from firstTrain to lastTrain are touched; a number in the map that lies
        // outside this group is silently ignored.
        const EntryPoint& e = state.entryPoints[static_cast<size_t>(entryPoint)];
        for (int t = e.firstTrain; t <= e.lastTrain; ++t) {
            Train& train = state.train(t);
            const auto it = expected.find(t);
            if (it == expected.end()) {
                train.schedTime = 0;
            } else {
                // The wanted time is reached through lateness, leaving schedTime as the timetable
                // has it: with a schedTime of 500, an expected time of 480 gives a lateness of
                // -20. A train whose schedTime is already 0 is not brought back this way.
                train.lateness = static_cast<int16_t>(it->second - train.schedTime);
            }
        }
    }
    void noneRunning(std::initializer_list<int> entryPoints) {
        for (int e : entryPoints)
            onlyRunning(e, {});
    }
    // Overwrites whatever the block held and does not look for the train elsewhere, so a test can
    // leave the same train in two blocks.
    void put(int train, int block, BlockState st, int timer) {
        Block& b = state.block(block);
        b.train = static_cast<int16_t>(train);
        b.state = st;
        b.timer = static_cast<int16_t>(timer);
    }
    int expected(int t) const { return state.train(t).schedTime + state.train(t).lateness; }
    // The block other than an entry track where the train stands, or 0.
    int blockOf(int t) const {
        // Entry tracks are skipped so that a train still waiting at the edge counts as not placed.
        // The lowest block number wins.
        for (int b = 1; b <= state.blockCount; ++b)
            if (!(b >= blk::TER1 && b <= blk::TER12) && state.block(b).train == t) return b;
        return 0;
    }
};

TEST(LocoNumbers, LabelIsPrefixAndTwoDigits) {
    struct Case {
        const char* prefix;
        int base, range, draw;
        const char* label;
    };
    // The two digits are base plus draw, padded with a zero: 39 + 59 gives 98, and 0 + 5 gives 05.
    // The draw runs from 0 to range - 1, so 59 is the highest for a range of 60.
    const Case cases[] = {
        {"53", 39, 60, 59, "5398"}, {" 9", 0, 79, 5, " 905"},  {"70", 0, 20, 0, "7000"},
        {"48", 16, 28, 27, "4843"}, {"26", 50, 49, 0, "2650"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testing::ScriptedGame g;
        g.random.answer({c.draw});
        drawLocoNumber(g.game.railway, g.game.random, c.prefix, c.base, c.range);
        EXPECT_EQ(g.state.locoNumberCount, 1);
        EXPECT_EQ(g.state.locoNumbers[1].label, c.label);
    }
}

TEST(LocoNumbers, RepeatedNumberIsDrawnAgain) {
    testing::ScriptedGame g;
    g.state.locoNumberCount = 20;
    g.state.locoNumbers[3].label = "5440";
    g.state.locoNumbers[12].label = " 907";
    g.state.helperSets[20].holder = -5;
    // The 21st number is compared with the helper-set labels too.
    g.random.answer({40, 40, 41, 7, 7, 8});
    // The first call draws 40 twice, meets the taken 5440 each time and settles on 41. The second
    // meets 907 twice and settles on 8. Each retry is a new draw over the same range, which is why
    // asked holds six entries.
    drawLocoNumber(g.game.railway, g.game.random, "54", 0, 93);
    drawLocoNumber(g.game.railway, g.game.random, " 9", 0, 79);
    EXPECT_EQ(g.state.locoNumbers[21].label, "5441");
    EXPECT_EQ(g.state.locoNumbers[22].label, " 908");
    EXPECT_EQ(g.random.asked, (std::vector<int>{93, 93, 93, 79, 79, 79}));
    EXPECT_EQ(g.state.locoNumberCount, 22);
    EXPECT_EQ(g.state.helperSets[20].holder, -5);  // numbers past 20 name no helper set
}

TEST(LocoNumbers, HelperSetStartsFree) {
    testing::ScriptedGame g;
    // With 19 numbers already drawn, this one is number 20, the last that also names a helper set.
    // Drawing it must clear the old holder of that set.
    g.state.locoNumberCount = 19;
    g.state.helperSets[20].holder = -5;
    g.random.answer({1});
    drawLocoNumber(g.game.railway, g.game.random, " 9", 0, 79);
    EXPECT_EQ(g.state.helperSets[20].holder, 0);
}

TEST(CallNextTrain, EarliestExpectedAndLowerNumberOnEqualTimes) {
    SetUpGame g;
    // Three trains share minute 200, so the lower number must go first each time. Train 65 sits
    // exactly on the limit of two days, 2 * 1440 = 2880.
    g.onlyRunning(11, {{62, 200}, {63, 200}, {64, 200}, {65, 2880}});
    callNextTrain(g.game.railway, 11);
    EXPECT_EQ(g.state.block(blk::TER11).train, 62);
    callNextTrain(g.game.railway, 11);
    EXPECT_EQ(g.state.block(blk::TER11).train, 63);
    callNextTrain(g.game.railway, 11);
    EXPECT_EQ(g.state.block(blk::TER11).train, 64);
    // Expected two days ahead: never called.
    callNextTrain(g.game.railway, 11);
    EXPECT_EQ(g.state.block(blk::TER11).train, 0);
    // The speed class is set when a train is called, so 0 confirms that train 65 was passed over.
    EXPECT_EQ(g.state.train(65).speedClass, 0);

    SetUpGame h;
    // The earlier time beats the lower number here, so 63 goes before 62. Train 65 at 2879 is one
    // minute inside the limit and is called last.
    h.onlyRunning(11, {{62, 201}, {63, 200}, {65, 2879}});
    callNextTrain(h.game.railway, 11);
    EXPECT_EQ(h.state.block(blk::TER11).train, 63);
    callNextTrain(h.game.railway, 11);
    callNextTrain(h.game.railway, 11);
    EXPECT_EQ(h.state.block(blk::TER11).train, 65);
}

TEST(CallNextTrain, ShiftModeLeadTime) {
    struct Case {
        int entryPoint, train, timeNow, expected;
        int entryTime, timer;
    };
    // The entry time is the later of the expected time and the clock plus a lead: 55 minutes for
    // entry point 11, 25 for 1 and 2, and 35 for 9 and 12. The timer is one less than the wait. At
    // 300, a train expected at 310 enters at 355 with timer 54, while one expected at 400 keeps
    // its time with timer 99.
    const Case cases[] = {
        {11, 62, 300, 310, 355, 54}, {11, 62, 300, 400, 400, 99}, {11, 62, 300, 250, 355, 54},
        {1, 4, 100, 110, 125, 24},   {2, 17, 100, 126, 126, 25},  {2, 17, 100, 124, 125, 24},
        {9, 48, 200, 230, 235, 34},  {12, 72, 600, 640, 640, 39}, {12, 72, 620, 640, 655, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "entry " << c.entryPoint << " at " << c.timeNow
                                          << " expected " << c.expected);
        SetUpGame g;
        g.onlyRunning(c.entryPoint, {{c.train, c.expected}});
        // The clock has to be set before the call, because both the earliest entry time and the
        // timer are worked out from it.
        g.state.timeNow = static_cast<int16_t>(c.timeNow);
        callNextTrain(g.game.railway, c.entryPoint);
        const Block& entry = g.state.block(150 + c.entryPoint);
        EXPECT_EQ(entry.train, c.train);
        EXPECT_EQ(entry.state, BlockState::Destination);
        EXPECT_EQ(entry.timer, c.timer);
        // A postponed entry is written back into the train's lateness, so its expected time now
        // equals the entry time.
        EXPECT_EQ(g.expected(c.train), c.entryTime);
    }
}

TEST(CallNextTrain, SetUpSpacing) {
    struct Case {
        int lastEntry, expected;
        int entryTime, timer;
    };
    // During set-up a train enters at its expected time or 40 minutes after the previous entry,
    // whichever is later: after -20, one expected at -10 enters at 20. The timer counts from
    // midnight and is never below 1, so entry times of -320 and 2 both give 1, while 3 gives 2.
    const Case cases[] = {
        {-360, -400, -320, 1}, {-360, -320, -320, 1}, {-360, -300, -300, 1}, {-20, -10, 20, 19},
        {-20, 30, 30, 29},     {-39, 2, 2, 1},        {-38, 2, 2, 1},        {-37, 2, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lastEntry << " then " << c.expected);
        SetUpGame g;
        g.onlyRunning(1, {{4, c.expected}});
        // This flag selects the 40-minute spacing instead of the lead time measured from the
        // clock.
        g.state.setupMode = true;
        g.state.setupLastEntry = static_cast<int16_t>(c.lastEntry);
        callNextTrain(g.game.railway, 1);
        EXPECT_EQ(g.expected(4), c.entryTime);
        EXPECT_EQ(g.state.block(blk::TER1).timer, c.timer);
        // The time granted, not the time expected, becomes the mark from which the following train
        // is spaced.
        EXPECT_EQ(g.state.setupLastEntry, c.entryTime);
    }
}

TEST(CallNextTrain, SpeedClassByTrainClass) {
    struct Case {
        int entryPoint, train, speedClass;
    };
    // Passenger, priority, manifest, coal, work train, light helpers.
    const Case cases[] = {{11, 61, 1}, {11, 62, 2}, {11, 59, 3},
                          {12, 72, 3}, {6, 28, 2},  {7, 31, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.train);
        SetUpGame g;
        // Must come before onlyRunning, which works out lateness from schedTime.
        g.state.train(c.train).schedTime = 100;  // light helpers never run by themselves
        g.onlyRunning(c.entryPoint, {{c.train, 100}});
        callNextTrain(g.game.railway, c.entryPoint);
        EXPECT_EQ(g.state.block(150 + c.entryPoint).train, c.train);
        EXPECT_EQ(g.state.train(c.train).speedClass, c.speedClass);
    }
}

TEST(CallNextTrain, HelperSetsAtBakersfield) {
    struct Case {
        const char* name;
        int entryPoint, train;
        std::vector<int> held;  // helper sets already out
        int helperSet;
        int helpersFrom;
    };
    // SP trains draw on sets 1 to 10 and SF trains on 11 to 20, and the lowest free one is taken;
    // sets 1 and 2 being out does not affect an SF train. When a railway's sets are all out, the
    // train is still called, with helperSet and helpersFrom both 0.
    const Case cases[] = {
        {"first SP set", 1, 5, {}, 1, 1},
        {"lowest free SP set", 1, 5, {1, 2, 3, 5}, 4, 1},
        {"last SP set", 1, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 10, 1},
        {"all SP sets out", 1, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0, 0},
        {"first SF set", 2, 15, {1, 2}, 11, 3},
        {"last SF set", 2, 15, {11, 12, 13, 14, 15, 16, 17, 18, 19}, 20, 3},
        {"all SF sets out", 2, 15, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 0, 0},
        {"no helpers needed", 1, 4, {}, 0, 0},
        {"passenger train", 2, 17, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpGame g;
        g.onlyRunning(c.entryPoint, {{c.train, 100}});
        for (int h : c.held)
            g.state.helperSets[static_cast<size_t>(h)].holder = -70;
        callNextTrain(g.game.railway, c.entryPoint);
        const Train& t = g.state.train(c.train);
        EXPECT_EQ(t.helperSet, c.helperSet);
        EXPECT_EQ(t.helpersFrom, c.helpersFrom);
        for (int h = 1; h <= 20; ++h) {
            const bool held = std::find(c.held.begin(), c.held.end(), h) != c.held.end();
            // A set in use records its train as a negative number, so train 5 appears as -5. Sets
            // already out must keep their -70, and the others must stay at 0.
            const int holder = held ? -70 : (h == c.helperSet ? -c.train : 0);
            EXPECT_EQ(g.state.helperSets[static_cast<size_t>(h)].holder, holder) << h;
        }
    }
}

TEST(CallNextTrain, NoTrainLeavesTheEntryTrackFreeWithoutTimer) {
    SetUpGame g;
    g.noneRunning({1});
    // Leaves an old occupant with one minute to run, so that the call has a state, a train and a
    // timer to clear.
    g.put(9, blk::TER1, BlockState::Destination, 1);
    callNextTrain(g.game.railway, 1);
    EXPECT_EQ(g.state.block(blk::TER1).state, BlockState::Free);
    EXPECT_EQ(g.state.block(blk::TER1).train, 0);
    EXPECT_EQ(g.state.block(blk::TER1).timer, 0);
    // A timer left behind would bring a train numbered 0 onto BSP at the next minute.
    tickAndTell(g.game);
    EXPECT_EQ(g.state.block(blk::BSP_ARR).state, BlockState::Free);
    EXPECT_EQ(g.state.block(blk::BSP_ARR).train, 0);
}

TEST(PreShift, TrainsThatEnteredBeforeMidnight) {
    struct Case {
        const char* name;
        int entryPoint, train, expected;
        int block;  // where it stands; 0 none
        bool cancelled;
        int helperSet;  // the set it still holds
    };
    // The place depends on whole quarter-hours since entry: for Ravenna, -14 is still step 0 and
    // -15 is step 1. Trains from Bakersfield bound beyond Mojave are placed up to step 13 (-209)
    // and cancelled from step 14 (-210); those for Mojave still stand at step 11 (-179) but are
    // gone by step 12 (-185). Trains from Sanborn at -165 or earlier, and from Ravenna at -195 or
    // earlier, are neither placed nor cancelled.
    const Case cases[] = {
        // Given the entry time -320; its 21 quarter-hours run off the table.
        {"long gone", 1, 1, -400, 0, true, 1},
        {"still at Bakersfield", 1, 1, 2, blk::BSP_ARR, false, 1},
        {"just past Edison", 1, 1, -15, blk::ED2, false, 1},
        {"below Summit keeps helpers", 1, 1, -130, blk::TE2, false, 1},
        {"past Summit without helpers", 1, 1, -140, blk::MO2, false, 0},
        {"bound beyond Mojave", 1, 1, -185, blk::OB2, false, 0},
        {"far east", 1, 1, -209, blk::DE2, false, 0},
        {"off the table", 1, 1, -210, 0, true, 1},
        {"bound for Mojave", 1, 5, -185, 0, true, 1},
        {"Mojave just reached", 1, 5, -179, blk::MJ2, false, 0},
        {"SF yard", 2, 15, 0, blk::BSF_ARR, false, 11},
        {"SF on the hill", 2, 15, -30, blk::BE2, false, 11},
        {"Sanborn", 9, 47, -1, blk::SN_ARR, false, 0},
        {"Sanborn train at Magunden", 9, 47, -164, blk::MA1, false, 0},
        {"Sanborn train too early", 9, 47, -165, 0, false, 0},
        {"Sanborn train at -170", 9, 47, -170, 0, false, 0},
        {"Ravenna", 11, 59, -14, blk::VI1, false, 0},
        {"Ravenna at Denis", 11, 59, -15, blk::DE1, false, 0},
        {"Ravenna at Summit", 11, 59, -75, blk::SU1, false, 0},
        {"Ravenna train at Edison", 11, 59, -194, blk::ED1, false, 0},
        {"Ravenna train too early", 11, 59, -195, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpGame g;
        // Empties the other entry points, so that no other train can take the block or the helper
        // set being checked.
        for (int e : {1, 2, 6, 9, 11, 12})
            if (e != c.entryPoint) g.onlyRunning(e, {});
        g.onlyRunning(c.entryPoint, {{c.train, c.expected}});
        // Read before the variations are applied, because cancelling a train sets its schedTime to
        // 0.
        const int schedTime = g.state.train(c.train).schedTime;
        applyDailyVariations(g.game.railway, g.game.random);
        const Train& t = g.state.train(c.train);
        EXPECT_EQ(g.blockOf(c.train), c.block);
        EXPECT_EQ(t.schedTime, c.cancelled ? 0 : schedTime);
        // No train enters before -320, so one expected at -400 is moved to that time. The lateness
        // is kept even when the train is cancelled, which is why it is compared with the saved
        // schedTime.
        EXPECT_EQ(t.lateness, std::max(c.expected, -320) - schedTime);
        EXPECT_EQ(t.helperSet, c.helperSet);
        // A train cancelled after running off the table still holds its set, whereas one placed
        // past Summit has given it up.
        if (c.helperSet != 0) {
            EXPECT_EQ(g.state.helperSets[static_cast<size_t>(c.helperSet)].holder, -c.train);
        }
        if (c.block != 0) {
            EXPECT_EQ(g.state.block(c.block).state, BlockState::Standing);
            EXPECT_EQ(g.state.block(c.block).timer, 0);
        }
        // Nothing else to call: the entry track is free, and keeps no timer.
        const Block& entry = g.state.block(150 + c.entryPoint);
        EXPECT_EQ(entry.state, BlockState::Free);
        EXPECT_EQ(entry.train, 0);
        EXPECT_EQ(entry.timer, 0);
        for (int h = 1; h <= 20; ++h) {
            if (h == c.helperSet) continue;
            EXPECT_EQ(g.state.helperSets[static_cast<size_t>(h)].holder, 0) << h;
        }
    }
}

TEST(PreShift, TrainExpectedAfterTwoMinutesPastWaitsAtTheEdge) {
    SetUpGame g;
    g.noneRunning({2, 6, 9, 11, 12});
    // One minute past the limit: a train expected at 2 is put on the line, but at 3 it stays on
    // the entry track with a timer of 3 - 1 = 2.
    g.onlyRunning(1, {{1, 3}});
    applyDailyVariations(g.game.railway, g.game.random);
    EXPECT_EQ(g.blockOf(1), 0);
    EXPECT_EQ(g.state.block(blk::TER1).train, 1);
    EXPECT_EQ(g.state.block(blk::TER1).state, BlockState::Destination);
    EXPECT_EQ(g.state.block(blk::TER1).timer, 2);
}

TEST(PreShift, SpacingAndTheNumberOfChecks) {
    SetUpGame g;
    g.noneRunning({6, 12});
    // Bakersfield SP: 40 minutes apart from -320 on; the fourth lies after 0002 and waits.
    g.onlyRunning(1, {{1, -100}, {2, -90}, {3, -30}, {5, 57}});
    // Bakersfield SF: only two checks, so the third pre-shift train waits at the edge.
    g.onlyRunning(2, {{15, -97}, {16, -58}, {17, -10}});
    // Sanborn: one check.
    g.onlyRunning(9, {{47, -100}, {48, -50}});
    // Ravenna: a train taken past by the spacing is placed further on.
    g.onlyRunning(11, {{59, -200}, {60, -170}, {61, -100}, {62, 30}});
    applyDailyVariations(g.game.railway, g.game.random);

    // Train 1 enters at -100. Train 2, expected at -90, is moved to -60, and train 3, expected at
    // -30, to -20, each 40 minutes behind the one ahead. Train 5 at 57 is far enough behind to
    // keep its time.
    EXPECT_EQ(g.blockOf(1), blk::WA2);  // -100
    EXPECT_EQ(g.blockOf(2), blk::BV2);  // -60
    EXPECT_EQ(g.blockOf(3), blk::ED2);  // -20
    EXPECT_EQ(g.expected(2), -60);
    EXPECT_EQ(g.expected(3), -20);
    EXPECT_EQ(g.state.block(blk::TER1).train, 5);
    EXPECT_EQ(g.state.block(blk::TER1).timer, 56);

    EXPECT_EQ(g.blockOf(15), 0);                    // -97 would be WA2, where 1-808 stands
    EXPECT_EQ(g.state.helperSets[11].holder, -15);  // its helpers stay reserved
    // A train whose block is already occupied is cancelled, not moved to another block.
    EXPECT_EQ(g.state.train(15).schedTime, 0);
    // Train 16 is moved from -58 to -57, 40 minutes after train 15, so a train that could not be
    // placed still counts for the spacing. Three whole quarter-hours put it at CA2.
    EXPECT_EQ(g.blockOf(16), blk::CA2);  // -57
    EXPECT_EQ(g.expected(16), -57);
    EXPECT_EQ(g.state.block(blk::TER2).train, 17);
    // Its entry time of -10 has already passed, so the timer takes its lowest value, 1.
    EXPECT_EQ(g.state.block(blk::TER2).timer, 1);
    EXPECT_EQ(g.expected(17), -10);

    EXPECT_EQ(g.blockOf(47), blk::CL1);
    EXPECT_EQ(g.state.block(blk::TER9).train, 48);
    EXPECT_EQ(g.expected(48), -50);
    EXPECT_EQ(g.state.block(blk::TER9).timer, 1);

    EXPECT_EQ(g.blockOf(59), 0);  // -200: before the limit, neither placed nor cancelled
    EXPECT_NE(g.state.train(59).schedTime, 0);
    // Train 59 is not placed but still sets the spacing: train 60, expected at -170, enters at
    // -160 and stands ten quarter-hours along.
    EXPECT_EQ(g.blockOf(60), blk::CA1);  // -160
    EXPECT_EQ(g.blockOf(61), blk::CB1);  // -100
    EXPECT_EQ(g.state.block(blk::TER11).train, 62);
    EXPECT_EQ(g.state.block(blk::TER11).timer, 29);

    // The trains still waiting at the edge enter at the first minute.
    tickAndTell(g.game);
    EXPECT_EQ(g.state.block(blk::BSF_ARR).train, 17);
    EXPECT_EQ(g.state.block(blk::SN_ARR).train, 48);
}

TEST(DailyVariations, WorkTrainOnTheSiding) {
    struct Case {
        int sched28, sched29;
        int onSiding;
    };
    // At most one of trains 28 and 29 runs in each case; with neither running, the siding must
    // stay free.
    const Case cases[] = {{420, 0, 28}, {0, 480, 29}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onSiding);
        SetUpGame g;
        g.state.train(28).schedTime = static_cast<int16_t>(c.sched28);
        g.state.train(28).lateness = 7;
        g.state.train(29).schedTime = static_cast<int16_t>(c.sched29);
        g.state.train(29).lateness = 9;
        applyDailyVariations(g.game.railway, g.game.random);
        const Block& siding = g.state.block(blk::WFH);
        EXPECT_EQ(siding.train, c.onSiding);
        if (c.onSiding == 0) {
            EXPECT_EQ(siding.state, BlockState::Free);
            continue;
        }
        EXPECT_EQ(siding.state, BlockState::Standing);
        // The timer holds the whole time until the train is expected, counted from midnight: 420 +
        // 7 = 427 for train 28 and 480 + 9 = 489 for train 29.
        EXPECT_EQ(siding.timer, c.onSiding == 28 ? 427 : 489);
        EXPECT_EQ(g.state.train(c.onSiding).speedClass, 3);
        // Once the variations are applied, set-up mode is off and the clock stands at the start of
        // the shift, so later calls use the lead times.
        EXPECT_FALSE(g.state.setupMode);
        EXPECT_EQ(g.state.timeNow, g.state.shiftStart);
    }
}

}  // namespace
}  // namespace quillory
