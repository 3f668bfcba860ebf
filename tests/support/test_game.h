#pragma once
#include <memory>

#include "core/game.h"
#include "model/blocks.h"
#include "platform/headless_platform.h"

namespace quillory::testing {

// A game on the headless platform with the blocks built, for unit and scenario tests.
struct TestGame {
    HeadlessPlatform platform;
    Random random{1};
    Game game{platform, random};
    GameState& state = game.state;
    Screen& screen = game.screen;

    explicit TestGame(bool withBlocks = true) {
        if (withBlocks) buildBlocks(state);
    }

    // Situation builder: "train 8 on KJ2, Standing, timer 0".
    TestGame& put(int train, int block, BlockState st, int timer = 0) {
        Block& b = state.block(block);
        b.train = static_cast<int16_t>(train);
        b.state = st;
        b.timer = static_cast<int16_t>(timer);
        return *this;
    }
    Train& train(int t) { return state.train(t); }
    Block& block(int b) { return state.block(b); }
};

}  // namespace quillory::testing
