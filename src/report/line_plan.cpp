/*
 * Lays the railroad out as bands measured in eastbound manifest minutes, then places trains on
 * them. A fixed table lists the steps of each band from west to east; buildPlan walks it with a
 * running distance and records where each station and block lies. linePlan does this once and
 * shares the result. graphPoint then turns one minute of a run into a band and a distance, using
 * the block's place and the share of its running time already gone.
 */
#include "report/line_plan.h"

#include <algorithm>
#include <initializer_list>

#include "model/block_table.h"
#include "model/minute_tick.h"
#include "model/place_codes.h"

namespace quillory {

namespace {

// A yard's row stands this many manifest minutes from the row beside it, only to keep the
// two apart: the two Bakersfield yards, and Wash beside Ravenna.
constexpr double rowGap = 4;

// Station, Line, Junction and Gap move the running distance on; Point and Row leave it where it
// is, so whatever follows them starts at the same place.
enum class StepKind {
    Station,   // tracks sharing one stretch as long as the first track takes a manifest
    Line,      // main line: the first block sets the length, the others run beside it
    Point,     // main line of no running time, or on no route: drawn where it is
    Row,       // a terminal yard: a row of no length
    Gap,       // rowGap between two rows
    Junction,  // Mojave at the head of a band beyond it
};

// The order of the blocks matters: the first one alone sets the length of a Station, Line or
// Junction. The list only refers to its array, which here lives as long as the namespace-scope
// table; a Step made inside a function must not be kept beyond it.
struct Step {
    StepKind kind;
    const char* name;
    const char* code;
    std::initializer_list<int> blocks;
};

struct BandSteps {
    const char* title;
    std::initializer_list<Step> steps;
};

using K = StepKind;

// clang-format off
// The way an eastbound train takes along each band. Main-line blocks that a westbound
// train takes beside the eastbound one share its stretch.
const BandSteps bandSteps[] = {
    {"Bakersfield \u2013 Kern Jct \u2013 Mojave", {
        {K::Row, "Bakersfield SP", "BSP", {blk::BSP_ARR, blk::BSP_DEP}},
        {K::Gap, nullptr, nullptr, {}},
        {K::Row, "Bakersfield SF", "BSF", {blk::BSF_ARR, blk::BSF_DEP}},
        {K::Line, nullptr, nullptr, {blk::BSF_ARR}},  // the yard track's own running time
        {K::Point, nullptr, nullptr, {5, 6, 7, 8}},
        {K::Station, "Kern Jct", "KJ", {blk::KJ1, blk::KJ2}},
        {K::Line, nullptr, nullptr, {12, 11}},
        {K::Station, "Magunden", "MA", {blk::MA1, blk::MA2}},
        {K::Line, nullptr, nullptr, {16, 15}},
        {K::Station, "Edison", "ED", {blk::ED1, blk::ED2}},
        {K::Line, nullptr, nullptr, {24, 23, 19, 20, 21, 22}},
        {K::Station, "Sandcut", "SC", {blk::SC1, blk::SC2}},
        {K::Line, nullptr, nullptr, {28, 27, 30}},
        {K::Station, "Bena", "BE", {blk::BE1, blk::BE2, blk::BHS}},
        {K::Line, nullptr, nullptr, {33, 34}},
        {K::Station, "Ilmon", "IL", {blk::IL1, blk::IL2}},
        {K::Line, nullptr, nullptr, {37, 38, 39}},
        {K::Station, "Caliente", "CA", {blk::CA1, blk::CA2}},
        {K::Line, nullptr, nullptr, {43, 42, 44}},
        {K::Station, "Allard", "AL", {blk::AL1, blk::AL2}},
        {K::Point, nullptr, nullptr, {47, 48}},
        {K::Station, "Bealville", "BV", {blk::BV1, blk::BV2}},
        {K::Line, nullptr, nullptr, {51, 52}},
        {K::Station, "Cliff", "CL", {blk::CL1, blk::CL2}},
        {K::Line, nullptr, nullptr, {55, 56}},
        {K::Station, "Rowen", "RO", {blk::RO1, blk::RO2}},
        {K::Line, nullptr, nullptr, {59, 60}},
        {K::Station, "Woodford", "WF", {blk::WF1, blk::WF2, blk::WFH}},
        {K::Line, nullptr, nullptr, {65, 64}},
        {K::Line, nullptr, nullptr, {66}},
        {K::Station, "Walong", "WA", {blk::WA1, blk::WA2}},
        {K::Line, nullptr, nullptr, {69}},
        {K::Station, "Marcel", "MC", {blk::MCW, blk::MCE, blk::MC1}},
        {K::Line, nullptr, nullptr, {73, 74}},
        {K::Station, "Cable", "CB", {blk::CB1, blk::CB2}},
        {K::Line, nullptr, nullptr, {78, 77}},
        {K::Station, "Tehachapi", "TE", {blk::TE1, blk::TE2, blk::TEH}},
        {K::Line, nullptr, nullptr, {84, 82, 83}},
        {K::Station, "Summit", "SU", {blk::SU1, blk::SU2, blk::SU3}},
        {K::Line, nullptr, nullptr, {90, 88, 89}},
        {K::Station, "Monolith", "MO", {blk::MO1, blk::MO2}},
        {K::Line, nullptr, nullptr, {94, 93, 95, 96, 97, 98, 99, 100}},
        {K::Line, nullptr, nullptr, {102, 101}},
        {K::Station, "Cameron", "CM", {blk::CM1, blk::CM2}},
        {K::Line, nullptr, nullptr, {106, 105}},
        {K::Station, "Warren", "WR", {blk::WR1, blk::WR2}},
        {K::Line, nullptr, nullptr, {110, 109}},
        {K::Station, "Mojave", "MJ", {blk::MJ1, blk::MJ2, blk::MJ3, blk::MJ4}},
        {K::Point, nullptr, nullptr, {116}},
    }},
    {"Mojave \u2013 Sanborn (towards Barstow)", {
        {K::Junction, "Mojave", "MJ", {blk::MJ1}},
        {K::Line, nullptr, nullptr, {115}},
        {K::Row, "Sanborn", "SN", {blk::SN_ARR, blk::SN_DEP}},
    }},
    {"Mojave \u2013 Ravenna (towards Los Angeles)", {
        {K::Junction, "Mojave", "MJ", {blk::MJ1}},
        {K::Point, nullptr, nullptr, {122}},
        {K::Line, nullptr, nullptr, {121, 119, 120}},
        {K::Station, "Ansel", "AN", {blk::AN1, blk::AN2}},
        {K::Line, nullptr, nullptr, {125, 126}},
        {K::Station, "Oban", "OB", {blk::OB1, blk::OB2}},
        {K::Line, nullptr, nullptr, {129, 130}},
        {K::Station, "Denis", "DE", {blk::DE1, blk::DE2}},
        {K::Line, nullptr, nullptr, {133, 134, 135, 136, blk::PD1, blk::PD2}},
        {K::Line, nullptr, nullptr, {141, 139, 140, 142}},
        {K::Station, "Vincent", "VI", {blk::VI1, blk::VI2}},
        {K::Line, nullptr, nullptr, {145, 146}},
        {K::Row, "Wash", "WS", {blk::WS_ARR, blk::WS_DEP}},
        {K::Gap, nullptr, nullptr, {}},
        {K::Row, "Ravenna", "RV", {blk::RV_ARR, blk::RV_DEP}},
    }},
    {"Mojave \u2013 Chaffee (Lone Pine branch)", {
        {K::Junction, "Mojave", "MJ", {blk::MJ1}},
        {K::Point, nullptr, nullptr, {166}},
        {K::Line, nullptr, nullptr, {165}},
        {K::Row, "Chaffee", "CH", {blk::CH_ARR, blk::CH_DEP}},
    }},
};
// clang-format on

double manifestEast(int block) {
    // Block numbers start at 1 and table rows at 0, hence the shift below. Numbers outside the
    // table, including the 0 that stands for a step without blocks, take no distance.
    if (block < 1 || block > definedBlockCount) return 0;
    return blockTable[static_cast<size_t>(block - 1)].east[2];
}

// Blocks are written step by step, so a block named twice keeps the later place. BSF_ARR shows
// this: its Row puts it at 4, after the gap, then the Line that follows gives it the stretch
// starting at 4 and station -1. Blocks that no step names keep band -1 and are not drawn.
LinePlan buildPlan() {
    LinePlan plan;
    for (const BandSteps& band : bandSteps) {
        // The band is pushed only after its steps are done, so the current size is already its
        // index.
        const int bandIndex = static_cast<int>(plan.bands.size());
        PlanBand b;
        b.title = band.title;
        double at = 0;
        for (const Step& step : band.steps) {
            const int first = step.blocks.size() > 0 ? *step.blocks.begin() : 0;
            switch (step.kind) {
            case K::Station:
            case K::Junction: {
                // With a first block of 6 minutes and a running distance of 10, the station
                // reaches from 10 to 16.
                PlanStation s{step.name,
                              step.code,
                              bandIndex,
                              at,
                              at + manifestEast(first),
                              false,
                              step.kind == K::Junction};
                const int index = static_cast<int>(plan.stations.size());
                // A junction must not claim its blocks: MJ1 would otherwise move from the main
                // band to the last branch built. It still takes up MJ1's length, so the branch
                // begins beyond it.
                if (s.junction)
                    b.junction = index;
                else
                    for (int block : step.blocks)
                        plan.blocks[static_cast<size_t>(block)] = {bandIndex, s.lo, s.hi, index};
                // The junctions carry the code MJ as well, so the code alone would not single out
                // the station on the main band.
                if (!s.junction && s.code == std::string("MJ")) plan.mojave = index;
                at = s.hi;
                plan.stations.push_back(s);
                break;
            }
            case K::Row: {
                const int index = static_cast<int>(plan.stations.size());
                // Equal ends mark a place of no length, which graphPoint draws at that one
                // distance whatever the train is doing.
                plan.stations.push_back({step.name, step.code, bandIndex, at, at, true, false});
                for (int block : step.blocks)
                    plan.blocks[static_cast<size_t>(block)] = {bandIndex, at, at, index};
                break;
            }
            case K::Line: {
                // Blocks beside the first are stretched or squeezed to its length, whatever their
                // own running times, so parallel tracks begin and end level.
                const double end = at + manifestEast(first);
                for (int block : step.blocks)
                    plan.blocks[static_cast<size_t>(block)] = {bandIndex, at, end, -1};
                at = end;
                break;
            }
            case K::Point:
                for (int block : step.blocks)
                    plan.blocks[static_cast<size_t>(block)] = {bandIndex, at, at, -1};
                break;
            case K::Gap:
                at += rowGap;
                break;
            }
        }
        // Everything in the band lies between 0 and this length, from which layoutFor works out
        // the band's height.
        b.length = at;
        plan.bands.push_back(b);
    }
    return plan;
}

int runningTime(int block, bool eastbound, int speedClass) {
    // The result is never below 1, here or at the end, because graphPoint divides by it. A speed
    // class outside 1 to 3 counts as 3.
    if (block < 1 || block > definedBlockCount) return 1;
    const int cls = speedClass >= 1 && speedClass <= 3 ? speedClass : 3;
    const BlockDefinition& d = blockTable[static_cast<size_t>(block - 1)];
    const int r =
        eastbound ? d.east[static_cast<size_t>(cls - 1)] : d.west[static_cast<size_t>(cls - 1)];
    return std::max(r, 1);
}

}  // namespace

const LinePlan& linePlan() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const LinePlan plan = buildPlan();
    return plan;
}

GraphPoint graphPoint(const LinePlan& plan, const RunMinute& m, bool eastbound, int speedClass) {
    // An empty point has band -1, which callers take as off the line. The limit is blockCapacity
    // because plan.blocks has one slot more than that and is indexed by the block number itself,
    // with slot 0 unused.
    if (m.block < 1 || m.block > blockCapacity) return {};
    if (m.state == RunState::Outside || m.state == RunState::HeldOutside) return {};
    const BlockPlace& place = plan.blocks[static_cast<size_t>(m.block)];
    if (place.band < 0) return {};
    // This has to come before the test for standing trains only in meaning, not in result: with
    // equal ends the middle is the same distance.
    if (place.hi <= place.lo) return {place.band, place.lo};
    if (m.state != RunState::Running) return {place.band, (place.lo + place.hi) / 2};
    // Running through the block: as far along it as the minutes gone of its running time.
    const double r = runningTime(m.block, eastbound, speedClass);
    // The timer holds the minutes still to go. With 3 left of 10, done is 0.7; on a stretch from
    // 20 to 30 an eastbound train is then at 27 and a westbound one, which enters at hi, at 23. A
    // timer above the running time, say 12 of 10, would give -0.2 and is held at the entering end.
    const double done = std::clamp(1.0 - m.timer / r, 0.0, 1.0);
    const double along = done * (place.hi - place.lo);
    return {place.band, eastbound ? place.lo + along : place.hi - along};
}

int entryTrackLeadsTo(int entryTrack) { return entryFirstBlock(entryTrack); }

}  // namespace quillory
