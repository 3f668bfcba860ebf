// The hint at the command prompt: the autopilot's next move, shown and nothing more; ?
// again while it shows gives the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "autopilot/autopilot_platform.h"
#include "core/command_step.h"
#include "core/game.h"
#include "core/main_loop.h"
#include "model/blocks.h"
#include "platform/headless_platform.h"
#include "platform/screen_layout.h"
#include "support/start_up.h"
#include "ui/messages.h"

namespace quillory {
namespace {

std::string word(const std::string& text, const std::string& after) {
    const size_t at = text.find(after);
    if (at == std::string::npos) return {};
    const size_t from = at + after.size();
    return text.substr(from, text.find(' ', from) - from);
}

TEST(Hint, ChangesNothingAndTheMoveItSuggestsIsTaken) {
    HeadlessPlatform platform;
    testing::answerStartUp(platform);
    Random random;
    auto game = std::make_unique<Game>(platform, random);
    startUp(*game, 7);  // trains wait for orders at 0000
    const Railway before = game->railway;
    const Random randomBefore = random;

    platform.key('?', platform.nowMs());
    commandStep(*game);
    const std::string shown = platform.shown().rowText(24);
    ASSERT_EQ(shown.rfind("Suggestion: move ", 0), 0u) << shown;
    EXPECT_TRUE(game->railway == before);
    Random after = random;
    Random was = randomBefore;
    EXPECT_EQ(after.next(), was.next());  // not one draw was taken

    const std::string from = word(shown, " from ");
    const std::string to = word(shown, " to ");
    const int train = game->railway.block(lookupPlace(game->railway, from)).train;
    ASSERT_NE(train, 0) << shown;
    platform.keys(" " + from + "\r" + to + "\r", platform.nowMs());
    const int16_t score = game->railway.score;
    commandStep(*game);
    EXPECT_EQ(game->railway.score, score);  // no wrong route, no route not clear
    bool sent = false;
    for (int b = 1; b <= game->railway.blockCount; ++b)
        if (game->railway.block(b).train == train &&
            game->railway.block(b).state == BlockState::Destination)
            sent = true;
    EXPECT_TRUE(sent) << shown;
}

// ? pressed twice: the suggestion, then the reason on the message line (and the train it
// is about on the row of the train's details), with the points of the autopilot's play of
// the hour, each for the time of a message; the railway and the generator are as before,
// and the minute goes on.
TEST(Hint, PressedAgainGivesTheReasonAndChangesNothing) {
    HeadlessPlatform platform;
    testing::answerStartUp(platform);
    Random random;
    auto game = std::make_unique<Game>(platform, random);
    startUp(*game, 7);
    const Railway before = game->railway;
    const Random randomBefore = random;
    const autopilot::Hint hint =
        autopilot::explainHint(game->railway, autopilot::hintWithReason(game->railway));
    ASSERT_FALSE(hint.judgement.empty());
    EXPECT_EQ(hint.decision, autopilot::suggest(game->railway));

    std::vector<std::string> messages;
    std::string trainRow;
    platform.onWait = [&](const Screen& screen, int, bool) {
        const std::string row = screen.rowText(messageRow);
        if (messages.empty() || messages.back() != row) messages.push_back(row);
        if (row.rfind(hint.judgement, 0) == 0) trainRow = screen.rowText(23);
    };
    const int64_t start = platform.nowMs();
    platform.key('?', start);
    platform.key('?', start + 500);
    commandStep(*game);
    EXPECT_FALSE(game->minuteDone);
    EXPECT_GE(platform.nowMs() - start, 2500);
    auto shown = [&](const std::string& text) {
        return std::any_of(messages.begin(), messages.end(),
                           [&](const std::string& m) { return m.rfind(text, 0) == 0; });
    };
    EXPECT_TRUE(shown("Suggestion: " + autopilot::describe(hint.decision)));
    EXPECT_TRUE(shown(hint.judgement)) << hint.judgement;
    EXPECT_EQ(trainRow.rfind(hint.train, 0), 0u) << trainRow;
    EXPECT_TRUE(game->railway == before);
    Random after = random;
    Random was = randomBefore;
    EXPECT_EQ(after.next(), was.next());
    // Both rows are clear again for the next command.
    EXPECT_EQ(game->screen.rowText(23).find_first_not_of(' '), std::string::npos);
}

// With the wait after messages, ? before the "+" gives the reason, and "+" ends the hint.
TEST(Hint, WithTheWaitForPlusTheReasonComesBeforeIt) {
    HeadlessPlatform platform;
    testing::answerStartUp(platform);
    Random random;
    auto game = std::make_unique<Game>(platform, random);
    startUp(*game, 7);
    game->options.waitAfterError = true;
    const autopilot::Hint hint =
        autopilot::explainHint(game->railway, autopilot::hintWithReason(game->railway));
    bool reasonShown = false;
    platform.onWait = [&](const Screen& screen, int, bool) {
        if (screen.rowText(messageRow).rfind(hint.judgement, 0) == 0) reasonShown = true;
    };
    const int64_t start = platform.nowMs();
    platform.key('?', start);
    platform.key('?', start + 100);
    platform.key('+', start + 200);
    commandStep(*game);
    EXPECT_TRUE(reasonShown);
    EXPECT_FALSE(platform.keyWaiting());
    EXPECT_EQ(game->screen.rowText(23).find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(game->screen.rowText(messageRow).find_first_not_of(' '), std::string::npos);
}

// A game of seed 1965 at its first minute, with the moves suggested there typed: the
// suggestion is then to wait.
std::unique_ptr<Game> gameAtAWait(HeadlessPlatform& platform, Random& random) {
    testing::answerStartUp(platform);
    auto game = std::make_unique<Game>(platform, random);
    startUp(*game, 1965);
    for (int moves = 0; moves < 10; ++moves) {
        const autopilot::Decision d = autopilot::suggest(game->railway);
        if (d.wait) break;
        platform.keys(" " + d.fromCode + "\r" + d.toCode + "\r", platform.nowMs());
        commandStep(*game);
    }
    return game;
}

// ? pressed again and again while the suggestion is to wait: the suggestion and its reason
// show, and the minute ends no later than one message's time after the first ? (and the
// command prompt's wait that follows it), with or without the wait for "+" after messages.
TEST(Hint, PressedAgainAndAgainAtWaitHoldsTheClockOneMessageTime) {
    for (const bool waitForPlus : {false, true}) {
        SCOPED_TRACE(waitForPlus);
        HeadlessPlatform platform;
        Random random;
        auto game = gameAtAWait(platform, random);
        ASSERT_TRUE(autopilot::suggest(game->railway).wait);
        ASSERT_FALSE(game->minuteDone);
        game->options.waitAfterError = waitForPlus;
        const autopilot::Hint hint =
            autopilot::explainHint(game->railway, autopilot::hintWithReason(game->railway));
        const SimTime minute = game->railway.timeNow;
        const Railway before = game->railway;
        int suggestions = 0;
        bool reasonShown = false;
        std::string last;
        platform.onWait = [&](const Screen& screen, int, bool) {
            const std::string row = screen.rowText(messageRow);
            if (row != last && row.rfind("Suggestion: wait", 0) == 0) ++suggestions;
            if (row.rfind(hint.judgement, 0) == 0) reasonShown = true;
            last = row;
        };
        // A ? every 300 ms for a minute of real time, and a + after each with the wait for it.
        const int64_t start = platform.nowMs();
        for (int k = 0; k < 200; ++k) {
            platform.key('?', start + 300 * k);
            if (waitForPlus && k % 2 == 1) platform.key('+', start + 300 * k + 1);
        }
        int commands = 0;
        do {
            commandStep(*game);
        } while (!game->minuteDone && ++commands < 100);
        EXPECT_TRUE(game->minuteDone);
        const int64_t held = platform.nowMs() - start;
        if (!waitForPlus) {
            EXPECT_LE(held, messageMs + (game->minuteWait + 1) * 100 + 200);
        } else {
            EXPECT_LE(held, 2000);  // the second ? after the "+" ends the minute
        }
        EXPECT_GE(suggestions, 2);
        EXPECT_TRUE(reasonShown) << hint.judgement;
        EXPECT_EQ(game->railway.timeNow, minute);
        EXPECT_TRUE(game->railway == before);
        EXPECT_GT(platform.keysLeft(), 150u);  // the rest wait for the minutes to come
    }
}

// Another key while the suggestion shows ends it and is the next command.
TEST(Hint, AnotherKeyWhileItShowsIsTheNextCommand) {
    HeadlessPlatform platform;
    testing::answerStartUp(platform);
    Random random;
    auto game = std::make_unique<Game>(platform, random);
    startUp(*game, 7);
    const int16_t wait = game->minuteWait;
    platform.key('?', platform.nowMs());
    platform.key('+', platform.nowMs() + 300);
    commandStep(*game);
    EXPECT_LT(game->minuteWait, wait);
}

}  // namespace
}  // namespace quillory
