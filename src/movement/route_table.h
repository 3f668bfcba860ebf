#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "model/place_codes.h"
#include "model/train.h"
#include "movement/move_texts.h"
#include "movement/reservation.h"

namespace quillory {

// The route rules of the line, as data. For each place from which a train can be moved
// there is one RoutePlace: its start tracks and one row per destination (or group of
// destinations). A row may first restrict who may go there at all (a pairing of tracks,
// a class of train); then it lists its alternative routes in the order they are tried.
// An alternative is a list of intermediate blocks, in the order the train passes them,
// and a few further conditions. The interpreter is runRouteRules (route_rules.h).
//
// Tables are written with the builders at the end of this file, so that a row reads
// like the dispatcher's own route book:
//     row({SC1, SC2}, {via({16, ED2, 24}, differ(23, SC2).toOnly(SC1), ...)})

inline constexpr std::string_view sidingText = "That siding is for work trains and helpers only";
inline constexpr std::string_view switchTracksText =
    "Only helpers and work trains may switch tracks";
inline constexpr std::string_view reverseText =
    "That reverse movement is permitted for helpers only";

// The classes of train a class rule lets through, one bit per TrainClass.
using ClassMask = uint8_t;
constexpr ClassMask classBit(TrainClass c) {
    return static_cast<ClassMask>(1u << static_cast<unsigned>(c));
}
inline constexpr ClassMask workTrainsAndHelpers =
    classBit(TrainClass::WorkTrain) | classBit(TrainClass::LightHelpers);
inline constexpr ClassMask lightHelpersOnly = classBit(TrainClass::LightHelpers);

// Capacities: as large as the busiest place of the line needs.
inline constexpr int maxStarts = 3;
inline constexpr int maxDestinations = 3;
inline constexpr int maxPairs = 3;
inline constexpr int maxChecks = 3;
inline constexpr int maxAlternatives = 3;
inline constexpr int maxRows = 8;

enum class CheckKind : uint8_t {
    None,
    TrainsDiffer,   // blocks a and b must not hold the same train
    OncomingAbove,  // track a Free, or its train bound for a terminal above the threshold
    OncomingBelow,  // track a Free, or its train bound for a terminal below the threshold
    Shadow,         // block a Free as well; after the reservation it copies block b
};

// A further condition of an alternative. onlyFrom / onlyTo limit it to one start or one
// destination of the row (0: always).
struct RouteCheck {
    CheckKind kind = CheckKind::None;
    int a = 0;
    int b = 0;
    int threshold = 0;
    int onlyFrom = 0;
    int onlyTo = 0;

    consteval RouteCheck fromOnly(int start) const {
        RouteCheck c = *this;
        c.onlyFrom = start;
        return c;
    }
    consteval RouteCheck toOnly(int destination) const {
        RouteCheck c = *this;
        c.onlyTo = destination;
        return c;
    }
};

// One way of getting there. onlyFrom / onlyTo: the alternative is tried only from that
// start or to that destination (0: always).
struct Alternative {
    bool used = false;  // false: an empty slot of the row
    int onlyFrom = 0;
    int onlyTo = 0;
    RouteBlocks route{};
    std::array<RouteCheck, maxChecks> checks{};
};

// A start track and a destination that may be paired; destination 0 stands for every
// destination of the row.
struct Pairing {
    int from = 0;
    int to = 0;
};

// Only the classes of `allowed` may go; onlyTo limits the rule to one destination of the row.
struct ClassRule {
    ClassMask allowed = 0;  // 0: no rule
    int onlyTo = 0;
    std::string_view message;
};

// The refusal when no alternative holds.
enum class NoRoute : uint8_t { NotClear, NotPossible };

struct RouteRow {
    std::array<int, maxDestinations> to{};
    std::array<Pairing, maxPairs> pairs{};  // none: every start of the place may go
    ClassRule classRule{};
    std::array<Alternative, maxAlternatives> alternatives{};
    NoRoute noRoute = NoRoute::NotClear;

    // Only these start/destination pairs; any other is "That isn't possible".
    consteval RouteRow pairing(std::initializer_list<Pairing> allowed) const {
        RouteRow r = *this;
        int i = 0;
        for (const Pairing& p : allowed)
            r.pairs.at(static_cast<size_t>(i++)) = p;
        return r;
    }
    // Only from this start track; from any other "That isn't possible".
    consteval RouteRow fromOnly(int start) const { return pairing({{start, 0}}); }
    // The sidings WFH, TEH and SU3 take only work trains and light helpers.
    consteval RouteRow siding(int sidingBlock) const {
        RouteRow r = *this;
        r.classRule = {workTrainsAndHelpers, sidingBlock, sidingText};
        return r;
    }
    consteval RouteRow onlyClasses(ClassMask allowed, std::string_view message) const {
        RouteRow r = *this;
        r.classRule = {allowed, 0, message};
        return r;
    }
    // No route at all counts as a wrong request, not as a blocked route: no point lost.
    consteval RouteRow noRouteIsNotPossible() const {
        RouteRow r = *this;
        r.noRoute = NoRoute::NotPossible;
        return r;
    }
};

struct RoutePlace {
    std::array<int, maxStarts> from{};
    std::array<RouteRow, maxRows> rows{};
};

// Builders. Each fails to compile when a list outgrows its capacity.

consteval RouteCheck differ(int a, int b) { return {CheckKind::TrainsDiffer, a, b, 0, 0, 0}; }
// Track `track` is Free or holds a train bound for a terminal above `threshold`.
consteval RouteCheck oncomingAbove(int track, int threshold) {
    return {CheckKind::OncomingAbove, track, 0, threshold, 0, 0};
}
// Track `track` is Free or holds a train bound for a terminal below `threshold`.
consteval RouteCheck oncomingBelow(int track, int threshold) {
    return {CheckKind::OncomingBelow, track, 0, threshold, 0, 0};
}
// "82 copies 77": block 82 must be Free too, and takes block 77's reservation.
consteval RouteCheck shadow(int extra, int copies) {
    return {CheckKind::Shadow, extra, copies, 0, 0, 0};
}

consteval Alternative viaFromTo(int start, int destination, std::initializer_list<int> blocks,
                                std::initializer_list<RouteCheck> checks = {}) {
    Alternative alt;
    alt.used = true;
    alt.onlyFrom = start;
    alt.onlyTo = destination;
    int i = 0;
    for (int b : blocks)
        alt.route.at(static_cast<size_t>(i++)) = b;
    i = 0;
    for (const RouteCheck& c : checks)
        alt.checks.at(static_cast<size_t>(i++)) = c;
    return alt;
}
consteval Alternative via(std::initializer_list<int> blocks,
                          std::initializer_list<RouteCheck> checks = {}) {
    return viaFromTo(0, 0, blocks, checks);
}
// The alternative is tried only from the start track given.
consteval Alternative viaFrom(int start, std::initializer_list<int> blocks,
                              std::initializer_list<RouteCheck> checks = {}) {
    return viaFromTo(start, 0, blocks, checks);
}
// The alternative is tried only to the destination given.
consteval Alternative viaTo(int destination, std::initializer_list<int> blocks,
                            std::initializer_list<RouteCheck> checks = {}) {
    return viaFromTo(0, destination, blocks, checks);
}

consteval RouteRow row(std::initializer_list<int> to, std::initializer_list<Alternative> alts) {
    RouteRow r;
    int i = 0;
    for (int b : to)
        r.to.at(static_cast<size_t>(i++)) = b;
    i = 0;
    for (const Alternative& a : alts)
        r.alternatives.at(static_cast<size_t>(i++)) = a;
    return r;
}

consteval RoutePlace place(std::initializer_list<int> from, std::initializer_list<RouteRow> rows) {
    RoutePlace p;
    int i = 0;
    for (int b : from)
        p.from.at(static_cast<size_t>(i++)) = b;
    i = 0;
    for (const RouteRow& r : rows)
        p.rows.at(static_cast<size_t>(i++)) = r;
    return p;
}

// A table is sound when every block it names is a block of the line, every "only from" or
// "only to" names a start or destination of its own place and row, no destination has two
// rows, and no route passes through its own start or destination.
template <size_t N> consteval bool soundRoutes(const std::array<RoutePlace, N>& places) {
    auto isBlock = [](int b) { return b >= 1 && b <= blockCapacity; };
    auto among = [](const auto& list, int b) {
        for (int x : list)
            if (x == b) return true;
        return false;
    };
    auto optionalAmong = [&](const auto& list, int b) { return b == 0 || among(list, b); };
    for (const RoutePlace& p : places) {
        if (!isBlock(p.from[0])) return false;
        for (int f : p.from)
            if (f != 0 && !isBlock(f)) return false;
        for (size_t r = 0; r < p.rows.size(); ++r) {
            const RouteRow& row = p.rows[r];
            for (int t : row.to) {
                if (t == 0) continue;
                if (!isBlock(t) || among(p.from, t)) return false;
                for (size_t other = r + 1; other < p.rows.size(); ++other)
                    if (among(p.rows[other].to, t)) return false;
            }
            for (const Pairing& pair : row.pairs) {
                if (pair.from == 0) continue;
                if (!among(p.from, pair.from) || !optionalAmong(row.to, pair.to)) return false;
            }
            if (!optionalAmong(row.to, row.classRule.onlyTo)) return false;
            for (const Alternative& alt : row.alternatives) {
                if (!alt.used) continue;
                if (row.to[0] == 0) return false;
                if (!optionalAmong(p.from, alt.onlyFrom) || !optionalAmong(row.to, alt.onlyTo))
                    return false;
                for (int b : alt.route)
                    if (b != 0 && (!isBlock(b) || among(p.from, b) || among(row.to, b)))
                        return false;
                for (const RouteCheck& c : alt.checks) {
                    if (c.kind == CheckKind::None) continue;
                    if (!isBlock(c.a) || (c.kind != CheckKind::OncomingAbove &&
                                          c.kind != CheckKind::OncomingBelow && !isBlock(c.b)))
                        return false;
                    if (!optionalAmong(p.from, c.onlyFrom) || !optionalAmong(row.to, c.onlyTo))
                        return false;
                    if (c.kind == CheckKind::Shadow && !among(alt.route, c.b)) return false;
                }
            }
        }
    }
    return true;
}

}  // namespace quillory
