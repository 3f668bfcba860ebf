/*
 * Checks the west and east track diagrams, mostly by comparing the drawn screen with pictures kept
 * as text. Each test sets up a game, puts trains on blocks with a state and a timer, draws one
 * side and reads cells back as a character with a colour. The picture tests go through whole
 * screens: the idle look, the cells each block lights, and the slot in which each block shows its
 * train. The later tests take up single cells and signals, such as junctions, the helper reminder,
 * the arrows to the other screen and the alert, and the last one runs the main loop to count
 * beeps.
 */
#include "display/diagrams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/main_loop.h"
#include "display/diagram_fixtures.h"
#include "display/idle_pictures.h"
#include "display/primitives.h"
#include "model/alert.h"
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
    // Decoding comes first because arrows and box lines take several bytes in UTF-8; only in the
    // decoded row is index column - 1 the character at that column. The pictures leave off
    // trailing blanks, so the row is filled up to the screen width.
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

// A colour above 127 means blinking, with 128 added to the plain colour: the route colour 135 of
// the Portable scheme is 7 + 128. The idle picture test reads the track, highlight, info, title
// and notice entries.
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
    int fg;  // with 128 for blinking
    int bg;
    bool operator==(const Colour&) const = default;
};
// Lets a failed comparison print the colours as numbers, such as "12 on 0".
std::ostream& operator<<(std::ostream& os, const Colour& c) { return os << c.fg << " on " << c.bg; }
// Folds the separate blink flag of the cell into the foreground, so that one comparison covers
// colour and blinking together.
Colour colourAt(const TestGame& g, int column, int row) {
    const Cell& c = g.screen.at(column, row);
    return {c.fg + (c.blink ? 128 : 0), c.bg};
}

// Arrows written as fixed text; every other arrow below the status line belongs to a slot.
const std::set<std::pair<int, int>> westFixedArrows{{1, 5},  {1, 6},   {1, 8},   {1, 9},
                                                    {79, 5}, {79, 17}, {78, 21}, {79, 21}};
// Pairs are column first, then row, in the same order as Screen::at(). An arrow that is added to a
// diagram as fixed text must be entered here, or idleColour() expects it in the track colour.
const std::set<std::pair<int, int>> eastFixedArrows{{2, 6},  {50, 4},  {80, 7}, {80, 8}, {1, 12},
                                                    {1, 17}, {78, 20}, {2, 3},  {3, 3}};

bool inRange(int column, int first, int last) { return column >= first && column <= last; }

// The colour of an idle cell, from the look of the screen: the title bar, the clock and
// the speed control, the legend, the lit half of the speed bar and the points; below
// them track in the track colour and everything else in the normal colours.
Colour idleColour(const Colours& s, Side side, int column, int row, char32_t ch) {
    const Colour normal{7, 0};
    const Colour notice{s.noticeFg, s.noticeBg};
    switch (row) {
    case 1:
        // The title bar runs to column 37, two cells past the end of the title text, so its
        // colours also cover blanks. Columns 45 to 58 are the clock, and 67 and 75 are the minus
        // and plus of the speed control.
        if (inRange(column, 1, 37)) return {s.titleFg, s.titleBg};
        if (inRange(column, 45, 58) || column == 67 || column == 75) return {s.highlight, 0};
        return normal;
    case 2:
        // The speed bar has seven squares, in columns 68 to 74; at the starting speed the first
        // four are lit.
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
    // Only the plain ASCII bar counts as track. The frame around the arrows to the other screen
    // uses the box-drawing character │, which falls through to the normal colours.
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
            // The scheme must be set before the draw, since the cells keep the colours they were
            // written with.
            g.game.scheme = colourSchemeFor(s.kind);
            draw(g, side);
            const auto& picture = side == Side::West ? fixtures::westIdle : fixtures::eastIdle;
            for (int row = 1; row <= 22; ++row) {
                const std::u32string expected = padded(picture[static_cast<size_t>(row - 1)]);
                // A wrong text ends the test here, because the colours expected below are worked
                // out from the characters of the picture and would mean nothing for a row that
                // differs.
                ASSERT_EQ(g.screen.rowText(row), utf8(expected)) << "row " << row;
                for (int column = 1; column <= Screen::columns; ++column) {
                    const char32_t ch = expected[static_cast<size_t>(column - 1)];
                    EXPECT_EQ(colourAt(g, column, row), idleColour(s, side, column, row, ch))
                        << "column " << column << " row " << row;
                }
            }
            // With no train on the diagram nothing can be waiting for orders, so no scheme may
            // show the alert.
            EXPECT_FALSE(alertShown(g.game));
        }
    }
}

// Whether a cell of a digit picture belongs to the blocks whose digit is the one lit.
bool litByDigit(char mark, int digit) {
    // Two marks stand for cells that light for either of two digits: k for 6 and 7, c for 3 and 4.
    // Any other mark is the digit itself, and a blank matches no digit.
    if (mark == 'k') return digit == 6 || digit == 7;
    if (mark == 'c') return digit == 3 || digit == 4;
    return mark == static_cast<char>('0' + digit);
}

// Each block lights its own pieces and slot and nothing else: lighting every block whose
// tens (or units) digit is d lights exactly the cells that show d in that picture.
TEST(Diagrams, EveryTrackCellBelongsToItsBlock) {
    // The divisor moves the wanted digit to the units place: block 116 gives 116 / 10 % 10 = 1 for
    // the tens picture and 116 / 1 % 10 = 6 for the units picture. The two pictures together pin
    // down the last two digits of the block behind each cell.
    struct Place {
        const char* name;
        int divisor;
        const std::array<std::string_view, 19>& west;
        const std::array<std::string_view, 19>& east;
    };
    const Place places[] = {
        {"tens", 10, fixtures::westBlockTens, fixtures::eastBlockTens},
        {"units", 1, fixtures::westBlockUnits, fixtures::eastBlockUnits},
    };
    for (const Place& place : places) {
        for (Side side : {Side::West, Side::East}) {
            const auto& picture = side == Side::West ? place.west : place.east;
            for (int digit = 0; digit <= 9; ++digit) {
                SCOPED_TRACE(std::string(side == Side::West ? "west, " : "east, ") + place.name +
                             " digit " + std::to_string(digit));
                TestGame g;
                // A different train in each block, so that no junction or crossover lights.
                int train = 0;
                for (int b = 1; b <= 166; ++b)
                    if (b / place.divisor % 10 == digit) g.put(++train, b, BlockState::Reserved, 1);
                draw(g, side);
                for (int row = 4; row <= 22; ++row) {
                    // These pictures start at row 4, below the title and the legend, hence the
                    // index row - 4.
                    const std::string_view marks = picture[static_cast<size_t>(row - 4)];
                    for (int column = 1; column <= Screen::columns; ++column) {
                        const auto at = static_cast<size_t>(column - 1);
                        // A picture row may be shorter than the screen; columns past its end count
                        // as blank and must stay unlit.
                        const char mark = at < marks.size() ? marks[at] : ' ';
                        // 12 on 0 is the route colour of the scheme a new TestGame starts with.
                        // Cells without track are checked too, so a piece drawn in the wrong place
                        // fails as well.
                        const bool lit = colourAt(g, column, row) == Colour{12, 0};
                        EXPECT_EQ(lit, litByDigit(mark, digit))
                            << "column " << column << " row " << row;
                    }
                }
            }
        }
    }
}

// The blocks named "<nnn>" in a picture.
std::vector<int> blocksNamedIn(const std::array<std::string_view, 19>& picture) {
    std::vector<int> blocks;
    for (std::string_view row : picture) {
        // The three characters after each < are the number; std::stoi drops leading zeros, so
        // <007> gives 7. A < without a number behind it would make std::stoi throw.
        for (size_t at = row.find('<'); at != std::string_view::npos; at = row.find('<', at + 1))
            blocks.push_back(std::stoi(std::string(row.substr(at + 1, 3))));
    }
    return blocks;
}

TEST(Diagrams, EverySlotShowsTheTrainInItsBlock) {
    for (Side side : {Side::West, Side::East}) {
        SCOPED_TRACE(side == Side::West ? "west" : "east");
        const auto& picture = side == Side::West ? fixtures::westOccupied : fixtures::eastOccupied;
        TestGame g;
        int train = 0;
        for (int b : blocksNamedIn(picture)) {
            char symbol[8];
            // Three digits and the two brackets make five characters, the full width of a train
            // symbol, so the symbol fills its slot just as the picture shows it.
            std::snprintf(symbol, sizeof symbol, "<%03d>", b);
            g.train(++train).symbol = symbol;
            // Passing trains show their symbol but do not wait for orders, which is why no alert
            // is expected at the end.
            g.put(train, b, BlockState::Passing, 3);
        }
        // Guards against a picture in which few or no names are found: the comparison below could
        // then pass with hardly a slot tested.
        ASSERT_GT(train, 40);
        draw(g, side);
        for (int row = 4; row <= 22; ++row)
            EXPECT_EQ(g.screen.rowText(row), utf8(padded(picture[static_cast<size_t>(row - 4)])))
                << "row " << row;
        // Symbols of SP trains: red on light grey.
        const int symbolColumn = side == Side::West ? 4 : 7;
        EXPECT_EQ(colourAt(g, symbolColumn, side == Side::West ? 5 : 4), (Colour{4, 7}));
        EXPECT_FALSE(alertShown(g.game));
    }
}

// Character and colour are compared as one, because a junction cell can change either: the
// straight way swaps the character, the diverging way only the colour.
struct Look {
    char32_t ch;
    Colour colour;
    bool operator==(const Look&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Look& l) {
    return os << encodeUtf8(l.ch) << " " << l.colour;
}
Look lookAt(const TestGame& g, int column, int row) {
    return {g.screen.at(column, row).ch, colourAt(g, column, row)};
}
// Track and route colours of the scheme a new TestGame starts with; the tests below that use them
// leave that scheme in place.
constexpr Colour track{14, 0};
constexpr Colour route{12, 0};

TEST(Diagrams, KernJctCell) {
    // BSP to KJ2 runs through sections 5 and 6: the cell shows the straight track.
    TestGame straight;
    // All blocks of a route must hold the same train number, since a junction lights by comparing
    // the trains in its blocks. The states differ along the route, as they do for a train under
    // way.
    straight.put(3, blk::BSP_ARR, BlockState::Passing, 2)
        .put(3, 5, BlockState::Reserved, 2)
        .put(3, 6, BlockState::Reserved, 2)
        .put(3, blk::KJ2, BlockState::Destination, 5);
    drawWestScreen(straight.game);
    EXPECT_EQ(lookAt(straight, 12, 6), (Look{U'_', route}));
    EXPECT_EQ(lookAt(straight, 13, 6), (Look{U'_', route}));
    EXPECT_EQ(lookAt(straight, 14, 6), (Look{U'_', route}));

    // KJ1 to bsp runs through sections 7 and 5: the diagonal up to KJ1 is lit.
    TestGame diverging;
    diverging.put(4, blk::KJ1, BlockState::Passing, 2)
        .put(4, 7, BlockState::Reserved, 1)
        .put(4, 5, BlockState::Reserved, 1)
        .put(4, blk::BSP_DEP, BlockState::Destination, 3);
    drawWestScreen(diverging.game);
    EXPECT_EQ(lookAt(diverging, 12, 6), (Look{U'_', route}));
    EXPECT_EQ(lookAt(diverging, 13, 6), (Look{U'/', route}));
    // Column 14 lies on the straight way, which this train does not use, so it keeps the track
    // colour while the two cells before it are lit.
    EXPECT_EQ(lookAt(diverging, 14, 6), (Look{U'_', track}));

    // Once the sections' timers have run out the cell is idle again.
    TestGame passed;
    // Both sections still hold train 4 in state Passing, so state and train alone would light the
    // cell; the timer at 0 is what makes it idle.
    passed.put(4, 7, BlockState::Passing, 0).put(4, 6, BlockState::Passing, 0);
    drawWestScreen(passed.game);
    EXPECT_EQ(lookAt(passed, 13, 6), (Look{U'/', track}));
}

TEST(Diagrams, JunctionsAndCrossoversFollowTheRoute) {
    TestGame g;
    // Through Ilmon on IL2 (straight), Allard into AL1 (diverging).
    g.put(5, 33, BlockState::Reserved, 2).put(5, blk::IL2, BlockState::Destination, 4);
    g.put(6, 43, BlockState::Reserved, 2).put(6, blk::AL1, BlockState::Destination, 4);
    // Sandcut: one train along each track.
    g.put(7, 23, BlockState::Passing, 1).put(7, blk::SC1, BlockState::Destination, 3);
    g.put(8, 24, BlockState::Passing, 1).put(8, blk::SC2, BlockState::Destination, 3);
    drawWestScreen(g.game);
    // When idle this cell shows a slash; the straight route replaces it with an underscore.
    EXPECT_EQ(lookAt(g, 24, 11), (Look{U'_', route}));
    // The diverging route keeps the slash of the idle picture, so only the colour tells the two
    // apart.
    EXPECT_EQ(lookAt(g, 56, 11), (Look{U'/', route}));
    EXPECT_EQ(lookAt(g, 48, 11), (Look{U'\\', track}));  // CA1 and CA2 hold neither train
    // Columns 64 to 66 are the crossover. With a train along each track the lower row loses its
    // idle slash and backslash and reads as plain track.
    for (int column = 64; column <= 66; ++column) {
        EXPECT_EQ(lookAt(g, column, 5), (Look{U'_', route}));
        EXPECT_EQ(lookAt(g, column, 6), (Look{U'_', route}));
    }
}

TEST(Diagrams, MojaveYardCells) {
    // A train number of 0 leaves that yard track free. The section's own train is put there in
    // every case, so the cases differ in its timer and in who holds MJ3 and MJ4.
    struct Case {
        const char* name;
        int sectionTrain, sectionTimer, mj3Train, mj4Train;
        Colour expected;
    };
    const Case cases[] = {
        {"route from MJ3 through the section", 5, 1, 5, 0, route},
        {"route from MJ4 through the section", 5, 1, 0, 5, route},
        {"section timer run out", 5, 0, 5, 0, track},
        {"section reserved for a train in neither track", 6, 1, 5, 7, track},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same cases run for both ends of the yard: section 116 with its cell at column 48 and
        // section 122 at column 58. The character never changes, only the colour does.
        for (auto [section, column, ch] : {std::tuple{116, 48, U'\\'}, {122, 58, U'/'}}) {
            TestGame g;
            g.put(c.sectionTrain, section, BlockState::Reserved, c.sectionTimer);
            if (c.mj3Train) g.put(c.mj3Train, blk::MJ3, BlockState::Passing, 2);
            if (c.mj4Train) g.put(c.mj4Train, blk::MJ4, BlockState::Passing, 2);
            drawEastScreen(g.game);
            EXPECT_EQ(lookAt(g, column, 12), (Look{ch, c.expected})) << section;
        }
    }
}

TEST(Diagrams, ChaffeeSlotShowsTheDepartingTrainFirst) {
    TestGame g;
    g.train(3).symbol = "DEP  ";
    g.train(4).symbol = "ARR  ";
    g.put(4, blk::CH_ARR, BlockState::Standing, 2);
    drawEastScreen(g.game);
    // Six cells are read: the five of the symbol and one cell of track behind it.
    EXPECT_EQ(g.screen.text(29, 8, 6), "ARR  _");
    // The arriving train stays in its own block. Both blocks share this slot, so the second draw
    // shows that the departing train wins when both are occupied.
    g.put(3, blk::CH_DEP, BlockState::Passing, 2);
    drawEastScreen(g.game);
    EXPECT_EQ(g.screen.text(29, 8, 6), "DEP  _");
}

TEST(Diagrams, RemoveHelperReminder) {
    // The reminder needs everything at once: a train standing on SU2 or SU3, helpersOffAt at 85
    // and a helper set other than 0. Each case with shown false breaks one of these conditions.
    struct Case {
        const char* name;
        int block, helpersOffAt, helperSet;
        BlockState state;
        bool shown;
    };
    const Case cases[] = {
        {"helpers to come off, on SU2", blk::SU2, 85, 3, BlockState::Standing, true},
        {"helpers to come off, on SU3", blk::SU3, 85, 3, BlockState::Standing, true},
        {"on SU1", blk::SU1, 85, 3, BlockState::Standing, false},
        {"helpers already off", blk::SU2, 85, 0, BlockState::Standing, false},
        {"helpers come off elsewhere", blk::SU2, 40, 3, BlockState::Standing, false},
        {"running through", blk::SU2, 85, 3, BlockState::Passing, false},
    };
    // One scheme with a colour display and one without are enough here, because the label has just
    // two looks: 15 on 3, or 0 on 7.
    for (const Colours& s : {schemes[0], schemes[2]}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            TestGame g;
            g.game.scheme = colourSchemeFor(s.kind);
            g.train(9).helpersOffAt = static_cast<int16_t>(c.helpersOffAt);
            g.train(9).helperSet = static_cast<int16_t>(c.helperSet);
            g.put(9, c.block, c.state, 0);
            // Fills columns 50 to 64, the exact width of the reminder, so that the cases without
            // it prove the draw blanks the area.
            g.screen.gotoXY(50, 8);
            g.screen.write("xxxxxxxxxxxxxxx");
            drawEastScreen(g.game);
            const Colour label = s.kind == SchemeKind::Colour ? Colour{15, 3} : Colour{0, 7};
            EXPECT_EQ(g.screen.text(50, 8, 15), c.shown ? " Remove Helper " : std::string(15, ' '));
            for (int column = 50; column <= 64; ++column)
                EXPECT_EQ(colourAt(g, column, 8), (c.shown ? label : Colour{7, 0}));
        }
    }
}

TEST(Diagrams, OtherScreenIndicators) {
    // Each screen has two arrows pointing to the other one, and they blink when a train waits over
    // there. In the cases, work trains do not set them off, and light helpers do so on CH but not
    // on SU2; trains on entry tracks, at MCW and at MC1 leave both pairs still.
    struct Case {
        const char* name;
        int block;
        TrainClass cls;
        int timer;
        bool westArrowsBlink, eastArrowsBlink;
    };
    const Case cases[] = {
        {"waiting at SU2", blk::SU2, TrainClass::Manifest, 0, true, false},
        {"work train waiting at SU2", blk::SU2, TrainClass::WorkTrain, 0, false, false},
        {"light helpers waiting at SU2", blk::SU2, TrainClass::LightHelpers, 0, false, false},
        {"still running in at SU2", blk::SU2, TrainClass::Manifest, 3, false, false},
        {"light helpers waiting on CH", blk::CH_ARR, TrainClass::LightHelpers, 0, true, false},
        {"waiting at WS", blk::WS_ARR, TrainClass::Coal, 0, true, false},
        {"waiting on an entry track", blk::TER9, TrainClass::Manifest, 0, false, false},
        {"waiting on the last entry track", blk::TER12, TrainClass::Manifest, 0, false, false},
        {"waiting at Cliff", blk::CL1, TrainClass::Passenger, 0, false, true},
        {"waiting at BSP", blk::BSP_ARR, TrainClass::Priority, 0, false, true},
        {"waiting at MCW", blk::MCW, TrainClass::Manifest, 0, false, false},
        {"waiting at MC1", blk::MC1, TrainClass::Manifest, 0, false, false},
        {"waiting at CB1", blk::CB1, TrainClass::Manifest, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame g;
        g.train(9).trainClass = c.cls;
        g.put(9, c.block, BlockState::Standing, c.timer);
        const Colour blinking{14 + 128, 0};
        const Colour normal{7, 0};

        drawWestScreen(g.game);
        // The side was drawn by a direct call, so the test itself sets the current diagram to
        // match before it asks for the alert.
        g.game.diagram = Diagram::West;
        for (int column : {78, 79})
            EXPECT_EQ(lookAt(g, column, 21), (Look{U'→', c.westArrowsBlink ? blinking : normal}));
        EXPECT_EQ(lookAt(g, 77, 21), (Look{U'│', normal}));
        // Nothing is claimed when the arrows are still, because the alert may then come from a
        // symbol on this very screen: the train at CL1 raises it on the west without any arrow.
        if (c.westArrowsBlink) {
            EXPECT_TRUE(alertShown(g.game));
        }

        drawEastScreen(g.game);
        g.game.diagram = Diagram::East;
        for (int column : {2, 3})
            EXPECT_EQ(lookAt(g, column, 3), (Look{U'←', c.eastArrowsBlink ? blinking : normal}));
        if (c.eastArrowsBlink) {
            EXPECT_TRUE(alertShown(g.game));
        }
    }
}

TEST(Diagrams, AlertFromTheSymbolOrFromTheArrows) {
    // A train waiting at SU2 raises the alert from either screen: by its symbol on the
    // east, by the arrows on the west. One on an entry track raises it from neither.
    for (auto [block, expected] : {std::pair{int{blk::SU2}, true}, {int{blk::TER1}, false}}) {
        for (bool east : {true, false}) {
            TestGame g;
            g.put(9, block, BlockState::Standing, 0);
            g.game.diagram = east ? Diagram::East : Diagram::West;
            // Goes through drawCurrentDiagram(), so the diagram must be chosen before the draw.
            drawCurrentDiagram(g.game);
            EXPECT_EQ(alertShown(g.game), expected) << block << " " << east;
        }
    }
}

TEST(Diagrams, CurrentScreenPicksTheDiagram) {
    TestGame g;
    g.game.diagram = Diagram::East;
    drawCurrentDiagram(g.game);
    EXPECT_EQ(g.screen.text(21, 4, 9), "Cable  CB");
    // Clears the screen so that the second text can only come from the second draw.
    g.screen.clear();
    g.game.diagram = Diagram::West;
    drawCurrentDiagram(g.game);
    EXPECT_EQ(g.screen.text(1, 4, 15), "Bakersfield BSP");
}

// The main loop sounds the alert once a minute while a train waits for orders on
// either diagram; a waiting work train only blinks.
TEST(Diagrams, AlertBeepsOncePerMinute) {
    for (auto [cls, beeps] : {std::pair{TrainClass::Manifest, 3}, {TrainClass::WorkTrain, 0}}) {
        TestGame g;
        g.state.shiftEnd = 2;  // three minutes: 0, 1 and 2
        g.train(9).trainClass = cls;
        // Standing with timer 0 is what counts as waiting. The train gets no orders during the
        // shift, so it waits in each of the three minutes.
        g.put(9, blk::CL1, BlockState::Standing, 0);
        runShift(g.game);
        int alerts = 0;
        // Only tones of 440 hertz are counted, so other sounds of the shift do not disturb the
        // result; each match adds 1.
        for (const auto& tone : g.platform.tones())
            alerts += tone.hertz == 440;
        EXPECT_EQ(alerts, beeps);
    }
}

}  // namespace
}  // namespace quillory
