/*
 * The tests cover the table of clickable rectangles, the polling that turns presses into a pending
 * click, and the notice shown when a mouse is found. A press waits in the platform until
 * clickWaiting moves it into g.game.mouse, where it stays until consumeClick clears it. In
 * between, regionAt looks the clicked cell up among the rectangles of one screen and returns an
 * id, or 0 for none. The table must have been filled by buildClickRegions first, or each lookup
 * gives 0.
 */
#include "ui/mouse.h"

#include <gtest/gtest.h>

#include "core/main_loop.h"
#include "support/test_game.h"
#include "ui/messages.h"

namespace quillory {
namespace {

using testing::TestGame;

// Sets the pending click directly, so lookups can be tested without a mouse present and without
// polling.
void clickAt(MouseState& s, int column, int row) {
    s.clickPending = true;
    s.clickColumn = static_cast<int16_t>(column);
    s.clickRow = static_cast<int16_t>(row);
}

TEST(ClickRegions, ScreensAreNumberedInTheirRanges) {
    ClickRegions s;
    buildClickRegions(s);
    // Numbering starts at 1 and runs on from screen to screen without gaps: 5 + 33 + 33 = 71.
    EXPECT_EQ(s.regionCount, 71);
    EXPECT_EQ(s.regionFirst[1], 1);
    EXPECT_EQ(s.regionLast[1], 5);
    EXPECT_EQ(s.regionFirst[2], 6);
    EXPECT_EQ(s.regionLast[2], 38);
    EXPECT_EQ(s.regionFirst[3], 39);
    EXPECT_EQ(s.regionLast[3], 71);
    // The first and last of each screen, as laid out.
    EXPECT_EQ(s.clickRegions[1], (ClickRegion{16, 3, 34, 3, 1, 1}));
    // The fields are left, top, right, bottom, screen and id, with both ends included. This one is
    // the single cell at column 75, row 1.
    EXPECT_EQ(s.clickRegions[5], (ClickRegion{75, 1, 75, 1, 1, 5}));
    EXPECT_EQ(s.clickRegions[6], (ClickRegion{6, 4, 12, 4, 2, 70}));
    EXPECT_EQ(s.clickRegions[38], (ClickRegion{1, 2, 4, 4, 2, 201}));
    EXPECT_EQ(s.clickRegions[39], (ClickRegion{3, 5, 10, 6, 3, 1}));
    EXPECT_EQ(s.clickRegions[71], (ClickRegion{77, 20, 80, 22, 3, 202}));
    // Built twice, the table is the same.
    ClickRegions again = s;
    // A second build has to start counting afresh; if it appended, the count would end at 142.
    buildClickRegions(again);
    EXPECT_EQ(again, s);
}

TEST(ClickRegions, NoTwoRectanglesOfOneScreenOverlap) {
    ClickRegions s;
    buildClickRegions(s);
    for (int a = 1; a <= s.regionCount; ++a) {
        const ClickRegion& p = s.clickRegions[static_cast<size_t>(a)];
        EXPECT_LE(p.left, p.right);
        EXPECT_LE(p.top, p.bottom);
        for (int b = a + 1; b <= s.regionCount; ++b) {
            const ClickRegion& q = s.clickRegions[static_cast<size_t>(b)];
            // Different screens may use the same cells, because a lookup considers one screen at a
            // time.
            if (p.screen != q.screen) continue;
            // The bounds are inclusive, so the comparisons are strict: right 12 and left 13 are
            // neighbours, while 12 and 12 share a column. A shared cell would let one click match
            // two ids.
            const bool apart =
                p.right < q.left || q.right < p.left || p.bottom < q.top || q.bottom < p.top;
            EXPECT_TRUE(apart) << "regions " << a << " and " << b;
        }
    }
}

TEST(RegionAt, CellsOnAndBesideTheLabels) {
    // An id of 0 means that the cell lies in no region. On screen 2, row 4, for example, id 201
    // ends at column 4 and id 70 starts at column 6, so column 5 gives 0.
    struct Case {
        int screen, column, row, id;
    };
    // clang-format off
    const Case cases[] = {
        // Command labels: the legends " D - other screen  ", " A - arrivals, etc "
        // from column 16 and " Q - quit          " from column 37, and the speed marks.
        {1, 67, 1, 4},  {1, 66, 1, 0},  {1, 68, 1, 0},  {1, 75, 1, 5},  {1, 74, 1, 0},
        {1, 16, 2, 3},  {1, 34, 2, 3},  {1, 35, 2, 0},  {1, 37, 2, 0},  {1, 38, 2, 2},
        {1, 56, 2, 2},  {1, 57, 2, 0},  {1, 15, 3, 0},  {1, 16, 3, 1},  {1, 34, 3, 1},
        {1, 40, 3, 0},  {1, 67, 2, 0},
        // EastScreen.
        {2, 71, 9, 117}, {2, 78, 10, 117}, {2, 79, 9, 0},   {2, 79, 12, 123}, {2, 79, 13, 124},
        {2, 1, 2, 201},  {2, 4, 4, 201},   {2, 5, 4, 0},    {2, 6, 4, 70},    {2, 12, 6, 72},
        {2, 42, 4, 81},  {2, 48, 6, 80},   {2, 29, 8, 163}, {2, 65, 18, 149}, {2, 65, 19, 0},
        {2, 80, 22, 0},  {2, 14, 3, 0},
        // WestScreen.
        {3, 80, 22, 202}, {3, 77, 20, 202}, {3, 76, 21, 0},  {3, 3, 5, 1},    {3, 10, 6, 1},
        {3, 3, 9, 3},     {3, 14, 5, 9},    {3, 14, 6, 0},   {3, 15, 6, 10},  {3, 51, 17, 0},
        {3, 52, 17, 67},  {3, 51, 18, 68},  {3, 68, 16, 70}, {3, 74, 18, 72}, {3, 1, 2, 0},
        {3, 36, 17, 63},  {3, 34, 3, 0},
    };
    // clang-format on
    TestGame g(false);
    buildClickRegions(g.regions);
    // Each round overwrites the click of the round before. Since regionAt does not consume it, the
    // same click can be looked up for another screen.
    for (const Case& c : cases) {
        clickAt(g.mouse, c.column, c.row);
        EXPECT_EQ(regionAt(g.game, c.screen), c.id)
            << "screen " << c.screen << " at " << c.column << "," << c.row;
        EXPECT_TRUE(g.game.mouse.clickPending);  // a lookup leaves the click pending
    }
}

TEST(RegionAt, NothingBeforeTheTableIsBuilt) {
    TestGame g(false);
    // This cell has id 4 on screen 1 once the table is built, so the 0 comes from the empty table
    // and not from a badly chosen cell.
    clickAt(g.mouse, 67, 1);
    for (int screen = 1; screen <= 3; ++screen)
        EXPECT_EQ(regionAt(g.game, screen), 0);
}

TEST(ClickWaiting, WithoutAMouseNoClickIsEverPending) {
    TestGame g(false);
    g.platform.click(10, 10);
    // The press is there in the platform, but mousePresent was not set, so it is not turned into a
    // pending click.
    EXPECT_FALSE(clickWaiting(g.game));
    EXPECT_FALSE(g.game.mouse.clickPending);
}

TEST(ClickWaiting, PressesBetweenPollsAreOneClickAtTheLast) {
    TestGame g(false);
    g.game.mouse.mousePresent = true;
    EXPECT_FALSE(clickWaiting(g.game));
    // Both presses arrive before the next poll. Only the last position, 67,1, is kept, and the
    // poll after consumeClick finds nothing, so the press at 5,6 was not held back.
    g.platform.click(5, 6);
    g.platform.click(67, 1);
    EXPECT_TRUE(clickWaiting(g.game));
    EXPECT_EQ(g.game.mouse.clickColumn, 67);
    EXPECT_EQ(g.game.mouse.clickRow, 1);
    consumeClick(g.game);
    EXPECT_FALSE(g.game.mouse.clickPending);
    EXPECT_FALSE(clickWaiting(g.game));
}

TEST(ClickWaiting, APendingClickIsKeptUntilConsumed) {
    TestGame g(false);
    g.game.mouse.mousePresent = true;
    g.platform.click(38, 2, 0);
    g.platform.click(75, 1, 50);
    EXPECT_TRUE(clickWaiting(g.game));
    delayMs(g.game, 100);  // the later press comes in meanwhile
    // A click is already pending, so this poll must not replace it with the press made at 50 ms.
    // Column 38 stays until consumeClick, and only the next poll brings in column 75.
    EXPECT_TRUE(clickWaiting(g.game));
    EXPECT_EQ(g.game.mouse.clickColumn, 38);
    consumeClick(g.game);
    EXPECT_TRUE(clickWaiting(g.game));
    EXPECT_EQ(g.game.mouse.clickColumn, 75);
    EXPECT_EQ(g.game.mouse.clickRow, 1);
}

// Pads the text to 46 cells and adds the two bars, 48 in all. The width is counted in decoded
// characters, not bytes. The text must not exceed 46 characters, since the subtraction is unsigned
// and would wrap round.
std::string boxRow(std::string_view inner) {
    std::string s = "│";
    s += inner;
    s += std::string(46 - decodeUtf8(inner).size(), ' ');
    return s + "│";
}

TEST(StartMouse, WithoutAMouseNothingIsShown) {
    TestGame g(false);
    // A leftover click is planted here, because startMouse must reset the click state even when it
    // finds no mouse.
    g.game.mouse.clickPending = true;
    g.game.mouse.clickColumn = 4;
    g.game.mouse.clickRow = 9;
    g.screen.gotoXY(20, 10);
    g.screen.write("kept");
    // This has to be a copy; a reference would change along with the screen and the comparison
    // would prove nothing.
    const Screen before = g.screen;
    startMouse(g.game, "first line", "second line");
    EXPECT_FALSE(g.game.mouse.mousePresent);
    EXPECT_FALSE(g.game.mouse.clickPending);
    EXPECT_EQ(g.game.mouse.clickColumn, 0);
    EXPECT_EQ(g.game.mouse.clickRow, 0);
    EXPECT_EQ(g.screen, before);
    EXPECT_EQ(g.platform.nowMs(), 0);
}

TEST(StartMouse, NoticeBoxUntilAKeyOrAClick) {
    for (bool byClick : {false, true}) {
        SCOPED_TRACE(byClick);
        TestGame g(false);
        g.platform.setMouse(true);
        if (byClick)
            g.platform.click(2, 2, 400);
        else
            g.platform.key('x', 400);
        g.screen.gotoXY(1, 10);
        // The marks on row 10 show the limits of the box: columns 17 to 64 are covered, while the
        // 16 cells on either side must survive both drawing and clearing.
        g.screen.write(std::string(80, '#'));
        // The two arguments become rows 11 and 12 of the notice, indented like the rest.
        startMouse(g.game, "mouse pointer over the label (BSP, AL1, SN,",
                   "and so on) and clicking the left mouse");
        EXPECT_TRUE(g.game.mouse.mousePresent);
        EXPECT_EQ(g.platform.nowMs(), 400);
        const Screen& shown = g.platform.shown();
        // The line character takes several bytes in UTF-8, so the string constructor that repeats
        // one char cannot build the rule.
        const std::string rule = [] {
            std::string r;
            for (int k = 0; k < 46; ++k)
                r += "─";
            return r;
        }();
        const std::pair<int, std::string> rows[] = {
            {4, "┌" + rule + "┐"},
            {5, boxRow("")},
            {6, boxRow("  There appears to be a Microsoft-compatible")},
            {7, boxRow("  mouse driver present.")},
            {9, boxRow("  If you wish, you can select the start and")},
            {10, boxRow("  end points of each move by moving the")},
            {11, boxRow("  mouse pointer over the label (BSP, AL1, SN,")},
            {12, boxRow("  and so on) and clicking the left mouse")},
            {13, boxRow("  button. At any time you are free to use")},
            {14, boxRow("  the keyboard as usual.")},
            {16, boxRow("  Other options can be selected by clicking")},
            {17, boxRow("  on the letters or symbols highlighted. For")},
            {18, boxRow("  example, click on + to increase speed.")},
            {19, boxRow("  Clicking anywhere else on the screen has")},
            {20, boxRow("  the same effect as pressing the space bar.")},
            {21, boxRow("")},
            {22, "└" + rule + "┘"},
        };
        for (const auto& [row, text] : rows) {
            EXPECT_EQ(shown.text(17, row, 48), text) << "row " << row;
            EXPECT_EQ(shown.at(17, row).fg, 15) << "row " << row;
            EXPECT_EQ(shown.at(64, row).fg, 15) << "row " << row;
        }
        EXPECT_EQ(shown.text(1, 10, 16), std::string(16, '#'));
        EXPECT_EQ(shown.text(65, 10, 16), std::string(16, '#'));
        EXPECT_EQ(shown.text(1, 24, 45), "Press any key or click the mouse to continue ");
        // Afterwards the area is blank and the key or click is used up.
        for (int row = 4; row <= 22; ++row)
            EXPECT_EQ(g.screen.text(17, row, 48), std::string(48, ' ')) << "row " << row;
        EXPECT_EQ(g.screen.text(1, 10, 16), std::string(16, '#'));
        EXPECT_FALSE(g.game.mouse.clickPending);
        EXPECT_EQ(g.platform.keysLeft(), 0u);
    }
}

TEST(StartUp, MouseNoticeThenClickRegions) {
    TestGame g(false);
    g.platform.setMouse(true);
    // The inputs are spread over time because presses that arrive between two polls merge into one
    // click. Given all at once, they could not answer the separate prompts.
    g.platform.click(30, 12, 100);  // closes the mouse notice
    g.platform.click(41, 24, 120);  // "N": no saved game
    g.platform.key(' ', 150);       // the traffic report
    g.platform.click(51, 24, 200);  // "N": no Dispatcher's List
    startUp(g.game, 7);
    EXPECT_TRUE(g.game.mouse.mousePresent);
    EXPECT_FALSE(g.game.mouse.clickPending);
    EXPECT_EQ(g.game.regions.regionCount, 71);
    // The clock stops at the last click, so start-up waits for nothing after it.
    EXPECT_EQ(g.platform.nowMs(), 200);
}

}  // namespace
}  // namespace quillory
