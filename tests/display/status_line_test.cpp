/*
 * Draws the status line onto a test screen and reads the cells back, checking exact text and
 * colours by column and row. Each test builds its own TestGame, sets what it needs, calls
 * drawStatusLine and looks at the result, so nothing carries over between cases. Columns and rows
 * count from 1.
 */
#include "display/status_line.h"

#include <gtest/gtest.h>

#include "display/primitives.h"
#include "support/test_game.h"

namespace quillory {
namespace {

using testing::TestGame;

TEST(StatusLine, PointsGainedOrLost) {
    struct Case {
        int score;
        const char* text;
    };
    // The number is the distance from a starting score of 70: -55 loses 125 and 1070 gains 1000.
    // Exactly 70 reads as nothing lost, and a four-digit number makes the text one cell longer.
    const Case cases[] = {
        {70, "Points lost:    0"},  {73, "Points gained:  3"},     {69, "Points lost:    1"},
        {-55, "Points lost:  125"}, {-1164, "Points lost:  1234"}, {1070, "Points gained:1000"},
    };
    for (const Case& c : cases) {
        TestGame g;
        g.state.score = static_cast<int16_t>(c.score);
        drawStatusLine(g.game);
        const std::string expected = c.text;
        EXPECT_EQ(g.screen.text(61, 3, static_cast<int>(expected.size())), expected);
        EXPECT_EQ(g.screen.at(61, 3).fg, 10);
        EXPECT_EQ(g.screen.at(61 + static_cast<int>(expected.size()) - 1, 3).fg, 10);
    }
}

TEST(StatusLine, SpeedBarIsLitFromTheLeft) {
    // The pairs fit 8 - wait / 5 in whole numbers with a floor of 0: 9 gives 7, 10 gives 6, 35
    // gives 1 and 100 gives 0.
    for (auto [wait, lit] :
         {std::pair{5, 7}, {9, 7}, {10, 6}, {20, 4}, {35, 1}, {40, 0}, {100, 0}}) {
        SCOPED_TRACE(wait);
        TestGame g;
        g.game.minuteWait = static_cast<int16_t>(wait);
        drawStatusLine(g.game);
        // All seven squares are printed whatever the wait; the colour alone, 10 or 7, tells lit
        // from unlit.
        EXPECT_EQ(g.screen.text(68, 2, 7), "■■■■■■■");
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(g.screen.at(68 + i, 2).fg, i < lit ? 10 : 7) << "square " << i + 1;
    }
}

TEST(StatusLine, RowOneUnderMono) {
    TestGame g;
    g.game.scheme = colourSchemeFor(SchemeKind::Mono);
    // A negative time counts back from midnight: -30 is minute 1410 of the day before, shown as
    // 2330.
    g.state.timeNow = -30;
    drawStatusLine(g.game);
    EXPECT_EQ(g.screen.text(1, 1, 80),
              "  Tehachapi route, California, 1965         Time now: 2330        - Speed +     ");
    // Title in the title colours, clock and the two hot keys highlighted, the rest normal.
    for (int column : {1, 37}) {
        EXPECT_EQ(g.screen.at(column, 1).fg, 9);
        EXPECT_EQ(g.screen.at(column, 1).bg, 0);
    }
    for (int column : {45, 58, 67, 75})
        EXPECT_EQ(g.screen.at(column, 1).fg, 15) << column;
    for (int column : {68, 74})
        EXPECT_EQ(g.screen.at(column, 1).fg, 7) << column;
}

TEST(StatusLine, OnlyOverwritesItsOwnCells) {
    TestGame g;
    for (int row = 1; row <= 4; ++row) {
        g.screen.gotoXY(1, row);
        g.screen.write(std::string(80, 'x'));
    }
    drawStatusLine(g.game);
    // The title ends at column 37, the clock fills 45 to 58 and the speed keys 67 to 75, so the
    // gaps between them must keep their filler.
    EXPECT_EQ(g.screen.text(38, 1, 7), "xxxxxxx");
    EXPECT_EQ(g.screen.text(59, 1, 8), "xxxxxxxx");
    EXPECT_EQ(g.screen.text(76, 1, 5), "xxxxx");
    EXPECT_EQ(g.screen.text(1, 2, 67), std::string(67, 'x'));
    EXPECT_EQ(g.screen.text(75, 2, 6), "xxxxxx");
    EXPECT_EQ(g.screen.text(1, 3, 60), std::string(60, 'x'));
    EXPECT_EQ(g.screen.text(78, 3, 3), "xxx");
    EXPECT_EQ(g.screen.rowText(4), std::string(80, 'x'));
}

}  // namespace
}  // namespace quillory
