#include "display/diagrams.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "display/diagram_fixtures.h"
#include "display/idle_pictures.h"
#include "display/primitives.h"
#include "model/place_codes.h"
#include "support/test_game.h"

namespace quillory {
namespace {

using testing::TestGame;

enum class Side { West, East };

void draw(TestGame& g, Side side) {
    if (side == Side::West)
        drawWestScreen(g.game);
    else
        drawEastScreen(g.game);
}

std::u32string padded(std::string_view utf8) {
    std::u32string row = decodeUtf8(utf8);
    row.resize(Screen::columns, U' ');
    return row;
}

// The colours of one scheme, as the options menu describes them.
std::string utf8(const std::u32string& text) {
    std::string out;
    for (char32_t ch : text)
        out += encodeUtf8(ch);
    return out;
}

struct Colours {
    SchemeKind kind;
    int track, route, highlight, info, titleFg, titleBg, noticeFg, noticeBg;
};
constexpr Colours schemes[] = {
    {SchemeKind::Colour, 14, 12, 15, 10, 15, 1, 15, 6},
    {SchemeKind::Grey, 14, 4, 15, 10, 15, 1, 15, 6},
    {SchemeKind::Mono, 7, 15, 15, 15, 9, 0, 0, 7},
    {SchemeKind::Portable, 15, 135, 7, 7, 0, 7, 0, 7},
};

struct Colour {
    int fg; // with 128 for blinking
    int bg;
    bool operator==(const Colour&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Colour& c) {
    return os << c.fg << " on " << c.bg;
}
Colour colourAt(const TestGame& g, int column, int row) {
    const Cell& c = g.screen.at(column, row);
    return {c.fg + (c.blink ? 128 : 0), c.bg};
}

// Arrows written as fixed text; every other arrow below the status line belongs to a slot.
const std::set<std::pair<int, int>> westFixedArrows{{1, 5},  {1, 6},   {1, 8},   {1, 9},
                                                    {79, 5}, {79, 17}, {78, 21}, {79, 21}};
const std::set<std::pair<int, int>> eastFixedArrows{{2, 6},  {50, 4},  {80, 7}, {80, 8}, {1, 12},
                                                    {1, 17}, {78, 20}, {2, 3},  {3, 3}};

bool inRange(int column, int first, int last) {
    return column >= first && column <= last;
}

// The colour of an idle cell, from the look of the screen: the title bar, the clock and
// the speed control, the legend, the lit half of the speed bar and the points; below
// them track in the track colour and everything else in the normal colours.
Colour idleColour(const Colours& s, Side side, int column, int row, char32_t ch) {
    const Colour normal{7, 0};
    const Colour notice{s.noticeFg, s.noticeBg};
    switch (row) {
    case 1:
        if (inRange(column, 1, 37)) return {s.titleFg, s.titleBg};
        if (inRange(column, 45, 58) || column == 67 || column == 75) return {s.highlight, 0};
        return normal;
    case 2:
        if (inRange(column, 10, 15) || inRange(column, 68, 71)) return {s.info, 0};
        if (inRange(column, 16, 34) || inRange(column, 37, 55)) return notice;
        return normal;
    case 3:
        if (inRange(column, 16, 34)) return notice;
        if (inRange(column, 61, 77)) return {s.info, 0};
        return normal;
    default:
        break;
    }
    if (ch == U'_' || ch == U'/' || ch == U'\\' || ch == U'|') return {s.track, 0};
    if (ch == U'←' || ch == U'→') {
        const auto& fixed = side == Side::West ? westFixedArrows : eastFixedArrows;
        return fixed.count({column, row}) ? normal : Colour{s.track, 0};
    }
    return normal;
}

TEST(Diagrams, IdlePicturesUnderEveryScheme) {
    for (const Colours& s : schemes) {
        for (Side side : {Side::West, Side::East}) {
            SCOPED_TRACE(std::string(side == Side::West ? "west, scheme " : "east, scheme ") +
                         std::to_string(static_cast<int>(s.kind)));
            TestGame g;
            g.state.scheme = colourSchemeFor(s.kind);
            draw(g, side);
            const auto& picture = side == Side::West ? fixtures::westIdle : fixtures::eastIdle;
            for (int row = 1; row <= 22; ++row) {
                const std::u32string expected = padded(picture[static_cast<size_t>(row - 1)]);
                ASSERT_EQ(g.screen.rowText(row), utf8(expected)) << "row " << row;
                for (int column = 1; column <= Screen::columns; ++column) {
                    const char32_t ch = expected[static_cast<size_t>(column - 1)];
                    EXPECT_EQ(colourAt(g, column, row), idleColour(s, side, column, row, ch))
                        << "column " << column << " row " << row;
                }
            }
            EXPECT_FALSE(g.state.alertPending);
        }
    }
}

} // namespace
} // namespace quillory
