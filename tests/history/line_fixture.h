#pragma once
// A railway laid out by hand, minute by minute, for the shift history and the report: the
// real block table, a few terminals and trains, and each train put where the test says.
#include <memory>
#include <string>

#include "model/blocks.h"
#include "model/railway.h"

namespace quillory::testing {

class LineFixture {
  public:
    LineFixture() : s_(std::make_unique<Railway>()) {
        buildBlocks(*s_);
        s_->terminalCount = 3;
        s_->terminals[1] = {"Oak", 1, "Oakland"};
        s_->terminals[2] = {"Moj", 0, "Mojave"};
        s_->terminals[3] = {"LA", 11, "Los Angeles"};
    }

    Railway& state() { return *s_; }

    // Train t, eastbound from Oakland to Los Angeles unless told otherwise.
    Train& train(int t, std::string symbol, TrainClass c = TrainClass::Manifest, bool sf = false) {
        Train& train = s_->train(t);
        symbol.resize(5, ' ');
        train.symbol = symbol;
        train.trainClass = c;
        train.isSF = sf;
        train.origin = 1;
        train.destination = 3;
        train.speedClass = 3;
        return train;
    }

    // The next minute on the clock, with the line emptied for the test to fill.
    void minute(int m) {
        s_->timeNow = static_cast<SimTime>(m);
        for (int b = 1; b <= s_->blockCount; ++b) {
            Block& block = s_->block(b);
            block.train = 0;
            block.state = BlockState::Free;
            block.timer = 0;
        }
    }

    void put(int t, int b, BlockState state, int timer) {
        Block& block = s_->block(b);
        block.train = static_cast<int16_t>(t);
        block.state = state;
        block.timer = static_cast<int16_t>(timer);
    }

  private:
    std::unique_ptr<Railway> s_;
};

}  // namespace quillory::testing
