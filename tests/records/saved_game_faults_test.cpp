// Hostile saved games: every value in range, yet together impossible. The game never
// writes such a file and could not play it, so it is refused and nothing of it is taken.
#include <gtest/gtest.h>

#include <functional>

#include "core/main_loop.h"
#include "model/place_codes.h"
#include "records/saved_game.h"
#include "support/start_up.h"
#include "support/temp_dir.h"
#include "support/test_game.h"

namespace quillory {
namespace {

// The first block that holds a train at the start of a shift.
int firstTaken(const SavedGame& s) {
    // Blocks count from 1, and a train number of 0 marks an empty block. The result 0 is therefore
    // free to mean that no block is taken.
    for (int b = 1; b <= s.blockCount; ++b)
        if (s.block(b).train != 0) return b;
    return 0;
}

// Each case alters a copy of one sound, freshly started game so that its values disagree, writes
// it out and reads it back. Range checks alone would let it through; the reader has to compare
// blocks, trains and helper sets with one another.
TEST(SavedGameFaults, ValuesThatContradictOneAnotherAreRefused) {
    testing::TempDir dir;
    testing::TestGame g(false);
    testing::answerStartUp(g.platform);
    startUp(g.game, 7);
    const SavedGame fresh = savedGameOf(g.game);
    const int b = firstTaken(fresh);
    ASSERT_NE(b, 0);
    const int t = fresh.block(b).train;

    struct Case {
        const char* what;
        std::function<void(SavedGame&)> change;
    };
    // A set's holder is the train number negated. Set 9 held by -t has to be matched by train t
    // naming set 9, and a train naming set 10 needs that set to name it back.
    const Case cases[] = {
        {"a Free block with a running timer", [](SavedGame& s) { s.block(blk::TER5).timer = 4; }},
        {"a train on the line with no speed class",
         [&](SavedGame& s) { s.train(t).speedClass = 0; }},
        {"a train bound for two places",
         [&](SavedGame& s) {
             // The fixed fields are copied from the block itself, so that just train, state and
             // timer change.
             s.block(blk::MA1) = Block{s.block(blk::MA1).kind,
                                       s.block(blk::MA1).code,
                                       s.block(blk::MA1).station,
                                       s.block(blk::MA1).runTime,
                                       static_cast<int16_t>(t),
                                       BlockState::Destination,
                                       3};
             s.block(blk::MA2) = Block{s.block(blk::MA2).kind,
                                       s.block(blk::MA2).code,
                                       s.block(blk::MA2).station,
                                       s.block(blk::MA2).runTime,
                                       static_cast<int16_t>(t),
                                       BlockState::Destination,
                                       5};
         }},
        {"a helper set held by a train that does not name it",
         [&](SavedGame& s) { s.helperSets[9].holder = static_cast<int16_t>(-t); }},
        {"a train that names a set it does not hold",
         [&](SavedGame& s) { s.train(t).helperSet = 10; }},
        {"light helpers in use off the line",
         [](SavedGame& s) {
             // The train and the set name each other correctly here; the contradiction is that
             // train 31 stands on no block.
             s.train(31).lightHelperSet = 8;
             s.helperSets[8].holder = -31;
         }},
    };
    for (const Case& c : cases) {
        SavedGame hostile = fresh;
        c.change(hostile);
        SavedGame s = fresh;
        EXPECT_EQ(readSavedGame(writeSavedGame(hostile), s, false), SavedGameStatus::Damaged)
            << c.what;
        EXPECT_EQ(s, fresh) << c.what;
    }
    SavedGame s = fresh;
    // The unaltered game must pass, or the refusals above would prove nothing. Setting the score
    // to 0 first shows that it really comes back from the file.
    s.score = 0;
    EXPECT_EQ(readSavedGame(writeSavedGame(fresh), s, false), SavedGameStatus::Ok);
    EXPECT_EQ(s, fresh);
}

}  // namespace
}  // namespace quillory
