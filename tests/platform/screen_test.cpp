#include <gtest/gtest.h>

#include <string>

#include "platform/screen.h"

namespace quillory {
namespace {

// Text is decoded as it is written: each case is the UTF-8 text and the code points
// that must stand in the cells from column 1.
struct DecodeCase {
    const char* utf8;
    std::u32string cells;
};

TEST(ScreenWrite, DecodesUtf8IntoCells) {
    const DecodeCase cases[] = {
        {"KJ1", U"KJ1"},
        {"\xe2\x86\x92_", U"\u2192_"},            // a right arrow, three bytes
        {"\xc3\xa9t\xc3\xa9", U"\u00e9t\u00e9"},  // two-byte letters
        {"\xf0\x9f\x9a\x82", U"\U0001F682"},      // four bytes
        {"a\x80"
         "b",
         U"a\uFFFD"
         "b"},                        // a stray continuation byte
        {"a\xe2(b", U"a\uFFFD(b"},    // a sequence broken by an ASCII byte
        {"ab\xe2\x86", U"ab\uFFFD"},  // cut off by the end of the text
    };
    for (const DecodeCase& c : cases) {
        Screen screen;
        screen.gotoXY(1, 5);
        screen.write(c.utf8);
        for (size_t k = 0; k < c.cells.size(); ++k)
            EXPECT_EQ(screen.at(static_cast<int>(k) + 1, 5).ch, c.cells[k]) << c.utf8 << " @" << k;
        EXPECT_EQ(screen.at(static_cast<int>(c.cells.size()) + 1, 5).ch, U' ') << c.utf8;
        EXPECT_EQ(screen.cursorColumn(), static_cast<int>(c.cells.size()) + 1) << c.utf8;
        EXPECT_EQ(decodeUtf8(c.utf8), c.cells) << c.utf8;
    }
}

TEST(ScreenWrite, TakesTheColoursInForceAndStopsAtColumn80) {
    Screen screen;
    screen.setTextColour(14 + 128);
    screen.setBackground(1);
    screen.gotoXY(78, 3);
    screen.write("\xe2\x86\x92xyz");
    EXPECT_EQ(screen.at(78, 3), (Cell{U'\u2192', 14, 1, true}));
    EXPECT_EQ(screen.at(79, 3), (Cell{U'x', 14, 1, true}));
    EXPECT_EQ(screen.at(80, 3), (Cell{U'y', 14, 1, true}));
    EXPECT_EQ(screen.at(1, 4), Cell{});  // no wrap onto the next row
    EXPECT_EQ(screen.cursorColumn(), 81);
    screen.write("more");
    EXPECT_EQ(screen.cursorColumn(), 81);
    EXPECT_EQ(screen.rowText(4), std::string(80, ' '));
}

TEST(ScreenWrite, OutsideTheScreenWritesNothingButMovesTheCursor) {
    Screen screen;
    screen.gotoXY(-1, 2);
    screen.write("abcd");  // columns -1, 0, 1, 2: only c and d land
    EXPECT_EQ(screen.text(1, 2, 3), "cd ");
    EXPECT_EQ(screen.cursorColumn(), 3);
    screen.gotoXY(1, 26);
    screen.write("below");
    EXPECT_EQ(screen.cursorColumn(), 6);
    const Screen blank;
    for (int r = 1; r <= Screen::rows; ++r)
        if (r != 2) {
            EXPECT_EQ(screen.rowText(r), blank.rowText(r)) << r;
        }
}

}  // namespace
}  // namespace quillory
