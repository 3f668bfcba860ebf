/*
 * Checks the block table of a newly built game and the lookups that rest on it: running times,
 * finding a place from typed text, and telling arrival tracks from departure tracks. The tests
 * only read the table. Expected values are tied to block numbers, so inserting a block would shift
 * the ones after it.
 */
#include "model/blocks.h"

#include <gtest/gtest.h>

#include "support/test_game.h"

namespace quillory {
namespace {

TEST(Blocks, TableHasTheTerritoryInOrder) {
    testing::TestGame g;
    EXPECT_EQ(g.state.blockCount, 166);
    // Spot checks against the block table, read by hand.
    struct Row {
        int block;
        const char* code;
        BlockKind kind;
        int station;
        // Running times in minutes, for speed class 3 eastbound and speed class 1 westbound.
        int east3, west1;
    };
    // Main-line blocks have station 0, while entry track 162 carries 12, the number of its entry
    // point. Codes are padded with blanks to three characters.
    const Row rows[] = {
        {1, "BSP", BlockKind::TerminalTrack, 1, 10, 1},
        {29, "BHS", BlockKind::StubTrack, 29, 1, 1},
        {41, "CA2", BlockKind::StationTrack, 39, 3, 3},
        {63, "WFH", BlockKind::StationTrack, 61, 4, 3},
        {109, "ml ", BlockKind::MainLine, 0, 14, 10},
        {138, "PD2", BlockKind::StationTrack, 138, 1, 1},
        {145, "ml ", BlockKind::MainLine, 0, 24, 18},
        {162, "ter", BlockKind::TerminalTrack, 12, 1, 1},
        {164, "ch ", BlockKind::TerminalTrack, 109, 2, 3},
        {166, "ml ", BlockKind::MainLine, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.block);
        const Block& b = g.block(r.block);
        EXPECT_EQ(b.code, r.code);
        EXPECT_EQ(b.kind, r.kind);
        EXPECT_EQ(b.station, r.station);
        EXPECT_EQ(runTime(g.state, r.block, East, 3), r.east3);
        EXPECT_EQ(runTime(g.state, r.block, West, 1), r.west1);
        EXPECT_EQ(b.state, BlockState::Free);
        EXPECT_EQ(b.train, 0);
    }
}

TEST(Blocks, PlaceLookup) {
    testing::TestGame g;
    struct Case {
        const char* typed;
        int block;
    };
    // Case and a trailing blank do not matter. A code shared by a pair, such as BSP or CH, finds
    // the arrival track, while ML and TER find nothing. KJ1X fails although it begins with a valid
    // code.
    const Case cases[] = {
        {"sn", 117}, {"SN", 117}, {"SN ", 117}, {"kj1", 9},  {"WFH", 63}, {"ml", 0}, {"ML", 0},
        {"ter", 0},  {"TER", 0},  {"bsp", 1},   {"ch", 163}, {"XYZ", 0},  {"", 0},   {"KJ1X", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(lookupPlace(g.state, c.typed), c.block);
    }
}

TEST(Blocks, ArrivalAndDepartureTracks) {
    testing::TestGame g;
    for (int b : {1, 3, 117, 147, 149, 163})
        EXPECT_TRUE(isArrivalTrack(g.state, b)) << b;
    for (int b : {2, 4, 118, 148, 150, 164})
        EXPECT_TRUE(isDepartureTrack(g.state, b)) << b;
    // Being a terminal track is not enough: 162 is of that kind in the table, yet it is neither.
    for (int b : {9, 29, 151, 162, 165}) {
        EXPECT_FALSE(isArrivalTrack(g.state, b)) << b;
        EXPECT_FALSE(isDepartureTrack(g.state, b)) << b;
    }
}

}  // namespace
}  // namespace quillory
