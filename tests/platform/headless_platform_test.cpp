#include <gtest/gtest.h>

#include <memory>

#include "core/game.h"
#include "core/main_loop.h"
#include "platform/headless_platform.h"
#include "support/start_up.h"

namespace quillory {
namespace {

// A whole shift with a few moves and commands; the finish prompt answered at the end.
std::unique_ptr<Game> playShift(HeadlessPlatform& platform, Random& random) {
    testing::answerStartUp(platform);
    platform.keys("A", 60'000);   // the arrivals screen
    platform.keys(" ", 61'000);   // and away again
    platform.keys("D", 120'000);  // the other diagram
    platform.keys(" KJ1\rBSP\r", 600'000);
    platform.key('q', int64_t{1} << 40);
    auto game = std::make_unique<Game>(platform, random);
    runGame(*game, 7);
    return game;
}

TEST(HeadlessPlatform, AShiftRunsTheSameWithoutKeepingScreens) {
    HeadlessPlatform kept;
    Random keptRandom;
    const auto withScreens = playShift(kept, keptRandom);

    HeadlessPlatform bare;
    bare.setKeepScreens(false);
    Random bareRandom;
    const auto withoutScreens = playShift(bare, bareRandom);

    EXPECT_EQ(withScreens->railway.timeNow, 721);
    EXPECT_EQ(withoutScreens->railway, withScreens->railway);
    EXPECT_EQ(withoutScreens->screen, withScreens->screen);
    EXPECT_EQ(bare.presentCount(), kept.presentCount());
    EXPECT_EQ(bare.nowMs(), kept.nowMs());
    EXPECT_EQ(bare.tones().size(), kept.tones().size());
    EXPECT_EQ(bare.keysLeft(), 0u);

    EXPECT_FALSE(kept.prompts().empty());
    EXPECT_EQ(kept.shown(), withScreens->screen);
    EXPECT_TRUE(bare.prompts().empty());
    EXPECT_EQ(bare.shown(), Screen{});
}

}  // namespace
}  // namespace quillory
