#include "movement/reservation.h"

#include "model/blocks.h"

namespace quillory {

bool isBlockFree(const Railway& state, int block) {
    return state.block(block).state == BlockState::Free;
}

bool trainsDiffer(const Railway& state, int a, int b) {
    const int t = state.block(a).train;
    return !(t != 0 && state.block(b).train == t);
}

bool isRouteFree(const Railway& state, const RouteBlocks& route) {
    for (int b : route)
        if (b != 0 && !isBlockFree(state, b)) return false;
    return true;
}

int moveDirection(int from, int to) { return from >= to ? West : East; }

int startUpTime(const Train& train) { return train.speedClass / 2 + 2; }

void reserveRoute(Railway& state, int from, int to, const RouteBlocks& route) {
    Block& start = state.block(from);
    const int t = start.train;
    Train& train = state.train(t);
    const int c = train.speedClass;
    const int d = moveDirection(from, to);
    const int s = startUpTime(train);
    int time = 0;
    if (start.state == BlockState::Standing) {
        if (start.timer < s) {
            train.allowance = static_cast<int16_t>(train.allowance - (s - start.timer));
            start.timer = static_cast<int16_t>(s);
        }
        time = start.timer;
        start.state = BlockState::Passing;
    } else {
        time = start.timer + runTime(state, from, d, c) + workDwellAt(state, t, from);
        start.state = BlockState::Reserved;
    }
    for (int b : route) {
        if (b == 0) continue;
        Block& block = state.block(b);
        block.state = BlockState::Reserved;
        block.train = static_cast<int16_t>(t);
        block.timer = static_cast<int16_t>(time);
        time += runTime(state, b, d, c) + workDwellAt(state, t, b);
    }
    Block& dest = state.block(to);
    dest.timer = static_cast<int16_t>(time);
    dest.state = BlockState::Destination;
    dest.train = static_cast<int16_t>(t);
}

void copyBlockState(Railway& state, int source, int target) {
    const Block& s = state.block(source);
    Block& t = state.block(target);
    t.state = s.state;
    t.train = s.train;
    t.timer = s.timer;
}

}  // namespace quillory
