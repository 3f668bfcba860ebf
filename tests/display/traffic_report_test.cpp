/*
 * Checks the traffic report as it stands on screen while the game waits for a key. The first two
 * tests write disruptions straight into the entry points through reportFor, which draws the report
 * and takes one queued key. The last test runs the whole start-up from a fixed seed and finds the
 * report among the screens recorded at the prompts.
 */
#include "display/traffic_report.h"

#include <gtest/gtest.h>

#include "core/main_loop.h"
#include "support/start_up.h"
#include "support/test_game.h"
#include "ui/messages.h"

namespace quillory {
namespace {

using testing::TestGame;

// Removes only trailing blanks, so a shift of the text to the right still fails a comparison, and
// a blank row becomes the empty string.
std::string trimmed(std::string row) {
    while (!row.empty() && row.back() == ' ')
        row.pop_back();
    return row;
}

struct Disruption {
    int entryPoint, disruption, delay;
};

// The report as shown while it waits for its key.
const Screen& reportFor(TestGame& g, std::initializer_list<Disruption> disruptions) {
    g.state.entryPointCount = 12;
    for (const Disruption& d : disruptions) {
        // Entry points are indexed by their own number, not by their position in the list, so the
        // list may come in any order.
        g.state.entryPoints[static_cast<size_t>(d.entryPoint)].disruption =
            static_cast<int16_t>(d.disruption);
        g.state.entryPoints[static_cast<size_t>(d.entryPoint)].disruptionDelay =
            static_cast<int16_t>(d.delay);
    }
    g.platform.key('x', 1);  // typed once the report is up
    drawTrafficReport(g.game);
    pressAnyKey(g.game);
    // The queued key must have been taken by pressAnyKey; one left over would mean that the report
    // never waited.
    EXPECT_EQ(g.platform.keysLeft(), 0u);
    // This is a reference and not a copy, so the caller has to keep g alive while reading the
    // screen.
    return g.platform.shown();
}

TEST(TrafficReport, NoProblems) {
    TestGame g(false);
    const Screen& shown = reportFor(g, {});
    EXPECT_EQ(trimmed(shown.rowText(1)), "Quillory -   Tehachapi route, California, 1965");
    EXPECT_EQ(shown.at(1, 1).bg, g.game.scheme.titleBackground);
    EXPECT_EQ(trimmed(shown.rowText(3)), "Traffic report from previous shift");
    EXPECT_EQ(shown.at(1, 3).fg, g.game.scheme.reportColour);
    EXPECT_EQ(trimmed(shown.rowText(4)), "");
    EXPECT_EQ(trimmed(shown.rowText(5)), "No problems reported");
    EXPECT_EQ(shown.at(1, 5).fg, g.game.scheme.trackColour);
    EXPECT_EQ(trimmed(shown.rowText(6)), "");
    EXPECT_EQ(trimmed(shown.rowText(24)), "Press any key to continue");
}

TEST(TrafficReport, DisruptionsInEntryPointOrder) {
    TestGame g(false);
    // Given as 11, 1, 9, 2 but expected on rows 5 to 8 as 1, 2, 9, 11. Kind 1 reads as a
    // derailment, 2 as a signal failure and 3 as maintenance work; the delays do not appear in the
    // text.
    const Screen& shown = reportFor(g, {{11, 3, 7}, {1, 2, 25}, {9, 1, 200}, {2, 3, 5}});
    EXPECT_EQ(trimmed(shown.rowText(5)), "Signal failure on SP west of Bakersfield");
    EXPECT_EQ(trimmed(shown.rowText(6)), "Maintenance work on SF west of Bakersfield");
    EXPECT_EQ(trimmed(shown.rowText(7)), "Minor derailment on SF in Mojave area");
    EXPECT_EQ(trimmed(shown.rowText(8)), "Maintenance work on SP in Soledad Canyon");
    EXPECT_EQ(trimmed(shown.rowText(9)), "");
    for (int row = 5; row <= 8; ++row)
        EXPECT_EQ(shown.at(1, row).fg, g.game.scheme.trackColour);
}

TEST(TrafficReport, StartUpShowsTheDisruptionsDrawn) {
    // Seed 3 draws maintenance work on the line from Sanborn and nothing else.
    TestGame g(false);
    // The answers are queued first because startUp reads them as it runs; keysLeft at the end
    // shows that it used them all.
    testing::answerStartUp(g.platform);
    startUp(g.game, 3);
    EXPECT_EQ(g.state.entryPoints[9].disruption, 3);
    // Found by its heading in row 3. If several prompts match, the last one wins, and the pointer
    // stays null if none does.
    const Screen* report = nullptr;
    for (const auto& prompt : g.platform.prompts())
        if (prompt.screen.rowText(3).find("Traffic report") != std::string::npos)
            report = &prompt.screen;
    // Has to stop the test here, since the pointer is dereferenced on the next line.
    ASSERT_NE(report, nullptr);
    const Screen& shown = *report;
    EXPECT_EQ(trimmed(shown.rowText(3)), "Traffic report from previous shift");
    EXPECT_EQ(trimmed(shown.rowText(5)), "Maintenance work on SF in Mojave area");
    EXPECT_EQ(trimmed(shown.rowText(6)), "");
    EXPECT_EQ(g.platform.keysLeft(), 0u);
    EXPECT_EQ(g.state.timeNow, 0);
}

}  // namespace
}  // namespace quillory
