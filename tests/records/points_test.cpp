/*
 * Calls the scoring functions directly, then through the minute tick, and checks what the player
 * would have noticed. Each case builds a new TestGame, whose score starts at 70, makes one call,
 * and reads the score from the game state and the message, colour and tones from the test
 * platform. Messages are read from row 24 as shown during the last wait, because a gain message is
 * gone from the live screen once the call returns.
 */
#include "records/points.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/minute_tick.h"
#include "model/place_codes.h"
#include "support/points_shown.h"
#include "support/test_game.h"

namespace quillory {
namespace {

using testing::TestGame;

// A record of 0 Hz marks the end of a tone and is no note, so it is left out: a single 138 Hz tone
// leaves two records but gives {138}.
std::vector<int> toneFrequencies(const HeadlessPlatform& p) {
    std::vector<int> hertz;
    for (const auto& t : p.tones())
        if (t.hertz != 0) hertz.push_back(t.hertz);
    return hertz;
}

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The message line as the player saw it during the last wait.
std::string messageSeen(const TestGame& g) { return trimmed(g.platform.shown().rowText(24)); }

TEST(Points, LosingPoints) {
    for (auto [points, text] : {std::pair{1, "You lose 1 point for selecting a wrong route"},
                                {2, "You lose 2 points for selecting a wrong route"}}) {
        TestGame g;
        losePoints(g.game, points, "selecting a wrong route");
        EXPECT_EQ(g.state.score, 70 - points);
        EXPECT_EQ(messageSeen(g), text);
        EXPECT_EQ(g.platform.shown().at(1, 24).fg, 12);
        EXPECT_EQ(toneFrequencies(g.platform), std::vector<int>{138});
        // The tone lasts 400 ms; the message then stays 2 seconds.
        EXPECT_EQ(g.platform.tones()[1].atMs - g.platform.tones()[0].atMs, 400);
    }
}

TEST(Points, GainingPoints) {
    TestGame g;
    gainPoints(g.game, 4, "something");
    EXPECT_EQ(g.state.score, 74);
    EXPECT_EQ(messageSeen(g), "You gain 4 bonus points for something");
    EXPECT_EQ(g.platform.shown().at(1, 24).fg, 10);
    EXPECT_EQ(trimmed(g.screen.rowText(24)), "");  // cleared after the pause
    EXPECT_EQ(toneFrequencies(g.platform), (std::vector<int>{750, 790, 830, 870}));
    EXPECT_EQ(g.platform.tones()[1].atMs - g.platform.tones()[0].atMs, 50);
}

// The wording turns on the points: 1 is singular, 1 and 2 are good, 3 is excellent. The class word
// follows trainClass.
TEST(Points, TimekeepingBonus) {
    struct Case {
        int points;
        TrainClass cls;
        const char* message;
    };
    const Case cases[] = {
        {1, TrainClass::Passenger,
         "You gain 1 bonus point for good timekeeping of passenger "
         "service 1-375"},
        {2, TrainClass::Priority,
         "You gain 2 bonus points for good timekeeping of priority "
         "service 1-375"},
        {3, TrainClass::Passenger,
         "You gain 3 bonus points for excellent timekeeping of "
         "passenger service 1-375"},
    };
    for (const Case& c : cases) {
        TestGame g;
        g.train(63).symbol = "1-375";
        g.train(63).trainClass = c.cls;
        timekeepingBonus(g.game, c.points, 63);
        EXPECT_EQ(g.state.score, 70 + c.points);
        EXPECT_EQ(messageSeen(g), c.message);
    }
}

// Zero points must end the call before it has an effect: no tone, no wait on the clock and no log
// entry, even with logging switched on.
TEST(Points, NoBonusForNoPoints) {
    TestGame g;
    g.game.options.scoreLogging = true;  // nothing is written either: no file is opened
    timekeepingBonus(g.game, 0, 63);
    EXPECT_EQ(g.state.score, 70);
    EXPECT_TRUE(g.platform.tones().empty());
    EXPECT_EQ(g.platform.nowMs(), 0);
    EXPECT_EQ(g.game.options.logWrites, 0);
}

// The point is taken without the loss message or its tone: 70 becomes 69, and the row says just
// that the route is not clear.
TEST(Points, RouteNotClearCostsOnePointSilently) {
    TestGame g;
    routeNotClear(g.game);
    EXPECT_EQ(g.state.score, 69);
    EXPECT_EQ(messageSeen(g), "That route is not clear");
    EXPECT_TRUE(g.platform.tones().empty());
}

// A train run onto its departure track is scored by the minute tick.
TEST(Points, ArrivingTrainsAreScored) {
    struct Case {
        TrainClass cls;
        int allowance;
        int scoreChange;
        const char* message;  // "" for none
    };
    // The passenger pair 14 and 15 and the priority pair 9 and 10 lie on either side of a limit,
    // so a difference of one in the allowance changes the outcome. Coal with 30 and light helpers
    // with -7 score nothing.
    const Case cases[] = {
        {TrainClass::Manifest, -7, -7, "You lose 7 points for delaying train 1-808 en route"},
        {TrainClass::Passenger, 14, 2,
         "You gain 2 bonus points for good timekeeping of passenger service 1-808"},
        {TrainClass::Passenger, 15, 3,
         "You gain 3 bonus points for excellent timekeeping of passenger service 1-808"},
        {TrainClass::Priority, 9, 0, ""},
        {TrainClass::Priority, 10, 1,
         "You gain 1 bonus point for good timekeeping of priority service 1-808"},
        {TrainClass::Coal, 30, 0, ""},
        {TrainClass::LightHelpers, -7, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TestGame g;
        Train& t = g.train(8);
        t.symbol = "1-808";
        t.trainClass = c.cls;
        t.allowance = static_cast<int16_t>(c.allowance);
        t.speedClass = 1;
        t.origin = 1;
        t.destination = 20;
        g.put(8, blk::BSP_DEP, BlockState::Standing, 1);
        tickAndTell(g.game);
        EXPECT_EQ(g.state.score, 70 + c.scoreChange);
        EXPECT_EQ(g.block(blk::BSP_DEP).state, BlockState::Free);
        // The allowance is back at 0 in the cases without points too, such as coal with 30.
        EXPECT_EQ(g.train(8).allowance, 0);
        EXPECT_EQ(messageSeen(g), c.message);
    }
}

}  // namespace
}  // namespace quillory
