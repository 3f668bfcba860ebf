/*
 * Supplies the railway states that benchmarks start from. One is copied out of a scripted shift
 * played with a fixed seed, the other is filled in by block number, and both count or set blocks
 * through the same Railway.
 */
#include "busy_line.h"

#include <memory>

#include "core/main_loop.h"
#include "model/blocks.h"
#include "support/scripted_dispatcher.h"
#include "support/start_up.h"

namespace quillory::bench {

namespace {

// The dispatcher of the scripted shift, keeping a copy of the busiest line it saw.
class BusiestWatcher : public DispatcherPlatform {
  public:
    bool waitForInput(const Screen& screen, int ms) override {
        if (watched() != nullptr && ms > 0) {
            const int taken = blocksTaken(*watched());
            if (taken > mostTaken) {
                // Only a strictly higher count copies the railway, so the earliest of equally busy
                // states stays. Starting at -1 lets even an empty line be copied once.
                mostTaken = taken;
                busiest = std::make_unique<Railway>(*watched());
            }
        }
        return DispatcherPlatform::waitForInput(screen, ms);
    }
    int mostTaken = -1;
    std::unique_ptr<Railway> busiest;
};

}  // namespace

BenchGame::BenchGame() {
    // The answers must be queued before startUp, which reads them.
    testing::answerStartUp(platform);
    startUp(game, 1965);
}

int blocksTaken(const Railway& railway) {
    int taken = 0;
    for (int b = 1; b <= railway.blockCount; ++b)
        if (railway.block(b).state != BlockState::Free) ++taken;
    return taken;
}

const Railway& busiestMinute() {
    // The shift is played on the first call only; later calls return the same railway.
    static const std::unique_ptr<Railway> busiest = [] {
        BusiestWatcher watcher;
        runHeadlessShift(watcher, 1965);
        return std::move(watcher.busiest);
    }();
    return *busiest;
}

Railway everyBlockTaken(const Railway& startedUp) {
    Railway s = startedUp;
    int running[trainCapacity]{};
    int count = 0;
    for (int t = 1; t <= trainCapacity; ++t)
        if (s.train(t).schedTime != 0 && s.train(t).speedClass != 0) running[count++] = t;
    // With no train to hand out, b % count below would divide by zero.
    if (count == 0) return s;
    constexpr BlockState states[] = {BlockState::Standing, BlockState::Reserved,
                                     BlockState::Passing, BlockState::Destination};
    for (int b = 1; b <= s.blockCount; ++b) {
        Block& block = s.block(b);
        block.train = static_cast<int16_t>(running[b % count]);
        block.state = states[b % 4];
        // Dividing by 4 first varies the timer within one state: blocks 1, 5 and 9 are all
        // Reserved, with timers 1, 2 and 3.
        block.timer = static_cast<int16_t>(1 + (b / 4) % 4);
    }
    return s;
}

}  // namespace quillory::bench
