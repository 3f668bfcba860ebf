#include "core/rating.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "support/test_game.h"

namespace quillory {
namespace {

using testing::TempDir;
using testing::TestGame;

TEST(FinalScore, ExtrapolationCapsAndLimits) {
    struct Case {
        int timeNow;
        int score;
        int expected;
    };
    const Case cases[] = {
        {721, 70, 70},     // ran to the end: taken as it is
        {720, 99, 99},     // Q after the last tick: not quit early, no cap
        {480, 60, 55},     // 10 lost in 8 hours: 15 over the shift
        {480, 90, 95},     // 20 gained in 8 hours: 100, held at 95
        {719, 100, 95},    // 30 gained, 30.04 over the shift
        {361, 69, 69},     // 1 lost: 1.99 over the shift, truncated
        {600, 50, 46},     // 20 lost: 24 over the shift
        {672, 56, 55},     // 14 lost: exactly 15 over the shift, not 14.999...
        {588, 21, 10},     // 49 lost: exactly 60
        {721, 120, 100},   // above 100
        {721, -15, 0},     // below 0
        {400, -32768, 0},  // far below: no overflow on the way
        {400, 32767, 95},
    };
    for (const Case& c : cases) {
        Railway s;
        s.timeNow = static_cast<SimTime>(c.timeNow);
        s.score = static_cast<int16_t>(c.score);
        EXPECT_EQ(finalScore(s), c.expected) << "timeNow " << c.timeNow << " score " << c.score;
    }
}

TEST(RatingText, BandsOfTwentyPoints) {
    const std::pair<int, const char*> cases[] = {
        {0, "appalling! You're fired!"},
        {19, "appalling! You're fired!"},
        {20, "poor. Be more careful next time."},
        {39, "poor. Be more careful next time."},
        {40, "fair."},
        {59, "fair."},
        {60, "good."},
        {79, "good."},
        {80, "excellent."},
        {99, "excellent."},
        {100, "outstanding!"},
        // Beyond the scale: the nearest end of it.
        {-43, "appalling! You're fired!"},
        {-1, "appalling! You're fired!"},
        {101, "outstanding!"},
        {139, "outstanding!"},
    };
    for (const auto& [score, text] : cases)
        EXPECT_EQ(ratingText(score), text) << score;
}

struct RateShiftRun {
    TestGame g;
    explicit RateShiftRun(int timeNow, int score) {
        g.state.timeNow = static_cast<SimTime>(timeNow);
        g.state.score = static_cast<int16_t>(score);
    }
    void run(const char* keys = "q") {
        g.platform.keys(keys);
        rateShift(g.game);
    }
    std::string row(int r) { return g.screen.rowText(r); }
    // The text of a row without its trailing blanks.
    std::string lineOf(int r) {
        std::string text = row(r);
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text;
    }
};

TEST(RateShift, SixHoursOrLessIsNotRated) {
    RateShiftRun r(360, 40);
    r.g.put(8, 40, BlockState::Standing).train(8).allowance = -25;
    r.g.game.options.scoreLogging = true;
    r.run();
    EXPECT_EQ(r.g.state.score, 40);
    EXPECT_EQ(r.g.train(8).allowance, -25);
    EXPECT_TRUE(r.g.game.options.scoreLogging);
    EXPECT_EQ(r.row(22), std::string(80, ' '));
    EXPECT_EQ(r.g.screen.text(61, 3, 19), std::string(19, ' '));
    EXPECT_EQ(r.g.screen.text(1, 24, 18), "Press Q to finish ");
}

TEST(RateShift, ShiftRunToItsEnd) {
    RateShiftRun r(721, 70);
    r.g.screen.gotoXY(1, 22);
    r.g.screen.write(std::string(80, '#'));  // the train details of the last move
    r.run();
    EXPECT_EQ(r.g.screen.text(61, 3, 17), "Points lost:    0");
    EXPECT_EQ(r.g.screen.text(34, 22, 47), std::string(42, ' ') + "#####");
    EXPECT_EQ(r.g.screen.at(61, 3).fg, r.g.game.scheme.infoColour);
    EXPECT_EQ(r.g.screen.text(1, 22, 33), "Your rating is good. Score is 70%");
    EXPECT_EQ(r.g.screen.at(1, 22).fg, r.g.game.scheme.reportColour);
    EXPECT_EQ(r.g.state.score, 70);
}

TEST(RateShift, EarlyQuitReportsThePointsBeforeExtrapolating) {
    RateShiftRun lost(480, 60);
    lost.run();
    EXPECT_EQ(lost.g.screen.text(61, 3, 17), "Points lost:   10");
    EXPECT_EQ(lost.lineOf(22), "Your rating is fair. Score is 55%");

    RateShiftRun gained(480, 90);
    gained.run();
    EXPECT_EQ(gained.g.screen.text(61, 3, 17), "Points gained: 20");
    EXPECT_EQ(gained.lineOf(22), "Your rating is excellent. Score is 95%");

    RateShiftRun rated(361, 70);
    rated.run();
    EXPECT_EQ(rated.lineOf(22), "Your rating is good. Score is 70%");
}

TEST(RateShift, ScoresOutsideTheScale) {
    RateShiftRun high(721, 120);
    high.run();
    EXPECT_EQ(high.g.screen.text(61, 3, 17), "Points gained: 50");
    EXPECT_EQ(high.lineOf(22), "Your rating is outstanding! Score is 100%");
    EXPECT_EQ(high.g.state.score, 120);  // the railway's score is left as it was

    RateShiftRun low(721, -15);
    low.run();
    EXPECT_EQ(low.g.screen.text(61, 3, 17), "Points lost:   85");
    EXPECT_EQ(low.lineOf(22), "Your rating is appalling! You're fired! Score is 0%");
    EXPECT_EQ(low.g.state.score, -15);
}

TEST(RateShift, TrainsStillOnTheLinePayOnceAndUnlogged) {
    TempDir dir;  // where a log entry would go
    RateShiftRun r(721, 70);
    r.g.game.options.scoreLogging = true;
    r.g.game.options.logWrites = 1;
    // Train 8 stands on one block and has a route reserved ahead: charged once.
    r.g.put(8, 40, BlockState::Passing).put(8, 41, BlockState::Destination);
    r.g.train(8).allowance = -25;
    // Light helpers never pay; a train with time in hand keeps it.
    r.g.put(31, 85, BlockState::Standing);
    r.g.train(31).trainClass = TrainClass::LightHelpers;
    r.g.train(31).allowance = -40;
    r.g.put(7, 20, BlockState::Standing);
    r.g.train(7).allowance = 12;

    const ShiftRating rating = rateRailway(r.g.state);
    ASSERT_EQ(rating.charges.size(), 1u);
    EXPECT_EQ(rating.charges[0].train, 8);
    EXPECT_EQ(rating.charges[0].points, 25);
    EXPECT_EQ(rating.charges[0].text, "delaying train " + r.g.train(8).symbol + " en route");
    EXPECT_EQ(rating.scoreBefore, 70);
    EXPECT_EQ(rating.scoreAfter, 45);
    EXPECT_EQ(rating.percentage, 45);

    r.run();
    // Shown, but neither logged nor kept: the options, the score and the trains are as
    // they were.
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::current_path()));
    EXPECT_TRUE(r.g.game.options.scoreLogging);
    EXPECT_EQ(r.g.state.score, 70);
    EXPECT_EQ(r.g.train(8).allowance, -25);
    EXPECT_EQ(r.g.train(31).allowance, -40);
    EXPECT_EQ(r.g.train(7).allowance, 12);
    EXPECT_EQ(r.g.screen.text(61, 3, 17), "Points lost:   25");
    EXPECT_EQ(r.lineOf(22), "Your rating is fair. Score is 45%");
    EXPECT_EQ(ratingLine(rating), "Your rating is fair. Score is 45%");
    EXPECT_EQ(ratingPointsText(rating), "Points lost:   25");
}

TEST(RateShift, FinishPromptWaitsForQAndClearsTheQuitLabel) {
    RateShiftRun r(100, 70);
    r.g.screen.gotoXY(37, 2);
    r.g.screen.write(" Q - quit          ");
    r.g.game.mouse.mousePresent = true;
    r.g.platform.click(8, 24);      // beside the Q: not an answer
    r.g.platform.keys("x", 10);     // not Q
    r.g.platform.click(7, 24, 20);  // on the Q
    r.g.platform.keys("z", 30);
    rateShift(r.g.game);
    EXPECT_EQ(r.g.platform.nowMs(), 20);
    EXPECT_EQ(r.g.platform.keysLeft(), 1u);
    EXPECT_EQ(r.g.screen.text(37, 2, 20), std::string(20, ' '));
    EXPECT_EQ(r.g.screen.text(1, 24, 17), "Press Q to finish");
    EXPECT_EQ(r.g.screen.at(7, 24).fg, r.g.game.scheme.highlightColour);

    RateShiftRun lower(100, 70);
    lower.run("aq");
    EXPECT_EQ(lower.g.platform.keysLeft(), 0u);
}

// A refused suffix in the options menu clears the message line; the prompt comes back.
TEST(RateShift, FinishPromptStaysAfterAnOptionsMessage) {
    RateShiftRun r(100, 70);
    r.g.platform.key(keys::Esc);
    r.g.platform.keys("n*\r", 1);
    r.g.platform.keys("q", 5000);
    rateShift(r.g.game);
    EXPECT_EQ(r.g.platform.shown().text(1, 24, 17), "Press Q to finish");
    EXPECT_EQ(r.g.platform.nowMs(), 5000);
}

}  // namespace
}  // namespace quillory
