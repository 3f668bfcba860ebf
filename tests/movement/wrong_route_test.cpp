// The wrong-route rule, asked by the exit a train leaves by: the move dialogue asks it of
// the train's own destination, the autopilot's route book of every exit.
#include <gtest/gtest.h>

#include "model/blocks.h"
#include "model/place_codes.h"
#include "movement/move_rules.h"

namespace quillory {
namespace {

TEST(WrongRoute, ByTheExitATrainLeavesBy) {
    Railway line;
    buildBlocks(line);
    struct Case {
        int exitPoint, from, to;
        bool wrong;
    };
    const Case cases[] = {
        {1, blk::CA2, blk::IL2, false},  // westbound towards Bakersfield
        {1, blk::CA2, blk::AL2, true},   // away from it
        {9, blk::CA1, blk::AL1, false},  // eastbound
        {9, blk::CA1, blk::IL1, true},
        {1, blk::KJ2, blk::BSF_DEP, true},  // the other railway's yard
        {2, blk::KJ2, blk::BSP_DEP, true},
        {11, blk::DE1, blk::PD2, true},  // a track that never leads to Ravenna
        {11, blk::DE1, blk::PD1, false},
        {11, blk::MJ1, blk::SN_DEP, true},
        {9, blk::MJ1, blk::SN_DEP, false},
        {9, blk::SN_ARR, blk::CH_DEP, true},  // past Sanborn for a train bound there
        {1, blk::CH_ARR, blk::MJ1, false},    // the coal train's first move runs east
    };
    for (const Case& c : cases)
        EXPECT_EQ(isWrongRoute(line, c.exitPoint, c.from, c.to), c.wrong)
            << c.exitPoint << ": " << c.from << " to " << c.to;
    EXPECT_TRUE(runsEast(1, blk::CH_ARR));
    EXPECT_FALSE(runsEast(5, blk::CA1));
    EXPECT_TRUE(runsEast(6, blk::CA1));
}

}  // namespace
}  // namespace quillory
