/*
 * Works out, from the route tables of the line's six sections, where a train may be sent from each
 * track and how many minutes a run still needs from there. The tables are first flattened into a
 * list of edges, one for each pair of start and destination in a row. That one list then feeds
 * both the destination lists and the minutes left, which are counted separately for each entry
 * point a run may leave by. destinationsFrom reads the finished book.
 */
#include "autopilot/route_book.h"

#include <algorithm>
#include <array>
#include <vector>

#include "model/block_table.h"
#include "model/blocks.h"
#include "model/place_codes.h"
#include "model/terminal.h"
#include "movement/move_rules.h"
#include "movement/reservation.h"
#include "movement/routes_allard_walong.h"
#include "movement/routes_bakersfield_edison.h"
#include "movement/routes_beyond_mojave.h"
#include "movement/routes_cameron_mojave.h"
#include "movement/routes_marcel_monolith.h"
#include "movement/routes_sandcut_caliente.h"

namespace quillory::autopilot {

namespace {

// Tracks count from 1 and the table from 0, so b must not be 0; addPlaces skips the zeros that pad
// its lists.
int runMinutes(int b, int direction) {
    const BlockDefinition& d = blockTable[static_cast<size_t>(b - 1)];
    return direction == East ? d.east[1] : d.west[1];
}

struct Edge {
    int from;
    int to;
    int minutes;  // at middle speed, along the first way the route book gives
};

template <size_t N>
void addPlaces(const std::array<RoutePlace, N>& places, std::vector<Edge>& edges) {
    for (const RoutePlace& p : places) {
        for (int f : p.from) {
            if (f == 0) continue;
            for (const RouteRow& r : p.rows) {
                for (int t : r.to) {
                    if (t == 0) continue;
                    const int d = moveDirection(f, t);
                    // The time covers the destination and the tracks passed on the way, but not
                    // the starting track. A destination of 3 minutes reached over tracks of 2 and
                    // 4 gives 9.
                    int minutes = runMinutes(t, d);
                    for (const Alternative& alt : r.alternatives) {
                        if (!alt.used) continue;
                        for (int b : alt.route)
                            if (b != 0) minutes += runMinutes(b, d);
                        // Only the first alternative in use is timed; later ones do not change the
                        // minutes.
                        break;
                    }
                    // At least 1, so that every move costs time and the minutes left fall with
                    // each step along a shortest way.
                    edges.push_back({f, t, std::max(minutes, 1)});
                }
            }
        }
    }
}

std::vector<Edge> routeBookEdges() {
    std::vector<Edge> edges;
    addPlaces(routes::bakersfieldEdison, edges);
    addPlaces(routes::sandcutCaliente, edges);
    addPlaces(routes::allardWalong, edges);
    addPlaces(routes::marcelMonolith, edges);
    addPlaces(routes::cameronMojave, edges);
    addPlaces(routes::beyondMojave, edges);
    return edges;
}

// Each list ends at its first 0, so the entries must start out as zeros. The Summit pair goes into
// the lists alone and adds no edge to the count of minutes.
void addDestinations(RouteBook& book, const std::vector<Edge>& edges) {
    std::array<int, blockCapacity + 1> count{};
    auto add = [&](int f, int t) {
        auto& list = book.to[static_cast<size_t>(f)];
        auto& n = count[static_cast<size_t>(f)];
        // The same pair can come up in more than one row, and is listed once.
        for (int i = 0; i < n; ++i)
            if (list[static_cast<size_t>(i)] == t) return;
        // The last place is kept as the closing 0; destinations beyond that are dropped.
        if (n + 1 < maxDestinationsFrom) list[static_cast<size_t>(n++)] = t;
    };
    // Helpers come off onto the other Summit track.
    add(blk::SU2, blk::SU3);
    add(blk::SU3, blk::SU2);
    for (const Edge& e : edges)
        add(e.from, e.to);
}

// Where a run that leaves by entry point e ends: 0 minutes left there.
void markEnds(int e, std::array<int, blockCapacity + 1>& left) {
    switch (e) {
    case 1:
        left[blk::BSP_DEP] = 0;
        break;
    case 2:
        left[blk::BSF_DEP] = 0;
        break;
    case 8:
        // A run may end on any of these tracks; the loop needs their numbers to be consecutive.
        for (int b = blk::MJ1; b <= blk::MJ4; ++b)
            left[static_cast<size_t>(b)] = 0;
        break;
    case 9:
        left[blk::SN_DEP] = 0;
        break;
    case 11:
        left[blk::RV_DEP] = 0;
        break;
    case 12:
        left[blk::CH_DEP] = 0;
        break;
    // An entry point without a case gets no end, so every track stays unreachable for it.
    default:
        break;
    }
}

// The minutes left from every track, counted back from the ends along the moves that are
// no wrong route for the run.
void countMinutesLeft(RouteBook& book, const std::vector<Edge>& edges) {
    Railway line;
    buildBlocks(line);
    for (int e = 1; e <= entryPointCount; ++e) {
        auto& left = book.minutesLeft[static_cast<size_t>(e)];
        left.fill(unreachable);
        markEnds(e, left);
        // An edge may be listed before the one it depends on, so the passes repeat until nothing
        // changes. With A to B at 4 minutes listed before B to the end at 3, the first pass sets B
        // to 3, the second A to 7, and the third finds nothing to do.
        for (bool changed = true; changed;) {
            changed = false;
            for (const Edge& edge : edges) {
                if (isWrongRoute(line, e, edge.from, edge.to)) continue;
                const int via = left[static_cast<size_t>(edge.to)];
                // Nothing is known beyond this track yet; a later pass may still reach it.
                if (via >= unreachable) continue;
                int& here = left[static_cast<size_t>(edge.from)];
                if (via + edge.minutes < here) {
                    here = via + edge.minutes;
                    changed = true;
                }
            }
        }
    }
}

}  // namespace

RouteBook makeRouteBook() {
    RouteBook book;
    const std::vector<Edge> edges = routeBookEdges();
    addDestinations(book, edges);
    countMinutesLeft(book, edges);
    return book;
}

std::span<const int> destinationsFrom(int from) {
    if (from < 1 || from > blockCapacity) return {};
    const auto& list = routeBook().to[static_cast<size_t>(from)];
    size_t n = 0;
    while (n < list.size() && list[n] != 0)
        ++n;
    // A view into the book's own list, stopping before the first 0, not a copy.
    return {list.data(), n};
}

}  // namespace quillory::autopilot
