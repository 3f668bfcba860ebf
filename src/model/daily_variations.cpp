#include "model/daily_variations.h"

namespace quillory {

void callNextTrain(Game& game, int entryPoint) {
    // No roster yet: the entry track is left Free, and a Free track never keeps a timer.
    Block& entry = game.state.block(150 + entryPoint);
    entry.train = 0;
    entry.state = BlockState::Free;
    entry.timer = 0;
}

}  // namespace quillory
