/*
 * Tells whether some train stands with its timer run out and needs the dispatcher, stopping at the
 * first one found.
 */
#include "model/alert.h"

#include "model/place_codes.h"

namespace quillory {

bool waitsForOrders(const Block& block) {
    return block.state == BlockState::Standing && block.timer == 0 && block.train != 0;
}

bool trainsWaitForOrders(const Railway& railway) {
    for (int b = 1; b <= railway.blockCount; ++b) {
        // Trains in the blocks TER1 to TER12 raise no alert.
        if (b >= blk::TER1 && b <= blk::TER12) continue;
        const Block& block = railway.block(b);
        if (!waitsForOrders(block)) continue;
        // waitsForOrders has already ruled out train number 0.
        const TrainClass cls = railway.train(block.train).trainClass;
        if (cls != TrainClass::WorkTrain && cls != TrainClass::LightHelpers) return true;
    }
    return false;
}

}  // namespace quillory
