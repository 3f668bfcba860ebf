#include "movement/route_rules.h"

#include <gtest/gtest.h>

#include "model/place_codes.h"
#include "movement/route_case_runner.h"

namespace quillory::testing {
namespace {

TEST(RouteRules, PlacesWithoutRulesLeaveEverythingAlone) {
    // The Bena head shunt, Palmdale, Wash, the departure and entry tracks, the main line,
    // and numbers that are no block at all.
    for (int from : std::initializer_list<int>{blk::BHS,
                                               blk::PD1,
                                               blk::PD2,
                                               blk::WS,
                                               blk::ws,
                                               blk::bsp,
                                               blk::bsf,
                                               blk::sn,
                                               blk::rv,
                                               blk::ch,
                                               blk::TER1,
                                               blk::TER7,
                                               blk::TER12,
                                               5,
                                               23,
                                               82,
                                               116,
                                               165,
                                               166,
                                               0,
                                               -1,
                                               -200,
                                               167,
                                               blockCapacity,
                                               blockCapacity + 1,
                                               30000}) {
        SCOPED_TRACE(from);
        TestGame g;
        if (from >= 1 && from <= blockCapacity) g.put(1, from, BlockState::Standing, 0);
        const GameState before = g.state;
        EXPECT_FALSE(runRouteRules(g.game, from, blk::KJ2));
        EXPECT_FALSE(runRouteRules(g.game, from, blk::MJ1));
        EXPECT_TRUE(g.state == before);
        EXPECT_EQ(g.platform.nowMs(), 0);
    }
}

TEST(RouteRules, RefusalsAreShownInTheErrorColour) {
    TestGame g;
    placeMovingTrain(g, blk::KJ1);
    ASSERT_TRUE(runRouteRules(g.game, blk::KJ1, blk::KJ2));
    EXPECT_EQ(messageShown(g), "That isn't possible");
    EXPECT_EQ(g.platform.shown().at(1, 24).fg, g.state.scheme.errorColour);
    // The message stays for the after-message wait, then the line is cleared.
    EXPECT_EQ(g.platform.nowMs(), 2000);
    EXPECT_EQ(g.screen.rowText(24), std::string(80, ' '));
}

TEST(RouteRules, ABlockedRouteCostsOnePoint) {
    TestGame g;
    placeMovingTrain(g, blk::KJ2);
    g.put(50, 12, BlockState::Passing, 4);
    ASSERT_TRUE(runRouteRules(g.game, blk::KJ2, blk::MA2));
    EXPECT_EQ(messageShown(g), "That route is not clear");
    EXPECT_EQ(g.state.score, 69);
}

TEST(RouteRules, ATrainStillRunningInIsRoutedOnwards) {
    // Train 1 is bound for KJ2 and 4 minutes away: it runs through without stopping.
    TestGame g;
    placeMovingTrain(g, blk::KJ2);
    g.put(1, blk::KJ2, BlockState::Destination, 4);
    GameState expected = g.state;
    ASSERT_TRUE(runRouteRules(g.game, blk::KJ2, blk::MA2));
    reserveRoute(expected, blk::KJ2, blk::MA2, {12, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(g.state == expected);
    EXPECT_EQ(g.block(blk::KJ2).state, BlockState::Reserved);
    EXPECT_EQ(g.block(12).train, 1);
    EXPECT_EQ(g.block(blk::MA2).state, BlockState::Destination);
}

}  // namespace
}  // namespace quillory::testing
