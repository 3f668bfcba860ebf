/*
 * Checks the building blocks the diagrams are drawn with: clock text, runs of spaces, colour
 * schemes, track pieces, junctions, crossovers, block slots and train symbols. The drawing tests
 * put trains on blocks, call one primitive at a fixed place and compare characters and colours
 * cell by cell. Which cells light depends on the block's state and, at junctions and crossovers,
 * on whether the same train number holds the blocks on both sides. Symbols of waiting trains also
 * leave a mark in the state, which trainsWaitForOrders() reports.
 */
#include "display/primitives.h"

#include <gtest/gtest.h>

#include "model/alert.h"
#include "model/place_codes.h"
#include "support/test_game.h"

namespace quillory {
namespace {

using testing::TestGame;

TEST(ClockText, FourDigitsModuloADay) {
    // Times are minutes and may lie before midnight: -30 becomes 1440 - 30 = 1410, or 2330. The
    // remainder operator keeps the sign in C++, so a plain t % 1440 would not do for these cases.
    const std::pair<int, const char*> cases[] = {
        {0, "0000"},    {720, "1200"},  {-30, "2330"}, {-295, "1905"}, {-360, "1800"},
        {1439, "2359"}, {1440, "0000"}, {65, "0105"},  {-1, "2359"},   {-1440, "0000"},
    };
    for (auto [t, text] : cases)
        EXPECT_EQ(clockText(t), text) << t;
}

TEST(WriteSpaces, CountIsCappedAt120) {
    // A count of zero or less writes nothing. For 130 the cap gives 120 and the row holds 80, so
    // the cursor is expected at column 81.
    for (auto [n, written] : {std::pair{0, 0}, {-5, 0}, {1, 1}, {60, 60}, {61, 61}, {130, 120}}) {
        SCOPED_TRACE(n);
        TestGame g;
        g.screen.setTextColour(7);
        g.screen.gotoXY(1, 1);
        writeSpaces(g.game, n);
        // The cursor stops at the end of the row; count what was written by where it went.
        const int expected = std::min(written, 80);
        EXPECT_EQ(g.screen.cursorColumn(), 1 + expected);
    }
}

TEST(ColourSchemes, RolesOfEachScheme) {
    struct Row {
        SchemeKind kind;
        int highlight, info, error, report, title, titleBg, track, route, alert;
        bool colourDisplay;
    };
    // Values above 127 blink: 143 is 15 + 128 and 135 is 7 + 128. In these roles Grey differs from
    // Colour only in the route colour, 4 instead of 12.
    const Row rows[] = {
        {SchemeKind::Colour, 15, 10, 12, 11, 15, 1, 14, 12, 14, true},
        {SchemeKind::Grey, 15, 10, 12, 11, 15, 1, 14, 4, 14, true},
        {SchemeKind::Mono, 15, 15, 143, 15, 9, 0, 7, 15, 15, false},
        {SchemeKind::Portable, 7, 7, 135, 7, 0, 7, 15, 135, 7, false},
    };
    for (const Row& r : rows) {
        const ColourScheme s = colourSchemeFor(r.kind);
        EXPECT_EQ(s.highlightColour, r.highlight);
        EXPECT_EQ(s.infoColour, r.info);
        EXPECT_EQ(s.errorColour, r.error);
        EXPECT_EQ(s.reportColour, r.report);
        EXPECT_EQ(s.titleColour, r.title);
        EXPECT_EQ(s.titleBackground, r.titleBg);
        EXPECT_EQ(s.trackColour, r.track);
        EXPECT_EQ(s.routeColour, r.route);
        EXPECT_EQ(s.alertColour, r.alert);
        EXPECT_EQ(s.colourDisplay, r.colourDisplay);
    }
}

TEST(ColourSchemes, TextModeClearsTheScreenExceptMonoOnAMonochromeAdaptor) {
    // The flag matters for Mono alone: with a colour adaptor the x is wiped, without one it stays.
    // Selecting Colour clears the screen in both runs.
    for (bool adaptor : {true, false}) {
        TestGame g;
        g.game.colourAdaptor = adaptor;
        g.screen.write("x");
        selectColourScheme(g.game, SchemeKind::Mono);
        EXPECT_EQ(g.screen.at(1, 1).ch, adaptor ? U' ' : U'x');
        // The cursor is switched on first, so that the last check proves the scheme change hides
        // it.
        g.screen.setCursorVisible(true);
        selectColourScheme(g.game, SchemeKind::Colour);
        EXPECT_EQ(g.screen.at(1, 1).ch, U' ');
        EXPECT_FALSE(g.screen.cursorVisible());
    }
}

// Colour (text, background, blink) of a cell.
struct Look {
    char32_t ch;
    int fg;
    bool operator==(const Look&) const = default;
};
Look look(TestGame& g, int column, int row) {
    const Cell& c = g.screen.at(column, row);
    return {c.ch, c.fg + (c.blink ? 128 : 0)};
}

TEST(DrawPiece, TrackColourWhenFreeRouteColourOtherwise) {
    // Goes through the block states to show that a piece has just two looks: 14 when the block is
    // Free and 12 in each other state, Destination included.
    for (BlockState st : {BlockState::Free, BlockState::Destination, BlockState::Reserved,
                          BlockState::Standing, BlockState::Passing}) {
        TestGame g;
        if (st != BlockState::Free) g.put(7, blk::KJ1, st, 3);
        drawPiece(g.game, blk::KJ1, 10, 5, "__");
        const int expected = st == BlockState::Free ? 14 : 12;
        EXPECT_EQ(look(g, 10, 5), (Look{U'_', expected}));
        EXPECT_EQ(look(g, 11, 5), (Look{U'_', expected}));
        EXPECT_EQ(g.screen.at(10, 5).bg, 0);
    }
}

TEST(DrawJunction, LightingRules) {
    // A train number of 0 leaves the block free. The first case gives both branches the same train
    // and still expects the idle look, because a free stem decides the matter before the branches
    // count.
    struct Case {
        const char* name;
        int stemTrain, straightTrain, divergingTrain;
        Look expected;
    };
    const Case cases[] = {
        {"stem free", 0, 7, 7, {U'/', 14}},
        {"route runs straight", 7, 7, 0, {U'_', 12}},
        {"route diverges", 7, 0, 7, {U'/', 12}},
        {"route held by neither branch", 7, 8, 9, {U'/', 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame g;
        if (c.stemTrain) g.put(c.stemTrain, blk::KJ1, BlockState::Reserved, 2);
        if (c.straightTrain) g.put(c.straightTrain, blk::MA1, BlockState::Reserved, 2);
        if (c.divergingTrain) g.put(c.divergingTrain, blk::MA2, BlockState::Reserved, 2);
        // The diverging block comes before the straight one in the arguments. Swapping them would
        // light the wrong character, an underscore for a route that diverges.
        drawJunction(g.game, blk::KJ1, blk::MA2, blk::MA1, 4, 4, "/");
        EXPECT_EQ(look(g, 4, 4), c.expected);
    }
}

TEST(DrawPieceAndJunction, PieceAboveJunctionBelowEachFromItsOwnBlocks) {
    // Arguments: diverging, straight, piece, stem. The piece is free while the stem is
    // routed, so each cell shows which block it was drawn from.
    struct Case {
        const char* name;
        int divergingTrain, straightTrain;
        Look below;
    };
    const Case cases[] = {
        {"route diverges", 7, 8, {U'\\', 12}},
        {"route runs straight", 8, 7, {U'_', 12}},
        {"neither branch", 8, 9, {U'\\', 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame g;
        g.put(7, blk::MA2, BlockState::Reserved, 2);  // stem
        // The stem always holds train 7, so the branch that also has 7 is the way the route runs;
        // 8 and 9 stand for other trains.
        g.put(c.divergingTrain, blk::KJ1, BlockState::Reserved, 2);
        g.put(c.straightTrain, blk::KJ2, BlockState::Reserved, 2);
        // Column and row name the place of the piece; the junction goes one row below it, at 30,
        // 6.
        drawPieceAndJunction(g.game, blk::KJ1, blk::KJ2, blk::MA1, blk::MA2, 30, 5);
        EXPECT_EQ(look(g, 30, 5), (Look{U'_', 14}));  // MA1 is free
        EXPECT_EQ(look(g, 30, 6), c.below);
    }
}

TEST(DrawCrossover, EveryCase) {
    // Upper-left 9, lower-left 10, upper-right 13, lower-right 14.
    struct Case {
        const char* name;
        int ul, ll, ur, lr;
        const char* upper;
        const char* lower;
        // 't' track colour, 'r' route colour, one per cell
        const char* upperColours;
        const char* lowerColours;
    };
    // The upper row reads as plain track in each case; the lower one changes its characters. A
    // train from upper-left to lower-right lights two upper cells and then the backslash below,
    // giving rrt and ttr. When no two blocks that a route could join hold the same train, as in
    // the last case, everything stays in the track colour.
    const Case cases[] = {
        {"both straight", 7, 8, 7, 8, "___", "___", "rrr", "rrr"},
        {"upper straight and on down", 7, 0, 7, 7, "___", "/_\\", "rrr", "ttr"},
        {"upper straight", 7, 0, 7, 0, "___", "/_\\", "rrr", "ttt"},
        {"upper-left down to lower-right", 7, 0, 0, 7, "___", "__\\", "rrt", "ttr"},
        {"lower idle", 0, 0, 0, 0, "___", "/_\\", "ttt", "ttt"},
        {"lower-left up to upper-right", 0, 8, 8, 0, "___", "/_\\", "trr", "rtt"},
        {"lower straight", 0, 8, 0, 8, "___", "___", "ttt", "rrr"},
        {"otherwise", 0, 8, 9, 0, "___", "/_\\", "ttt", "ttt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame g;
        // A 0 leaves the corner free, so each case occupies just the corners it names.
        if (c.ul) g.put(c.ul, 9, BlockState::Reserved, 1);
        if (c.ll) g.put(c.ll, 10, BlockState::Reserved, 1);
        if (c.ur) g.put(c.ur, 13, BlockState::Reserved, 1);
        if (c.lr) g.put(c.lr, 14, BlockState::Reserved, 1);
        drawCrossover(g.game, 9, 10, 13, 14, 20, 6);
        // The crossover is three cells wide and two rows high, with its upper-left cell at column
        // 20, row 6.
        for (int i = 0; i < 3; ++i) {
            const int up = c.upperColours[i] == 'r' ? 12 : 14;
            const int low = c.lowerColours[i] == 'r' ? 12 : 14;
            EXPECT_EQ(look(g, 20 + i, 6), (Look{static_cast<char32_t>(c.upper[i]), up})) << i;
            EXPECT_EQ(look(g, 20 + i, 7), (Look{static_cast<char32_t>(c.lower[i]), low})) << i;
        }
    }
}

TEST(DrawBlockSlot, EmptySlotOrTrainSymbol) {
    TestGame g;
    g.train(7).symbol = "1-808";
    g.train(7).trainClass = TrainClass::Manifest;
    g.put(7, blk::KJ1, BlockState::Reserved, 2);
    // A slot is a lead text, five cells for the symbol and a tail. A reserved block has no train
    // in it yet, so the five cells show track: 1 + 5 + 2 makes the eight characters checked.
    drawBlockSlot(g.game, blk::KJ1, 1, 1, "_", "\\_");
    EXPECT_EQ(g.screen.text(1, 1, 8), "______\\_");
    EXPECT_EQ(look(g, 3, 1), (Look{U'_', 12}));

    // Only the state changes, and now the symbol takes the five cells, while lead and tail keep
    // the route colour.
    g.put(7, blk::KJ1, BlockState::Passing, 2);
    drawBlockSlot(g.game, blk::KJ1, 1, 1, "_", "\\_");
    EXPECT_EQ(g.screen.text(1, 1, 8), "_1-808\\_");
    EXPECT_EQ(g.screen.at(2, 1).fg, 4);  // SP: red on light grey
    EXPECT_EQ(g.screen.at(2, 1).bg, 7);
    EXPECT_FALSE(g.screen.at(2, 1).blink);  // a passing train never blinks
    EXPECT_EQ(look(g, 7, 1), (Look{U'\\', 12}));
    EXPECT_FALSE(trainsWaitForOrders(g.state));
}

TEST(DrawTrainSymbol, BlinkAndAlertByClass) {
    // Waiting means standing with timer 0; the last case has timer 2 and does neither. Blinking
    // and the alert are separate: a work train blinks without raising the alert, and light helpers
    // do neither.
    struct Case {
        TrainClass cls;
        bool sf;
        int timer;
        bool blinks, alerts;
    };
    const Case cases[] = {
        {TrainClass::Manifest, false, 0, true, true},
        {TrainClass::Passenger, true, 0, true, true},
        {TrainClass::WorkTrain, false, 0, true, false},
        {TrainClass::LightHelpers, false, 0, false, false},
        {TrainClass::Manifest, false, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.cls));
        TestGame g;
        g.train(7).symbol = "58   ";
        g.train(7).trainClass = c.cls;
        g.train(7).isSF = c.sf;
        g.put(7, blk::KJ1, BlockState::Standing, c.timer);
        // The symbol is written at the cursor, so the place has to be set before the call.
        g.screen.gotoXY(5, 5);
        drawTrainSymbol(g.game, blk::KJ1);
        const Cell& cell = g.screen.at(5, 5);
        EXPECT_EQ(cell.ch, U'5');
        // SF trains show in 14 on 1 and the others in 4 on 7, on a scheme with a colour display.
        EXPECT_EQ(cell.fg, c.sf ? 14 : 4);
        EXPECT_EQ(cell.bg, c.sf ? 1 : 7);
        EXPECT_EQ(cell.blink, c.blinks);
        EXPECT_EQ(trainsWaitForOrders(g.state), c.alerts);
        // Text written after a symbol would otherwise come out in the colours of that train.
        EXPECT_EQ(g.screen.textColour(), 7);  // normal colours afterwards
    }
}

TEST(DrawTrainSymbol, LabelColoursWithoutColourDisplay) {
    TestGame g;
    g.game.scheme = colourSchemeFor(SchemeKind::Portable);
    g.train(7).symbol = "X5376";
    // Marking the train as SF shows that its own colours are dropped when the scheme has no colour
    // display: the symbol is 0 on 7.
    g.train(7).isSF = true;
    g.put(7, blk::KJ1, BlockState::Passing, 3);
    g.screen.gotoXY(1, 1);
    drawTrainSymbol(g.game, blk::KJ1);
    EXPECT_EQ(g.screen.at(1, 1).fg, 0);
    EXPECT_EQ(g.screen.at(1, 1).bg, 7);
    // Portable: a reserved route blinks.
    g.put(8, blk::KJ2, BlockState::Reserved, 3);
    drawPiece(g.game, blk::KJ2, 1, 2, "_");
    EXPECT_EQ(look(g, 1, 2), (Look{U'_', 135}));
}

}  // namespace
}  // namespace quillory
