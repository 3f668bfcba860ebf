// The order of the draws of a whole set-up is fixed: the same seed must give the same
// shift, so every draw is asked for in turn, whatever was drawn before.
#include <gtest/gtest.h>

#include "model/daily_variations.h"
#include "model/railway_model.h"
#include "roster_facts.h"
#include "scripted_random.h"

namespace quillory {
namespace {

using testing::groupOf;
using testing::lateRanges;

TEST(SetUpDraws, AskedInTheOrderOfTheRules) {
    testing::ScriptedGame g;
    std::vector<int> expected;
    // Disruptions: maintenance of 7 minutes at Bakersfield SP, a derailment of 120 minutes
    // on the Sanborn line, a signal failure of 30 on the Ravenna line; none elsewhere.
    int disruption[13] = {};
    g.random.answer({0, 2, 599, 599, 599, 599, 599, 599, 599, 98, 0, 599, 75, 10, 599});
    expected.insert(expected.end(),
                    {600, 5, 600, 600, 600, 600, 600, 600, 600, 600, 120, 600, 600, 15, 600});
    disruption[1] = 7;
    disruption[9] = 120;
    disruption[11] = 30;

    // The roster: every train asks whether it runs, then its three lateness draws, even
    // when it does not run (a draw of 99 cancels all but the trains that always run).
    for (int t = 1; t <= 74; ++t) {
        const int d = disruption[groupOf(t)];
        g.random.answer({t % 2 == 0 ? 99 : 0, 0, 0, 0});
        expected.insert(expected.end(), {100, lateRanges[t], d, 10});
    }

    // The 35 locomotive numbers; the 4th repeats the 2nd and the 23rd the 12th, which
    // brings one more draw each.
    g.random.answer({0, 0, 0, 0, 1, 1, 1, 2, 2, 3, 3,                             // 1-10
                     0, 0, 0, 1, 1, 2, 2, 1, 3, 3,                                // 11-20
                     0, 0, 0, 4, 0, 0, 5, 4, 5, 2, 1, 6, 1, 1, 7, 4});            // 21-35
    expected.insert(expected.end(), {60, 93, 20, 93, 93, 20, 60, 93, 20, 93, 20,  // 1-10
                                     49, 79, 39, 49, 79, 49, 79, 39, 49, 79,      // 11-20
                                     28, 84, 79, 79, 49, 49, 79, 20, 20, 60, 84,  // 21-30
                                     79, 49, 49, 79, 93});                        // 31-35

    buildRailwayModel(g.game.railway, g.game.random);
    applyDailyVariations(g.game.railway, g.game.random);
    EXPECT_TRUE(g.random.script.empty());
    EXPECT_EQ(g.random.asked, expected);

    const Railway& railway = g.state;
    EXPECT_EQ(railway.entryPoints[1].disruptionDelay, 7);
    EXPECT_EQ(railway.entryPoints[9].disruptionDelay, 120);
    EXPECT_EQ(railway.entryPoints[11].disruptionDelay, 30);
    // Even-numbered trains were cancelled unless they always run (2-808 at 90 does not).
    EXPECT_EQ(railway.train(2).schedTime, 0);
    EXPECT_EQ(railway.train(4).schedTime, 25);

    const char* labels[36] = {"",     "5339", "5400", "7000", "5401", "7001", "5340", "5402",
                              "7002", "5403", "7003", "2650", " 900", "2700", "2651", " 901",
                              "2652", " 902", "2701", "2653", " 903", "4816", "1200", " 904",
                              " 800", "1300", " 905", "7004", "7005", "5341", "1201", " 906",
                              " 801", "1301", " 907", "5404"};
    EXPECT_EQ(railway.locoNumberCount, 35);
    for (int k = 1; k <= 35; ++k)
        EXPECT_EQ(railway.locoNumbers[static_cast<size_t>(k)].label, labels[k]) << k;

    struct Symbol {
        int train;
        const char* symbol;
    };
    const Symbol symbols[] = {
        {4, "X4816"},
        {15, "X1200"},
        {16, "X 904"},
        {18, "X 800"},
        {19, "X1300"},
        {20, "X 905"},
        {28, "W7004"},
        {29, "W7005"},
        {44, "X5341"},
        {47, "X1201"},
        {48, "X 906"},
        {50, "X 801"},
        {51, "X1301"},
        {52, "X 907"},
        {72, "X5404"},
        // Untouched: a scheduled train, the light helpers and a spare.
        {1, "1-808"},
        {31, "HSPHe"},
        {41, "HSFHe"},
        {13, "spare"},
    };
    for (const Symbol& sym : symbols)
        EXPECT_EQ(railway.train(sym.train).symbol, sym.symbol) << sym.train;
}

}  // namespace
}  // namespace quillory
