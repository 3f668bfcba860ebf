#pragma once
#include "core/game.h"
#include "platform/headless_platform.h"

namespace quillory::bench {

// A game on the headless platform after the real start-up, for benchmarks of single
// operations. Nothing is waiting in its script: operations that would wait for a key
// must not be benchmarked with it.
struct BenchGame {
    HeadlessPlatform platform;
    Random random{1};
    Game game{platform, random};
    BenchGame();
};

// The line at the busiest minute of a dispatched shift: the state at the command step
// that saw the most blocks taken (not Free).
const Railway& busiestMinute();

// Every block of the line holds a train: trains that run this shift, in turn, in every
// state a block can have, with timers from 1 to 4, so that a quarter of the blocks
// expire at each tick and every kind of block does its work.
Railway everyBlockTaken(const Railway& startedUp);

int blocksTaken(const Railway& railway);

}  // namespace quillory::bench
