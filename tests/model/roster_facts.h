#pragma once
// A second transcription of the facts of the shift set-up that the tests check the game
// against: kept apart from the game's own tables on purpose.
#include <array>

#include "model/place_codes.h"

namespace quillory::testing {

// The lateness range of every train of the roster, by train number from 1.
inline constexpr int lateRanges[75] = {
    0,                                                                     // (none)
    210, 240, 360, 60,  240, 240, 20,  120, 360, 240, 240, 240, 120, 120,  // 1-14
    120, 180, 20,  240, 240, 180, 120,                                     // 15-21
    120, 120, 120, 120, 120, 120,                                          // 22-27
    80,  90,  120,                                                         // 28-30
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   120, 120,       // 31-43
    30,  120, 120,                                                         // 44-46
    360, 180, 20,  180, 90,  120, 120, 120, 120, 120,                      // 47-56
    120, 120,                                                              // 57-58
    120, 120, 20,  60,  120, 120, 360, 20,  60,  180, 180, 120, 120,       // 59-71
    90,  120, 120,                                                         // 72-74
};

inline int groupOf(int train) {
    constexpr int lastOfGroup[13] = {0, 14, 21, 23, 25, 27, 30, 43, 46, 56, 58, 71, 74};
    for (int e = 1; e <= 12; ++e)
        if (train <= lastOfGroup[e]) return e;
    return 0;
}

inline constexpr std::array<std::array<int, 2>, 13> headwayPairsToCheck{{
    {1, 2},
    {2, 3},
    {5, 6},
    {6, 8},
    {8, 9},
    {9, 10},
    {10, 11},
    {11, 12},
    {59, 60},
    {64, 65},
    {65, 67},
    {67, 68},
    {68, 69},
}};

// Where a train that entered k quarter-hours before 0000 stands (0: nowhere).
inline int preShiftBlockFor(int entryPoint, int k) {
    using namespace blk;
    constexpr int east[14] = {0, ED2, BE2, CA2, BV2, RO2, WA2, CB2, TE2, MO2, WR2, MJ2, OB2, DE2};
    constexpr int fromBarstow[11] = {SN_ARR, WR1, MO1, TE1, MC1, WF1, CL1, AL1, IL1, SC1, MA1};
    constexpr int fromLosAngeles[13] = {VI1, DE1, AN1, MJ1, CM1, SU1, CB1,
                                        WA1, RO1, BV1, CA1, BE1, ED1};
    if (k < 0) return 0;
    switch (entryPoint) {
    case 1:
        return k == 0 ? BSP_ARR : k < 14 ? east[k] : 0;
    case 2:
        return k == 0 ? BSF_ARR : k < 14 ? east[k] : 0;
    case 9:
        return k < 11 ? fromBarstow[k] : 0;
    case 11:
        return k < 13 ? fromLosAngeles[k] : 0;
    default:
        return 0;
    }
}

// The locomotive numbers of the day: prefix and the range of the two digits.
struct LocoRule {
    const char* prefix;
    int lowest, highest;
};
inline constexpr LocoRule locoRules[36] = {
    {"", 0, 0},     {"53", 39, 98}, {"54", 0, 92}, {"70", 0, 19},  {"54", 0, 92},
    {"70", 0, 19},                                                                 // 1-5
    {"53", 39, 98}, {"54", 0, 92},  {"70", 0, 19}, {"54", 0, 92},  {"70", 0, 19},  // 6-10
    {"26", 50, 98}, {" 9", 0, 78},  {"27", 0, 38}, {"26", 50, 98}, {" 9", 0, 78},  // 11-15
    {"26", 50, 98}, {" 9", 0, 78},  {"27", 0, 38}, {"26", 50, 98}, {" 9", 0, 78},  // 16-20
    {"48", 16, 43}, {"12", 0, 83},  {" 9", 0, 78}, {" 8", 0, 48},  {"13", 0, 48},  // 21-25
    {" 9", 0, 78},  {"70", 0, 19},  {"70", 0, 19}, {"53", 39, 98}, {"12", 0, 83},  // 26-30
    {" 9", 0, 78},  {" 8", 0, 48},  {"13", 0, 48}, {" 9", 0, 78},  {"54", 0, 92},  // 31-35
};

// Extras and work trains, with the letter and the locomotive number of their symbols.
struct EngineOf {
    int train;
    char letter;
    int loco;
};
inline constexpr EngineOf enginesOf[15] = {
    {4, 'X', 21},  {15, 'X', 22}, {16, 'X', 23}, {18, 'X', 24}, {19, 'X', 25},
    {20, 'X', 26}, {44, 'X', 29}, {47, 'X', 30}, {48, 'X', 31}, {50, 'X', 32},
    {51, 'X', 33}, {52, 'X', 34}, {72, 'X', 35}, {28, 'W', 27}, {29, 'W', 28},
};

}  // namespace quillory::testing
