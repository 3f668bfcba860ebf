/*
 * Checks the text and colours of the arrivals and departures screen on a test game whose clock
 * stands at minute 100. Each test places trains on blocks through the fixture's due(), calls
 * drawArrivalsScreen() once the state is complete, and reads the result back from g.screen, as row
 * text or cell by cell. The cases cover which block feeds which row, which trains are left out,
 * where the one-hour limit falls, and how the colours follow the scheme and the time left.
 */
#include "display/arrivals.h"

#include <gtest/gtest.h>

#include "display/primitives.h"
#include "model/place_codes.h"
#include "support/test_game.h"

namespace quillory {
namespace {

using testing::TestGame;

struct Arrivals : ::testing::Test {
    TestGame g;

    // Only the terminals that the listed trains run between get a code, because the rows print
    // these codes: 1 to 40 reads Ptl-LAn and 21 to 25 reads Wdf-Mjv.
    Arrivals() {
        g.state.timeNow = 100;  // 0140
        g.state.terminals[1].code = "Ptl";
        g.state.terminals[21].code = "Wdf";
        g.state.terminals[25].code = "Mjv";
        g.state.terminals[40].code = "LAn";
    }
    // Train t, due at the entry track (or block) given.
    void due(int t, int block, int schedTime, int lateness, const char* symbol,
             TrainClass cls = TrainClass::Manifest) {
        // Overwrites the train's data before putting it on the block, so a repeated call for the
        // same train sets it up anew. The route is fixed at 1 to 40; a test that wants another
        // must change origin and destination after this call.
        Train& tr = g.train(t);
        tr.symbol = symbol;
        tr.schedTime = static_cast<int16_t>(schedTime);
        tr.lateness = static_cast<int16_t>(lateness);
        tr.trainClass = cls;
        tr.origin = 1;
        tr.destination = 40;
        g.put(t, block, BlockState::Destination, 5);
    }
    std::string row(int r) {
        std::string text = g.screen.rowText(r);
        // Trailing blanks are dropped, so an expected row needs no padding to the screen width and
        // a blank row equals the empty string.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text;
    }
};

TEST_F(Arrivals, EveryLine) {
    // The expected times show lateness more coarsely than in minutes: 140 with 7 late prints 0220,
    // which is 140, while 120 with 8 late prints 0205, which is 125.
    due(1, blk::TER1, 140, 7, "1-808");
    due(2, blk::TER2, 120, 8, "2-SF ");
    // 420 - 260 = 160, printed as 0240, is exactly sixty minutes ahead and so just inside the
    // hour.
    due(28, blk::WFH, 420, -260, "W5376", TrainClass::WorkTrain);
    g.state.train(28).origin = 21;
    g.state.train(28).destination = 25;
    due(31, blk::TEH, 0, 0, "LH1  ", TrainClass::LightHelpers);
    due(32, blk::SU3, 0, 0, "LH2  ", TrainClass::LightHelpers);
    // Changes the state from Destination to Passing, so that the two helper rows show a set being
    // listed in either state.
    g.put(32, blk::SU3, BlockState::Passing, 2);
    due(3, blk::TER12, 113, 0, "3-CH ");
    due(4, blk::TER9, 104, 0, "4-SN ");
    due(5, blk::TER11, 105, 0, "5-RV ");
    drawArrivalsScreen(g.game);

    EXPECT_EQ(row(3),
              "Arrivals/departures expected within the next hour           Points lost:    0");
    EXPECT_EQ(row(4), "");
    EXPECT_EQ(row(5),
              "Next SP eastbound arrival at Bakersfield          1-808 Ptl-LAn expected 0220");
    EXPECT_EQ(row(6),
              "Next SF eastbound arrival at Bakersfield          2-SF  Ptl-LAn expected 0205");
    EXPECT_EQ(row(10),
              "Work train ready at Woodford                      W5376 Wdf-Mjv exp dept 0240");
    EXPECT_EQ(row(11), "Helper set available at Tehachapi                 LH1");
    EXPECT_EQ(row(12), "Helper set available at Summit                    LH2");
    EXPECT_EQ(row(14),
              "Next Lone Pine branch arrival at Chaffee          3-CH  Ptl-LAn expected 0153");
    EXPECT_EQ(row(15),
              "Next SF westbound arrival at Sanborn              4-SN  Ptl-LAn expected 0144");
    EXPECT_EQ(row(17),
              "Next SP westbound arrival at Ravenna              5-RV  Ptl-LAn expected 0145");
    for (int r : {7, 8, 9, 13, 16, 18, 19, 20, 21, 22, 23, 24, 25})
        EXPECT_EQ(row(r), "") << r;

    // Texts in the normal colours, details in the label background to column 79.
    EXPECT_EQ(g.screen.at(1, 5).fg, 7);
    // The label covers columns 50 to 79: a blank at 50, the 27 characters of the detail from 51 to
    // 77, and two blanks of padding.
    EXPECT_EQ(g.screen.at(49, 5).bg, 0);
    for (int column : {50, 79})
        EXPECT_EQ(g.screen.at(column, 5).bg, 3) << column;
    EXPECT_EQ(g.screen.at(80, 5).bg, 0);
    EXPECT_EQ(g.screen.at(1, 3).fg, 10);  // the heading
    // Helper sets: a blank and the symbol in the label colours.
    EXPECT_EQ(g.screen.at(55, 11).fg, 15);
    EXPECT_EQ(g.screen.at(55, 11).bg, 3);
    EXPECT_EQ(g.screen.at(56, 11).bg, 0);
}

TEST_F(Arrivals, DueSoonColoursOnlyWithColourDisplay) {
    struct Case {
        SchemeKind kind;
        int within4, later;
    };
    // With the clock at 100, train 4 at 104 is four minutes away and still gets colour 14; train
    // 5, at 100 plus 5 late, is five away and gets 15. Mono and Portable show both as 0 on 7.
    const Case cases[] = {{SchemeKind::Colour, 14, 15},
                          {SchemeKind::Grey, 14, 15},
                          {SchemeKind::Mono, 0, 0},
                          {SchemeKind::Portable, 0, 0}};
    for (const Case& c : cases) {
        g.game.scheme = colourSchemeFor(c.kind);
        due(4, blk::TER9, 104, 0, "4-SN ");
        due(5, blk::TER11, 100, 5, "5-RV ");
        drawArrivalsScreen(g.game);
        const int background = c.kind == SchemeKind::Colour || c.kind == SchemeKind::Grey ? 3 : 7;
        for (int column : {50, 51, 75, 79}) {
            EXPECT_EQ(g.screen.at(column, 15).fg, c.within4) << column;
            EXPECT_EQ(g.screen.at(column, 17).fg, c.later) << column;
            EXPECT_EQ(g.screen.at(column, 15).bg, background);
        }
    }
}

TEST_F(Arrivals, OnlyTheNextHour) {
    // The limit is 100 + 60 = 160 and includes 160 itself. Lateness counts to the minute here,
    // unlike in the printed time.
    due(1, blk::TER1, 150, 10, "1-808");  // 160: listed
    due(2, blk::TER2, 150, 11, "2-SF ");  // 161: not yet
    due(29, blk::WFH, 161, 0, "W5377", TrainClass::WorkTrain);
    drawArrivalsScreen(g.game);
    EXPECT_NE(row(5), "");
    EXPECT_EQ(row(6), "");
    EXPECT_EQ(row(10), "");
}

TEST_F(Arrivals, NoneWhenNothingIsListed) {
    // Not listed: a train in WFH that is not a work train of the roster, trains on TEH
    // and SU3 that are not light helpers, light helpers on SU1 and SU2, and trains on
    // the entry tracks the screen does not look at.
    due(27, blk::WFH, 100, 0, "W0001", TrainClass::WorkTrain);
    due(6, blk::TEH, 100, 0, "6    ");
    due(7, blk::SU3, 100, 0, "7    ");
    due(31, blk::SU1, 0, 0, "LH1  ", TrainClass::LightHelpers);
    due(32, blk::SU2, 0, 0, "LH2  ", TrainClass::LightHelpers);
    due(8, blk::TER5, 100, 0, "8    ");
    due(9, blk::TER7, 100, 0, "9    ");
    due(10, blk::TER10, 100, 0, "10   ");
    // Text on a row the screen leaves blank shows that the draw wipes what stood there before.
    g.screen.gotoXY(1, 20);
    g.screen.write("left over from the diagram");
    drawArrivalsScreen(g.game);
    for (int r = 4; r <= 25; ++r)
        EXPECT_EQ(row(r), r == 10 ? "                                      None" : "") << r;
    EXPECT_EQ(g.screen.at(39, 10).fg, 10);
    EXPECT_EQ(row(1),
              "  Tehachapi route, California, 1965         Time now: 0140        - Speed +");
}

}  // namespace
}  // namespace quillory
