// The hint at the command prompt: the autopilot's next move, shown and nothing more.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/command_step.h"
#include "core/game.h"
#include "core/main_loop.h"
#include "model/blocks.h"
#include "platform/headless_platform.h"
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

}  // namespace
}  // namespace quillory
