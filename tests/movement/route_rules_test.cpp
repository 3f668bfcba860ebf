#include "movement/route_rules.h"

#include <gtest/gtest.h>

#include <set>

#include "model/place_codes.h"
#include "movement/route_case_runner.h"

namespace quillory::testing {
namespace {

// The start places that have route rules, from the move command's list of places.
const std::set<int> placesWithRules = {
    blk::BSP_ARR, blk::BSF_ARR, blk::KJ1,    blk::KJ2,    blk::MA1,    blk::MA2, blk::ED1, blk::ED2,
    blk::SC1,     blk::SC2,     blk::BE1,    blk::BE2,    blk::IL1,    blk::IL2, blk::CA1, blk::CA2,
    blk::AL1,     blk::AL2,     blk::BV1,    blk::BV2,    blk::CL1,    blk::CL2, blk::RO1, blk::RO2,
    blk::WF1,     blk::WF2,     blk::WFH,    blk::WA1,    blk::WA2,    blk::MCW, blk::MCE, blk::MC1,
    blk::CB1,     blk::CB2,     blk::TE1,    blk::TEH,    blk::TE2,    blk::SU1, blk::SU2, blk::SU3,
    blk::MO1,     blk::MO2,     blk::CM1,    blk::CM2,    blk::WR1,    blk::WR2, blk::MJ1, blk::MJ2,
    blk::MJ3,     blk::MJ4,     blk::SN_ARR, blk::AN1,    blk::AN2,    blk::OB1, blk::OB2, blk::DE1,
    blk::DE2,     blk::VI1,     blk::VI2,    blk::RV_ARR, blk::CH_ARR,
};

TEST(RouteRules, EveryPlaceOfTheMoveCommandHasRules) {
    for (int from : placesWithRules) {
        SCOPED_TRACE(from);
        TestGame g;
        placeMovingTrain(g, from);
        EXPECT_TRUE(g.routeRules(from, from));
        EXPECT_EQ(messageShown(g), "That isn't possible");
    }
}

TEST(RouteRules, OtherPlacesHaveNoneAndAreLeftAlone) {
    // BHS, Palmdale, Wash, the departure and entry tracks, the main line, and numbers that
    // are no block at all.
    for (int from = -3; from <= blockCapacity + 3; ++from) {
        if (placesWithRules.count(from)) continue;
        SCOPED_TRACE(from);
        TestGame g;
        if (from >= 1 && from <= blockCapacity) g.put(1, from, BlockState::Standing, 0);
        const Railway before = g.state;
        EXPECT_FALSE(g.routeRules(from, blk::KJ2));
        EXPECT_FALSE(g.routeRules(from, blk::MJ1));
        EXPECT_TRUE(g.state == before);
        EXPECT_EQ(g.platform.nowMs(), 0);
    }
    TestGame g;
    EXPECT_FALSE(g.routeRules(30000, blk::KJ2));
    EXPECT_FALSE(g.routeRules(-30000, blk::KJ2));
}

TEST(RouteRules, RefusalsAreShownInTheErrorColour) {
    TestGame g;
    placeMovingTrain(g, blk::KJ1);
    ASSERT_TRUE(g.routeRules(blk::KJ1, blk::KJ2));
    EXPECT_EQ(messageShown(g), "That isn't possible");
    EXPECT_EQ(g.platform.shown().at(1, 24).fg, g.game.scheme.errorColour);
    // The message stays for the after-message wait, then the line is cleared.
    EXPECT_EQ(g.platform.nowMs(), 2000);
    EXPECT_EQ(g.screen.rowText(24), std::string(80, ' '));
}

TEST(RouteRules, ABlockedRouteCostsOnePoint) {
    TestGame g;
    placeMovingTrain(g, blk::KJ2);
    g.put(50, 12, BlockState::Passing, 4);
    ASSERT_TRUE(g.routeRules(blk::KJ2, blk::MA2));
    EXPECT_EQ(messageShown(g), "That route is not clear");
    EXPECT_EQ(g.state.score, 69);
}

TEST(RouteRules, ATrainStillRunningInIsRoutedOnwards) {
    // Train 1 is bound for KJ2 and 4 minutes away: it runs through without stopping.
    TestGame g;
    placeMovingTrain(g, blk::KJ2);
    g.put(1, blk::KJ2, BlockState::Destination, 4);
    Railway expected = g.state;
    ASSERT_TRUE(g.routeRules(blk::KJ2, blk::MA2));
    reserveRoute(expected, blk::KJ2, blk::MA2, {12, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(g.state == expected);
    EXPECT_EQ(g.block(blk::KJ2).state, BlockState::Reserved);
    EXPECT_EQ(g.block(12).train, 1);
    EXPECT_EQ(g.block(blk::MA2).state, BlockState::Destination);
}

}  // namespace
}  // namespace quillory::testing
