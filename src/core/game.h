#pragma once
#include "core/game_state.h"
#include "core/random.h"
#include "platform/platform.h"
#include "platform/screen.h"

namespace quillory {

// Everything the game touches, passed to every operation: no globals.
struct Game {
    GameState state;
    Screen screen;
    Platform& platform;
    Random& random;

    Game(Platform& p, Random& r) : platform(p), random(r) {}
};

}  // namespace quillory
