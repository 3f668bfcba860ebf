#pragma once
#include <memory>

#include "core/game.h"
#include "model/blocks.h"
#include "movement/route_rules.h"
#include "platform/headless_platform.h"
#include "records/points.h"

namespace quillory::testing {

// A game on the headless platform with the blocks built, for unit and scenario tests.
struct TestGame {
    HeadlessPlatform platform;
    Random random{1};
    Game game{platform, random};
    Railway& state = game.railway;
    Screen& screen = game.screen;
    ClickRegions& regions = game.regions;
    MouseState& mouse = game.mouse;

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
    // The route rules run on the railway, and their refusal shown as the game shows it.
    bool routeRules(int from, int to) {
        Events events;
        const bool handled = runRouteRules(state, events, from, to);
        presentEvents(game, events);
        return handled;
    }
    Block& block(int b) { return state.block(b); }
};

}  // namespace quillory::testing
