/*
 * Finds the way for a move in tables that cover the line stretch by stretch, and reserves it. The
 * start block selects a place, the destination a row of that place, and the row's pairings and
 * class rule must hold before its alternatives are tried in order. The first alternative whose
 * blocks are free and whose checks hold is reserved; if none fits, the row itself says which
 * refusal is given.
 */
#include "movement/route_rules.h"

#include <algorithm>
#include <span>

#include "model/points.h"
#include "movement/route_table.h"
#include "movement/routes_allard_walong.h"
#include "movement/routes_bakersfield_edison.h"
#include "movement/routes_beyond_mojave.h"
#include "movement/routes_cameron_mojave.h"
#include "movement/routes_marcel_monolith.h"
#include "movement/routes_sandcut_caliente.h"

namespace quillory {

namespace {

// Every stretch of the line, in order from Bakersfield.
constexpr std::array<std::span<const RoutePlace>, 6> routeBook = {
    std::span<const RoutePlace>(routes::bakersfieldEdison),
    std::span<const RoutePlace>(routes::sandcutCaliente),
    std::span<const RoutePlace>(routes::allardWalong),
    std::span<const RoutePlace>(routes::marcelMonolith),
    std::span<const RoutePlace>(routes::cameronMojave),
    std::span<const RoutePlace>(routes::beyondMojave),
};

// Checked while compiling, so a table that fails soundRoutes stops the build instead of misrouting
// a train.
static_assert(soundRoutes(routes::bakersfieldEdison));
static_assert(soundRoutes(routes::sandcutCaliente));
static_assert(soundRoutes(routes::allardWalong));
static_assert(soundRoutes(routes::marcelMonolith));
static_assert(soundRoutes(routes::cameronMojave));
static_assert(soundRoutes(routes::beyondMojave));

template <size_t N> bool names(const std::array<int, N>& blocks, int b) {
    // 0 fills unused slots in the lists, so without the first test a block number of 0 would match
    // one.
    return b != 0 && std::find(blocks.begin(), blocks.end(), b) != blocks.end();
}

const RoutePlace* findPlace(int from) {
    for (std::span<const RoutePlace> stretch : routeBook)
        for (const RoutePlace& p : stretch)
            if (names(p.from, from)) return &p;
    return nullptr;
}

const RouteRow* findRow(const RoutePlace& place, int to) {
    for (const RouteRow& r : place.rows)
        if (names(r.to, to)) return &r;
    return nullptr;
}

bool pairingHolds(const RouteRow& row, int from, int to) {
    // An empty first pairing means that the row allows its starts and destinations in any
    // combination, so a restricted row must fill slot 0. A pairing with a start but `to` = 0
    // allows that start to reach the row's whole list.
    if (row.pairs[0].from == 0) return true;
    for (const Pairing& p : row.pairs)
        if (p.from != 0 && p.from == from && (p.to == 0 || p.to == to)) return true;
    return false;
}

bool classRuleHolds(const RouteRow& row, const Railway& railway, int from, int to) {
    const ClassRule& rule = row.classRule;
    if (rule.allowed == 0) return true;
    // A rule tied to one destination leaves the row's other destinations open to trains of any
    // class.
    if (rule.onlyTo != 0 && rule.onlyTo != to) return true;
    const int t = railway.block(from).train;
    if (t < 1 || t > trainCapacity) return false;
    return (rule.allowed & classBit(railway.train(t).trainClass)) != 0;
}

// The destination terminal of the train in a block that is not Free.
int destinationOfTrainIn(const Railway& railway, int block) {
    const int t = railway.block(block).train;
    // The result 0 still enters the comparisons in checkHolds, where it counts as below a positive
    // threshold.
    if (t < 1 || t > trainCapacity) return 0;
    return railway.train(t).destination;
}

bool applies(int only, int actual) { return only == 0 || only == actual; }

bool checkHolds(const RouteCheck& c, const Railway& railway, int from, int to) {
    // A check meant for another start or destination counts as passed. In alternativeHolds the
    // same mismatch rules the whole alternative out.
    if (!applies(c.onlyFrom, from) || !applies(c.onlyTo, to)) return true;
    switch (c.kind) {
    case CheckKind::None:
        return true;
    case CheckKind::TrainsDiffer:
        return trainsDiffer(railway, c.a, c.b);
    case CheckKind::OncomingAbove:
        // With a threshold of 10, a train bound for terminal 11 passes and one bound for terminal
        // 10 does not; OncomingBelow is just as strict.
        return isBlockFree(railway, c.a) || destinationOfTrainIn(railway, c.a) > c.threshold;
    case CheckKind::OncomingBelow:
        return isBlockFree(railway, c.a) || destinationOfTrainIn(railway, c.a) < c.threshold;
    case CheckKind::Shadow:
        // Block a must be empty because reserveAlternative overwrites it with the state of block
        // b.
        return isBlockFree(railway, c.a);
    }
    return false;
}

bool alternativeHolds(const Alternative& alt, const Railway& railway, int from, int to) {
    if (!alt.used || !applies(alt.onlyFrom, from) || !applies(alt.onlyTo, to)) return false;
    if (!isRouteFree(railway, alt.route)) return false;
    return std::all_of(alt.checks.begin(), alt.checks.end(),
                       [&](const RouteCheck& c) { return checkHolds(c, railway, from, to); });
}

void reserveAlternative(Railway& railway, const Alternative& alt, int from, int to) {
    reserveRoute(railway, from, to, alt.route);
    // The copying has to follow reserveRoute, so that the shadow block takes over the state that
    // the new reservation has given its partner.
    for (const RouteCheck& c : alt.checks)
        if (c.kind == CheckKind::Shadow) copyBlockState(railway, c.b, c.a);
}

}  // namespace

bool runRouteRules(Railway& railway, Events& events, int from, int to) {
    const RoutePlace* place = findPlace(from);
    // The one case that returns false and reports nothing, which leaves the refusal to the caller.
    if (place == nullptr) return false;
    const int train = railway.block(from).train;

    const RouteRow* row = findRow(*place, to);
    if (row == nullptr || !pairingHolds(*row, from, to)) {
        refuseMove(events, notPossibleText, train);
        return true;
    }
    if (!classRuleHolds(*row, railway, from, to)) {
        refuseMove(events, row->classRule.message, train);
        return true;
    }
    // Order is preference: a later alternative is tried only when the earlier ones fail, and
    // reserving ends the search.
    for (const Alternative& alt : row->alternatives) {
        if (alternativeHolds(alt, railway, from, to)) {
            reserveAlternative(railway, alt, from, to);
            return true;
        }
    }
    if (row->noRoute == NoRoute::NotPossible)
        refuseMove(events, notPossibleText, train);
    else
        routeNotClear(railway, events, train);
    return true;
}

}  // namespace quillory
