/*
 * Answers whether blocks are free and writes a train's route into them. reserveRoute tests nothing
 * itself and overwrites the blocks it is given, so the route and the destination must be found
 * free beforehand. It carries a running time from the start block to the destination, leaving in
 * each block the time reached there.
 */
#include "movement/reservation.h"

#include "model/blocks.h"

namespace quillory {

bool isBlockFree(const Railway& railway, int block) {
    return railway.block(block).state == BlockState::Free;
}

bool trainsDiffer(const Railway& railway, int a, int b) {
    const int t = railway.block(a).train;
    return !(t != 0 && railway.block(b).train == t);
}

bool isRouteFree(const Railway& railway, const RouteBlocks& route) {
    for (int b : route)
        if (b != 0 && !isBlockFree(railway, b)) return false;
    return true;
}

int moveDirection(int from, int to) { return from >= to ? West : East; }

// Whole-number division: speed classes 2 and 3 both give 3.
int startUpTime(const Train& train) { return train.speedClass / 2 + 2; }

void reserveRoute(Railway& railway, int from, int to, const RouteBlocks& route) {
    Block& start = railway.block(from);
    const int t = start.train;
    Train& train = railway.train(t);
    const int c = train.speedClass;
    const int d = moveDirection(from, to);
    const int s = startUpTime(train);
    int time = 0;
    if (start.state == BlockState::Standing) {
        // A train ordered off too early is held for the rest of its start-up time, and its
        // allowance pays for it: with a timer of 1 and s = 3, the allowance drops by 2 and the
        // timer becomes 3.
        if (start.timer < s) {
            train.allowance = static_cast<int16_t>(train.allowance - (s - start.timer));
            start.timer = static_cast<int16_t>(s);
        }
        time = start.timer;
        start.state = BlockState::Passing;
    } else {
        time = start.timer + runTime(railway, from, d, c) + workDwellAt(railway, t, from);
        start.state = BlockState::Reserved;
    }
    for (int b : route) {
        if (b == 0) continue;
        Block& block = railway.block(b);
        block.state = BlockState::Reserved;
        block.train = static_cast<int16_t>(t);
        // Stored before this block's own run and dwell time is added, so it is the time at which
        // the train enters.
        block.timer = static_cast<int16_t>(time);
        time += runTime(railway, b, d, c) + workDwellAt(railway, t, b);
    }
    Block& dest = railway.block(to);
    dest.timer = static_cast<int16_t>(time);
    dest.state = BlockState::Destination;
    dest.train = static_cast<int16_t>(t);
}

void copyBlockState(Railway& railway, int source, int target) {
    const Block& s = railway.block(source);
    Block& t = railway.block(target);
    t.state = s.state;
    t.train = s.train;
    t.timer = s.timer;
}

}  // namespace quillory
