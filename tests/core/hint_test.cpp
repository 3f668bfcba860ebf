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
// is about on the row of the train's details), each for the time of a message; the
// railway and the generator are as before, and the minute goes on.
TEST(Hint, PressedAgainGivesTheReasonAndChangesNothing) {
    HeadlessPlatform platform;
    testing::answerStartUp(platform);
    Random random;
    auto game = std::make_unique<Game>(platform, random);
    startUp(*game, 7);
    const Railway before = game->railway;
    const Random randomBefore = random;
    const autopilot::Hint hint = autopilot::hintWithReason(game->railway);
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
    const autopilot::Hint hint = autopilot::hintWithReason(game->railway);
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
