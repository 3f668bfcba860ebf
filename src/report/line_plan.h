#pragma once
#include <array>
#include <string>
#include <vector>

#include "history/shift_history.h"
#include "model/block.h"

namespace quillory {

// The line as the train graph draws it: bands of stations down the side, each station at
// a distance from the head of its band in minutes of an eastbound manifest train (speed
// class 3) along the main line, taken from the running times of the block table. A
// station counts with its first track; terminal yards are rows of no length.
struct PlanStation {
    std::string name;
    std::string code;  // the two letters of its tracks, or the yard's code
    int band = 0;
    double lo = 0;          // where an eastbound train enters it
    double hi = 0;          // where it leaves it
    bool row = false;       // a terminal yard: a line of its own
    bool junction = false;  // Mojave at the head of a band beyond it: drawn, holds no tracks
    double mid() const { return (lo + hi) / 2; }
};

struct PlanBand {
    std::string title;
    double length = 0;
    int junction = -1;  // the station index of Mojave at its head, or -1
};

struct BlockPlace {
    int band = -1;  // -1: not drawn (entry tracks, track on no route)
    double lo = 0;
    double hi = 0;
    int station = -1;  // index of its station, or -1 on the main line
};

struct LinePlan {
    std::vector<PlanBand> bands;
    std::vector<PlanStation> stations;
    std::array<BlockPlace, blockCapacity + 1> blocks{};
    int mojave = -1;  // the station index of Mojave on the main band
};

const LinePlan& linePlan();

// Where a train is drawn at the end of a minute.
struct GraphPoint {
    int band = -1;  // -1: off the line
    double pos = 0;
};
GraphPoint graphPoint(const LinePlan& plan, const RunMinute& m, bool eastbound, int speedClass);

// The block an entry track leads onto (0 for none): where a train held outside waits to go.
int entryTrackLeadsTo(int entryTrack);

}  // namespace quillory
