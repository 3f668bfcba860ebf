#pragma once
#include <array>
#include <span>

#include "model/terminal.h"
#include "movement/route_table.h"

namespace quillory::autopilot {

// The line as the route book describes it, read once from the route tables themselves:
// where a train may be sent next from each track, and how far each track is from the end
// of a run.

// The most destinations one track has, with the end mark.
inline constexpr int maxDestinationsFrom = maxRows * maxDestinations + 1;
// The minutes of a track from which no move that is not a wrong route leads to the end.
inline constexpr int unreachable = 1 << 20;

struct RouteBook {
    // The destinations from each block; 0 ends a list.
    std::array<std::array<int, maxDestinationsFrom>, blockCapacity + 1> to{};
    // Minutes to the end of the run, by the entry point the train leaves by.
    std::array<std::array<int, blockCapacity + 1>, entryPointCount + 1> minutesLeft{};
};

RouteBook makeRouteBook();

// Made once, on first use. (Here, so that the planner's many look-ups stay inline.)
inline const RouteBook& routeBook() {
    static const RouteBook book = makeRouteBook();
    return book;
}

// The blocks a train may be sent to next from block `from`, by the route book, and the
// helper tracks at Summit.
std::span<const int> destinationsFrom(int from);

// The fewest minutes, at middle speed along the first way the route book gives for each
// move, from block `block` to the end of a run that leaves by entry point `exitPoint`, on
// moves that are not wrong routes for it; `unreachable` where there is no such way.
inline int minutesLeft(int exitPoint, int block) {
    if (exitPoint < 1 || exitPoint > entryPointCount) return unreachable;
    return routeBook().minutesLeft[static_cast<size_t>(exitPoint)][static_cast<size_t>(block)];
}

}  // namespace quillory::autopilot
