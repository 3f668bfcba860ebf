/*
 * Checks the train roster that buildRailwayModel sets up: fixed train data, cancellations,
 * lateness, headway between paired trains and the choice of work train. Each test fills the script
 * of a ScriptedGame through scriptModel, builds the model once and then reads the resulting trains
 * and entry points. The script must be complete before the build, since the draws are taken during
 * it, and it must follow the order in which the model draws. A scripted value outside the range
 * asked for is reported by ScriptedRandom itself, so a changed range can fail a test too.
 */
#include "model/roster.h"

#include <map>

#include <gtest/gtest.h>

#include "model/railway_model.h"
#include "scripted_random.h"

namespace quillory {
namespace {

using testing::ScriptedGame;

// The four draws of one train: running, lateness range, disruption, ten.
struct TrainDraws {
    // The train runs while this is at or below its percentage: for train 3, 50 still runs and 51
    // cancels.
    int run = 0;
    // Added to the lateness in full. It must stay below the train's lateness range, so 59 is the
    // top value for train 62, whose range is 60.
    int range = 0;
    // Extra minutes on top of the fixed third of the disruption delay; left at 0 for trains whose
    // entry point has no disruption.
    int disruption = 0;
    int ten = 0;
};

// Scripts the model's draws: the twelve disruption draws as given (no disruption by
// default), then four draws per train, 0 (runs, on time) unless overridden.
void scriptModel(ScriptedGame& g, const std::map<int, TrainDraws>& trains,
                 std::vector<int> disruptions = std::vector<int>(12, 599)) {
    // These go first because the model settles the disruptions before it draws for any train. The
    // list may hold more than twelve values, as a disruption that occurs takes a further draw for
    // its length.
    for (int d : disruptions)
        g.random.script.push_back(d);
    // Cancelled and spare trains get their four values as well. Leaving a train out would shift
    // the answers of all trains after it.
    for (int t = 1; t <= 74; ++t) {
        const auto it = trains.find(t);
        const TrainDraws d = it == trains.end() ? TrainDraws{} : it->second;
        g.random.answer({d.run, d.range, d.disruption, d.ten});
    }
}

// With every train draw at 0 and no disruption, lateness is 0 throughout and the plain timetable
// shows.
TEST(Roster, TrainsAsDefined) {
    ScriptedGame g;
    scriptModel(g, {});
    buildRailwayModel(g.game.railway, g.game.random);
    // 12 + 74 * 4 = 308 values were scripted; any left over would mean that the model skipped a
    // draw and that later trains were given the wrong answers.
    EXPECT_TRUE(g.random.script.empty());
    using TC = TrainClass;
    struct Row {
        int train;
        const char* symbol;
        // Minutes from 0000, negative before it: -80 is 2240. 0 marks a train that does not run.
        int schedTime;
        int origin, destination;
        TC cls;
        int allowance;
        int stop1, dwell1, stop2, dwell2;
        int helpersFrom, helpersOffAt;
        bool isSF;
    };
    // A sample from each kind of train. Symbols are padded with blanks to five characters, and the
    // padding is compared too. Train 29 shows time 0 although its running draw is 0, because work
    // train 28 runs.
    const Row rows[] = {
        {1, "1-808", -295, 1, 40, TC::Manifest, 90, 0, 0, 0, 0, 1, 85, false},
        {4, "Xnnnn", 25, 1, 40, TC::Priority, 60, 0, 0, 0, 0, 0, 0, false},
        {7, "58   ", 320, 1, 40, TC::Passenger, 30, 0, 0, 0, 0, 0, 0, false},
        {12, "2-806", 692, 1, 40, TC::Manifest, 90, 0, 0, 0, 0, 1, 85, false},
        {13, "spare", 0, 1, 1, TC::Manifest, 90, 0, 0, 0, 0, 0, 0, false},
        {16, "Xnnnn", -58, 12, 30, TC::Manifest, 90, 0, 0, 0, 0, 3, 85, true},
        {17, "8    ", 106, 13, 29, TC::Passenger, 30, 0, 0, 0, 0, 0, 0, true},
        {21, "spare", 0, 1, 1, TC::Manifest, 90, 0, 0, 0, 0, 0, 0, true},
        {28, "Wnnnn", 420, 21, 7, TC::WorkTrain, 240, 57, 40, 53, 40, 0, 0, false},
        {29, "Wnnnn", 0, 21, 25, TC::WorkTrain, 240, 70, 40, 0, 0, 0, 0, false},
        {31, "HSPHe", 0, 27, 7, TC::LightHelpers, 90, 0, 0, 0, 0, 0, 0, false},
        {36, "HSPHe", 0, 27, 7, TC::LightHelpers, 90, 0, 0, 0, 0, 0, 0, false},
        {37, "HSFHe", 0, 27, 12, TC::LightHelpers, 90, 0, 0, 0, 0, 0, 0, true},
        {41, "HSFHe", 0, 27, 12, TC::LightHelpers, 90, 0, 0, 0, 0, 0, 0, true},
        {44, "Xnnnn", 450, 25, 43, TC::Manifest, 90, 0, 0, 0, 0, 0, 0, false},
        {47, "Xnnnn", -170, 31, 11, TC::Manifest, 90, 0, 0, 0, 0, 0, 0, true},
        {49, "1    ", 381, 29, 13, TC::Passenger, 30, 0, 0, 0, 0, 0, 0, true},
        {51, "Xnnnn", 530, 31, 11, TC::Priority, 60, 0, 0, 0, 0, 0, 0, true},
        {52, "Xnnnn", 613, 30, 12, TC::Manifest, 90, 0, 0, 0, 0, 0, 0, true},
        {55, "spare", 0, 1, 1, TC::Manifest, 90, 0, 0, 0, 0, 0, 0, true},
        {59, "1-807", -214, 40, 1, TC::Manifest, 90, 0, 0, 0, 0, 0, 0, false},
        {60, "2-807", -170, 39, 7, TC::Manifest, 90, 0, 0, 0, 0, 0, 0, false},
        {61, "1-57 ", -100, 40, 1, TC::Passenger, 30, 0, 0, 0, 0, 0, 0, false},
        {66, "51   ", 500, 40, 3, TC::Passenger, 30, 0, 0, 0, 0, 0, 0, false},
        {69, "2-803", 650, 38, 2, TC::Manifest, 90, 0, 0, 0, 0, 0, 0, false},
        {72, "Xnnnn", 640, 43, 7, TC::Coal, 90, 111, 80, 0, 0, 0, 0, false},
        {74, "spare", 0, 1, 1, TC::Manifest, 90, 0, 0, 0, 0, 0, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.train);
        const Train& t = g.state.train(r.train);
        EXPECT_EQ(t.symbol, r.symbol);
        EXPECT_EQ(t.schedTime, r.schedTime);
        EXPECT_EQ(t.lateness, 0);
        EXPECT_EQ(t.origin, r.origin);
        EXPECT_EQ(t.destination, r.destination);
        EXPECT_EQ(t.trainClass, r.cls);
        EXPECT_EQ(t.allowance, r.allowance);
        EXPECT_EQ(t.workStop[0], r.stop1);
        EXPECT_EQ(t.workDwell[0], r.dwell1);
        EXPECT_EQ(t.workStop[1], r.stop2);
        EXPECT_EQ(t.workDwell[1], r.dwell2);
        EXPECT_EQ(t.helpersFrom, r.helpersFrom);
        EXPECT_EQ(t.helpersOffAt, r.helpersOffAt);
        EXPECT_EQ(t.isSF, r.isSF);
        EXPECT_EQ(t.speedClass, 0);
        EXPECT_EQ(t.helperSet, 0);
        EXPECT_EQ(t.lightHelperSet, 0);
    }
    // Numbers above 74 exist in the state but belong to no roster train; origin 0 shows they were
    // left empty.
    for (int t = 75; t <= 80; ++t)
        EXPECT_EQ(g.state.train(t).origin, 0);

    // First and last train by entry point; row 0 is only there so that the index equals the entry
    // point number. The ranges join without a gap from 1 to 74.
    const int groups[13][2] = {{0, 0},   {1, 14},  {15, 21}, {22, 23}, {24, 25}, {26, 27}, {28, 30},
                               {31, 43}, {44, 46}, {47, 56}, {57, 58}, {59, 71}, {72, 74}};
    for (int e = 1; e <= 12; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(g.state.entryPoints[static_cast<size_t>(e)].firstTrain, groups[e][0]);
        EXPECT_EQ(g.state.entryPoints[static_cast<size_t>(e)].lastTrain, groups[e][1]);
    }
}

TEST(Roster, RunningDrawAgainstProbability) {
    struct Case {
        int train;
        int draw;
        int schedTime;  // 0: cancelled
    };
    // Pairs of draws on either side of the limit: 90 and 91 for train 2, 80 and 81 for train 16,
    // 60 and 61 for train 72. Trains 1 and 62 run even on 99.
    const Case cases[] = {
        {3, 50, -80},  {3, 51, 0},  {2, 90, -170}, {2, 91, 0},  {1, 99, -295},
        {16, 80, -58}, {16, 81, 0}, {72, 60, 640}, {72, 61, 0}, {62, 99, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "train " << c.train << " draw " << c.draw);
        // A fresh game for each case, since a build uses up the script and changes the state.
        ScriptedGame g;
        scriptModel(g, {{c.train, {c.draw, 0, 0, 0}}});
        buildRailwayModel(g.game.railway, g.game.random);
        EXPECT_EQ(g.state.train(c.train).schedTime, c.schedTime);
    }
}

TEST(Roster, LatenessDrawsAddTheDisruption) {
    ScriptedGame g;
    // Signal failure of 20 + 10 = 30 minutes on the line from Ravenna (entry point 11).
    std::vector<int> disruptions(12, 599);
    // The draws start with entry point 1, so index 10 belongs to entry point 11.
    disruptions[10] = 80;
    // The length draw has to follow directly on the draw that caused it. Without it, the 599 meant
    // for entry point 12 would be taken as the length.
    disruptions.insert(disruptions.begin() + 11, 10);
    scriptModel(g,
                {{62, {0, 59, 29, 9}},  // 59 + 29 + 9 + 30 div 3
                 {60, {61, 0, 0, 0}},   // cancelled, still made late by the disruption
                 {61, {0, 19, 0, 0}},
                 {4, {0, 59, 0, 9}}},  // no disruption at Bakersfield
                disruptions);
    buildRailwayModel(g.game.railway, g.game.random);
    EXPECT_EQ(g.state.entryPoints[11].disruptionDelay, 30);
    EXPECT_EQ(g.state.train(62).lateness, 107);
    EXPECT_EQ(g.state.train(60).schedTime, 0);
    EXPECT_EQ(g.state.train(60).lateness, 10);
    EXPECT_EQ(g.state.train(61).lateness, 29);
    EXPECT_EQ(g.state.train(4).lateness, 68);
}

// A train that would come no later than its paired predecessor is moved to 20 minutes behind it,
// by raising its lateness. Pairs are handled in order, so a train already moved can push the next
// one.
TEST(Roster, HeadwayKeepsPairsTwentyMinutesApart) {
    struct Expect {
        int train;
        int lateness;
    };
    struct Case {
        const char* name;
        std::map<int, TrainDraws> draws;
        std::vector<Expect> expected;
    };
    // In "equal times" train 1 comes at -295 + 125 = -170, just when train 2 is due, so train 2
    // moves to -150. With train 2 cancelled, train 1 at -77 does not hold back train 3 at -80, as
    // the two are no pair. In "southern chain" train 66 keeps lateness 0 because the pairs pass
    // from 65 straight to 67.
    const Case cases[] = {
        // 1-808 at -77; 2-808 drawn for -80 goes to -57, then 3-808 drawn for -80 to -37.
        {"chain of two pairs",
         {{1, {0, 209, 0, 9}}, {2, {0, 90, 0, 0}}},
         {{1, 218}, {2, 113}, {3, 43}}},
        {"equal times", {{1, {0, 125, 0, 0}}}, {{1, 125}, {2, 20}, {3, 0}}},
        {"already behind", {{1, {0, 100, 0, 0}}, {2, {0, 6, 0, 0}}}, {{1, 100}, {2, 6}, {3, 0}}},
        // A cancelled 2-808 holds nothing back, however late it would have been.
        {"earlier train cancelled",
         {{2, {91, 200, 0, 0}}, {3, {0, 10, 0, 0}}},
         {{2, 200}, {3, 10}}},
        {"later train cancelled", {{1, {0, 209, 0, 9}}, {2, {91, 0, 0, 0}}}, {{2, 0}, {3, 0}}},
        // 2-804 very late pushes 3-804, 1-806 and 2-806 down the chain.
        {"long chain", {{9, {0, 300, 0, 0}}}, {{8, 0}, {9, 300}, {10, 216}, {11, 121}, {12, 84}}},
        {"southern pair", {{59, {0, 119, 0, 0}}}, {{59, 119}, {60, 95}, {61, 0}}},
        {"southern chain",
         {{65, {0, 359, 0, 9}}},
         {{65, 368}, {66, 0}, {67, 268}, {68, 268}, {69, 168}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedGame g;
        scriptModel(g, c.draws);
        buildRailwayModel(g.game.railway, g.game.random);
        for (const Expect& e : c.expected)
            EXPECT_EQ(g.state.train(e.train).lateness, e.lateness) << e.train;
    }
}

// Train 29 can run only when 28 is cancelled, whatever its own draw.
TEST(Roster, AtMostOneWorkTrain) {
    struct Case {
        int draw28, draw29;
        int sched28, sched29;
    };
    // The limits are 50 for train 28 and 80 for train 29. Draws 50 and 0 would let both run, yet
    // only 28 does; 51 and 80 leave 29 alone at 480; 51 and 81 leave neither.
    const Case cases[] = {{50, 0, 420, 0}, {0, 80, 420, 0}, {51, 80, 0, 480}, {51, 81, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.draw28 << "/" << c.draw29);
        ScriptedGame g;
        scriptModel(g, {{28, {c.draw28, 0, 0, 0}}, {29, {c.draw29, 0, 0, 0}}});
        buildRailwayModel(g.game.railway, g.game.random);
        EXPECT_EQ(g.state.train(28).schedTime, c.sched28);
        EXPECT_EQ(g.state.train(29).schedTime, c.sched29);
    }
}

}  // namespace
}  // namespace quillory
