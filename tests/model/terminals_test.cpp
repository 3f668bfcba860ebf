/*
 * Checks the tables of terminals and entry points and the disruption drawn while each entry point
 * is defined. A scripted random source hands out prepared draws and records the range of each
 * request, so the tests can check both the outcome and the requests that led to it. The script
 * must match the order of definition: an entry point first draws from 600, and only one that can
 * be disrupted and gets a low enough draw asks for a second number, its size. One draw too many or
 * too few would shift all later answers.
 */
#include "model/terminals.h"

#include <gtest/gtest.h>

#include "scripted_random.h"

namespace quillory {
namespace {

using testing::ScriptedGame;

TEST(Terminals, TablesAsDefined) {
    ScriptedGame g;
    // Twelve draws, one per entry point. 599 is too high to cause a disruption, so no size draw
    // follows and the entry points can be checked with zero delays.
    g.random.answer({599, 599, 599, 599, 599, 599, 599, 599, 599, 599, 599, 599});
    buildTerminals(g.game.railway, g.game.random);
    ASSERT_EQ(g.state.terminalCount, 44);
    ASSERT_EQ(g.state.entryPointCount, 12);
    struct Row {
        int terminal;
        const char* code;
        int entryPoint;
        const char* name;
    };
    const Row rows[] = {
        {1, "Ptl", 1, "Portland"},          {7, "Bkf", 1, "Bakersfield (SP)"},
        {12, "Bkf", 2, "Bakersfield (SF)"}, {13, "Oak", 2, "Oakland (SF)"},
        {21, "Wfd", 6, "Woodford"},         {26, "spa", 8, "spare"},
        {27, "Sum", 8, "Summit"},           {34, "Hou", 9, "Houston (SF)"},
        {38, "ElP", 11, "El Paso"},         {40, "LAn", 11, "Los Angeles (SP)"},
        {43, "Tro", 12, "Trona"},           {44, "spa", 12, "Spare"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.terminal);
        const Terminal& t = g.state.terminals[static_cast<size_t>(r.terminal)];
        EXPECT_EQ(t.code, r.code);
        EXPECT_EQ(t.entryPoint, r.entryPoint);
        EXPECT_EQ(t.name, r.name);
    }
    // Terminals run from west to east, which the direction of a train relies on.
    for (int t = 2; t <= 44; ++t)
        EXPECT_GE(g.state.terminals[static_cast<size_t>(t)].entryPoint,
                  g.state.terminals[static_cast<size_t>(t - 1)].entryPoint);

    const char* names[] = {"Bakersfield (SP)",
                           "Bakersfield (SF)",
                           "Edison",
                           "Bena",
                           "Caliente",
                           "Woodford",
                           "Tehachapi (SP)",
                           "Mojave",
                           "Sanborn (SF from Barstow)",
                           "Wash (SP from West Colton)",
                           "Ravenna (SP from Los Angeles)",
                           "Chaffee (Lone Pine branch)"};
    for (int e = 1; e <= 12; ++e) {
        const EntryPoint& ep = g.state.entryPoints[static_cast<size_t>(e)];
        EXPECT_EQ(ep.longName, names[e - 1]);
        EXPECT_EQ(ep.disruption, 0);
        EXPECT_EQ(ep.disruptionDelay, 0);
    }
}

// The cases sit on the edges of the bands: 101 gives nothing, 100 and 98 give disruption 1, 97 and
// 71 give 2, 70 and 0 give 3. The delay is a base plus the size draw: 120 + 119 = 239, 20 + 14 =
// 34, 5 + 4 = 9.
TEST(Terminals, DisruptionDraw) {
    struct Case {
        int entryPoint;
        std::vector<int> draws;  // Random(600), then the size draw if one is made
        int disruption;
        int delay;
        std::vector<int> ranges;  // the draws asked for
    };
    const Case cases[] = {
        {1, {101}, 0, 0, {600}},
        {1, {599}, 0, 0, {600}},
        {1, {100, 119}, 1, 239, {600, 120}},
        {2, {98, 0}, 1, 120, {600, 120}},
        {9, {97, 14}, 2, 34, {600, 15}},
        {11, {71, 0}, 2, 20, {600, 15}},
        {1, {70, 4}, 3, 9, {600, 5}},
        {11, {0, 0}, 3, 5, {600, 5}},
        // Lines that cannot be disrupted still make their draw, and no more.
        {3, {100}, 0, 0, {600}},
        {5, {0}, 0, 0, {600}},
        {8, {70}, 0, 0, {600}},
        {10, {98}, 0, 0, {600}},
        {12, {50}, 0, 0, {600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "entry " << c.entryPoint << " draw " << c.draws[0]);
        ScriptedGame g;
        // defineEntryPoint fills the entry after the current count, so a count one lower makes it
        // define exactly the entry point of the case, without building those before it.
        g.state.entryPointCount = static_cast<int16_t>(c.entryPoint - 1);
        for (int d : c.draws)
            g.random.script.push_back(d);
        // Passed in by the caller, so the same draw of 98 disrupts entry point 2 but leaves 10
        // alone.
        const bool canBeDisrupted =
            c.entryPoint == 1 || c.entryPoint == 2 || c.entryPoint == 9 || c.entryPoint == 11;
        defineEntryPoint(g.game.railway, g.game.random, "Somewhere", canBeDisrupted);
        const EntryPoint& ep = g.state.entryPoints[static_cast<size_t>(c.entryPoint)];
        EXPECT_EQ(ep.disruption, c.disruption);
        EXPECT_EQ(ep.disruptionDelay, c.delay);
        // Comparing the ranges shows that the size draw is made only when there is a disruption,
        // and from the range that belongs to its kind.
        EXPECT_EQ(g.random.asked, c.ranges);
    }
}

TEST(Terminals, EachEntryPointDrawsInTurnWithItsSizeDrawFirst) {
    ScriptedGame g;
    // 1: derailment, 2: nothing, 3: would be a derailment, 9: signal failure, 11: works.
    g.random.answer({99, 5, 600 - 1, 99, 0, 0, 0, 0, 0, 80, 3, 0, 50, 2, 0});
    buildTerminals(g.game.railway, g.game.random);
    // Twelve draws from 600 plus three size draws make 15. The sizes follow directly after the
    // draws of entry points 1, 9 and 11, giving delays of 120 + 5, 20 + 3 and 5 + 2.
    const std::vector<int> asked{600, 120, 600, 600, 600, 600, 600, 600,
                                 600, 600, 15,  600, 600, 5,   600};
    EXPECT_EQ(g.random.asked, asked);
    const auto& ep = g.state.entryPoints;
    EXPECT_EQ(ep[1].disruption, 1);
    EXPECT_EQ(ep[1].disruptionDelay, 125);
    EXPECT_EQ(ep[2].disruption, 0);
    // Entry point 3 got the same 99 as entry point 1, but it cannot be disrupted, so the draw is
    // used up without effect or size draw.
    EXPECT_EQ(ep[3].disruption, 0);
    EXPECT_EQ(ep[9].disruption, 2);
    EXPECT_EQ(ep[9].disruptionDelay, 23);
    EXPECT_EQ(ep[11].disruption, 3);
    EXPECT_EQ(ep[11].disruptionDelay, 7);
}

}  // namespace
}  // namespace quillory
