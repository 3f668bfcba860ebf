#pragma once
#include <array>

#include "model/railway.h"

namespace quillory {

// The blocks a route passes between its start and its destination, in order; 0 is empty.
using RouteBlocks = std::array<int, 7>;

bool isBlockFree(const Railway& railway, int block);
// False when block a holds a train and block b holds the same one.
bool trainsDiffer(const Railway& railway, int a, int b);
// Every nonzero entry is Free.
bool isRouteFree(const Railway& railway, const RouteBlocks& route);
// Reserves the route from `from` to `to` and times the train along it.
void reserveRoute(Railway& railway, int from, int to, const RouteBlocks& route);
void copyBlockState(Railway& railway, int source, int target);

// West (1) when the start block's number is not below the destination's.
int moveDirection(int from, int to);
int startUpTime(const Train& train);

}  // namespace quillory
