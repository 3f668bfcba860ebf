#pragma once
#include <algorithm>

#include "model/place_codes.h"
#include "model/railway.h"
#include "movement/move_rules.h"

// The judgement of the scripted dispatchers of the scenario test and the benchmarks:
// which moves a sensible dispatcher would not ask for, so that the line does not lock up.
namespace quillory::testing::dispatch {

// The stations where a work train must stop, with the tracks it stops on.
struct WorkPlace {
    int station;
    int lowest;
    int highest;
};
inline constexpr WorkPlace workPlaces[] = {
    {53, blk::CL1, blk::CL2}, {57, blk::RO1, blk::RO2}, {70, blk::MCW, blk::MC1}};

// The move would carry the train past a station where it has work to do.
inline bool jumpsWorkPlace(const Train& t, int from, int to) {
    for (const WorkPlace& w : workPlaces) {
        if (t.workStop[0] != w.station && t.workStop[1] != w.station) continue;
        if ((from > w.highest && to < w.lowest) || (from < w.lowest && to > w.highest)) return true;
    }
    return false;
}

// The main-line blocks between the two places are all clear (as far as block numbers
// tell: near Mojave they jump, and nothing is judged there).
inline bool lineLooksClear(const Railway& railway, int from, int to) {
    const int lo = std::min(from, to);
    const int hi = std::max(from, to);
    if (hi - lo > 40 || hi > blk::RV_DEP) return true;
    for (int b = lo + 1; b < hi; ++b)
        if (railway.block(b).kind == BlockKind::MainLine &&
            railway.block(b).state != BlockState::Free)
            return false;
    return true;
}

inline bool holdsTrain(const Block& b) {
    return b.train != 0 && (b.state == BlockState::Standing || b.state == BlockState::Destination);
}

// A move must not take the last free track of a station whose other tracks hold trains
// going the same way: a train from the other side could then never pass.
inline bool leavesRoomToPass(const Railway& railway, int from, int to) {
    const Block& target = railway.block(to);
    if (target.kind != BlockKind::StationTrack) return true;
    const bool east = isEastbound(railway, from);
    bool otherFree = false;
    bool otherWay = false;
    for (int b = std::max(1, to - 3); b <= std::min<int>(railway.blockCount, to + 3); ++b) {
        const Block& track = railway.block(b);
        if (b == to || track.station != target.station || track.kind != BlockKind::StationTrack)
            continue;
        if (track.state == BlockState::Free) otherFree = true;
        if (holdsTrain(track) && isEastbound(railway, b) != east) otherWay = true;
    }
    return otherFree || otherWay;
}

}  // namespace quillory::testing::dispatch
