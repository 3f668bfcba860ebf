#pragma once
#include <span>

#include "movement/route_table.h"

namespace quillory::autopilot {

// The line as the route book describes it, read once from the route tables themselves:
// where a train may be sent next from each track, and how far each track is from the end
// of a run.

// The most destinations one track has, with the end mark.
inline constexpr int maxDestinationsFrom = maxRows * maxDestinations + 1;
// The minutes of a track from which no move that is not a wrong route leads to the end.
inline constexpr int unreachable = 1 << 20;

// The blocks a train may be sent to next from block `from`, by the route book, and the
// helper tracks at Summit.
std::span<const int> destinationsFrom(int from);

// The fewest minutes, at middle speed along the first way the route book gives for each
// move, from block `block` to the end of a run that leaves by entry point `exitPoint`, on
// moves that are not wrong routes for it; `unreachable` where there is no such way.
int minutesLeft(int exitPoint, int block);

}  // namespace quillory::autopilot
