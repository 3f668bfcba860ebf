// The arrivals of the coming hour as the arrivals screen and the autopilot both read them.
#include "model/arrivals.h"

#include <gtest/gtest.h>

#include "model/blocks.h"
#include "model/place_codes.h"

namespace quillory {
namespace {

TEST(ShownTime, RoundedByHowFarAhead) {
    struct Case {
        int expected, shown;
    };
    // With the clock at 100 (0140).
    const Case cases[] = {{147, 140}, {131, 130}, {130, 130}, {128, 125}, {116, 115},
                          {115, 115}, {113, 113}, {100, 100}, {90, 90}};
    for (const Case& c : cases)
        EXPECT_EQ(shownTime(c.expected, 100), c.shown) << c.expected;
}

// The next train of an entry point is listed while it is expected within the hour.
TEST(ExpectedArrivals, OnlyTheComingHour) {
    Railway railway;
    buildBlocks(railway);
    railway.timeNow = 100;
    auto waiting = [&](int entryPoint, int train, int schedTime, int lateness) {
        Block& entry = railway.block(entryTrackOf(entryPoint));
        entry.train = static_cast<int16_t>(train);
        entry.state = BlockState::Destination;
        railway.train(train).schedTime = static_cast<int16_t>(schedTime);
        railway.train(train).lateness = static_cast<int16_t>(lateness);
    };
    waiting(1, 7, 150, 10);   // 160: on the hour's edge
    waiting(2, 17, 150, 11);  // 161: beyond it
    waiting(9, 49, 90, 0);    // overdue
    EXPECT_EQ(railway.block(blk::TER9).train, 49);

    const auto arrivals = expectedArrivals(railway);
    ASSERT_EQ(arrivals.size(), listedEntryPoints.size());
    for (size_t i = 0; i < arrivals.size(); ++i)
        EXPECT_EQ(arrivals[i].entryPoint, listedEntryPoints[i]);
    const ExpectedArrival first = expectedArrival(railway, 1);
    EXPECT_EQ(first.train, 7);
    EXPECT_EQ(first.expected, 160);
    EXPECT_EQ(expectedArrival(railway, 2).train, 0);
    EXPECT_EQ(expectedArrival(railway, 9).expected, 90);
    EXPECT_EQ(expectedArrival(railway, 12).train, 0);  // nobody waiting
}

}  // namespace
}  // namespace quillory
