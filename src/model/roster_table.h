#pragma once
#include <array>
#include <cstdint>

#include "model/train.h"

namespace quillory {
// clang-format off

// One row of the roster: the arguments of one train definition. The train number is the
// row's position, from 1. The group is the entry point where the train reaches the
// territory; hour and minute give its scheduled time there (a negative hour is the evening
// before). A probability of 99 always runs, p from 0 to 98 runs in p + 1 cases of 100.
struct TrainDefinition {
    int16_t group;
    int16_t hour;
    int16_t minute;
    const char* symbol;
    int16_t origin;       // terminal number
    int16_t destination;  // terminal number
    TrainClass trainClass;
    int16_t probability;
    int16_t lateRange;
    int16_t allowance;
    int16_t workStop1, workDwell1, workStop2, workDwell2;
    int16_t helpersFrom, helpersOffAt;
};

namespace roster {

constexpr TrainClass P = TrainClass::Passenger;
constexpr TrainClass Pr = TrainClass::Priority;
constexpr TrainClass M = TrainClass::Manifest;
constexpr TrainClass C = TrainClass::Coal;
constexpr TrainClass W = TrainClass::WorkTrain;
constexpr TrainClass LH = TrainClass::LightHelpers;

// A spare entry in the given group: it never runs.
constexpr TrainDefinition spare(int16_t group) {
    return {group, 0, 0, "spare", 1, 1, M, 99, 120, 90, 0, 0, 0, 0, 0, 0};
}
// A light-helpers entry, formed when helpers are cut off at Summit (terminal 27) and sent
// home to Bakersfield SP (terminal 7) or SF (terminal 12).
constexpr TrainDefinition lightHelpers(const char* symbol, int16_t home) {
    return {7, 0, 0, symbol, 27, home, LH, 0, 0, 90, 0, 0, 0, 0, 0, 0};
}
constexpr TrainDefinition spHelpers = lightHelpers("HSPHe", 7);
constexpr TrainDefinition sfHelpers = lightHelpers("HSFHe", 12);

}  // namespace roster

inline constexpr int definedTrainCount = 74;

// The roster in definition order (train number in the comment). Columns: group, hour,
// minute, symbol, origin, destination, class, probability, lateness range, allowance,
// work stop 1 (dwell), work stop 2 (dwell), helpers on / off.
inline constexpr std::array<TrainDefinition, definedTrainCount> rosterTable{{
    // Entry point 1: SP trains from the north and west.
    {/*  1 */ 1, -5,  5, "1-808",  1, 40, roster::M,  99, 210, 90,   0, 0,  0, 0,  1, 85},
    {/*  2 */ 1, -3, 10, "2-808",  2, 38, roster::M,  90, 240, 90,   0, 0,  0, 0,  1, 85},
    {/*  3 */ 1, -2, 40, "3-808",  1, 39, roster::M,  50, 360, 90,   0, 0,  0, 0,  1, 85},
    {/*  4 */ 1,  0, 25, "Xnnnn",  1, 40, roster::Pr, 99,  60, 60,   0, 0,  0, 0,  0,  0},
    {/*  5 */ 1,  0, 57, "1-802",  3, 25, roster::M,  99, 240, 90,   0, 0,  0, 0,  1, 85},
    {/*  6 */ 1,  2,  5, "2-802",  6, 38, roster::M,  60, 240, 90,   0, 0,  0, 0,  1, 85},
    {/*  7 */ 1,  5, 20, "58   ",  1, 40, roster::P,  99,  20, 30,   0, 0,  0, 0,  0,  0},
    {/*  8 */ 1,  6, 32, "1-804",  1, 40, roster::M,  99, 120, 90,   0, 0,  0, 0,  1, 85},
    {/*  9 */ 1,  6, 56, "2-804",  4, 39, roster::M,  80, 360, 90,   0, 0,  0, 0,  1, 85},
    {/* 10 */ 1,  8, 40, "3-804",  6, 40, roster::M,  50, 240, 90,   0, 0,  0, 0,  1, 85},
    {/* 11 */ 1, 10, 35, "1-806",  7, 38, roster::M,  99, 240, 90,   0, 0,  0, 0,  1, 85},
    {/* 12 */ 1, 11, 32, "2-806",  1, 40, roster::M,  60, 240, 90,   0, 0,  0, 0,  1, 85},
    /* 13 */ roster::spare(1),
    /* 14 */ roster::spare(1),
    // Entry point 2: SF trains from the west.
    {/* 15 */ 2, -2, 23, "Xnnnn", 11, 31, roster::M,  99, 120, 90,   0, 0,  0, 0,  3, 85},
    {/* 16 */ 2, -1,  2, "Xnnnn", 12, 30, roster::M,  80, 180, 90,   0, 0,  0, 0,  3, 85},
    {/* 17 */ 2,  1, 46, "8    ", 13, 29, roster::P,  99,  20, 30,   0, 0,  0, 0,  0,  0},
    {/* 18 */ 2,  4, 10, "Xnnnn", 11, 32, roster::M,  99, 240, 90,   0, 0,  0, 0,  3, 85},
    {/* 19 */ 2,  7, 40, "Xnnnn", 12, 30, roster::M,  99, 240, 90,   0, 0,  0, 0,  3, 85},
    {/* 20 */ 2, 10, 20, "Xnnnn", 11, 33, roster::M,  99, 180, 90,   0, 0,  0, 0,  3, 85},
    /* 21 */ roster::spare(2),
    // Entry points 3, 4 and 5: spares only.
    /* 22 */ roster::spare(3),
    /* 23 */ roster::spare(3),
    /* 24 */ roster::spare(4),
    /* 25 */ roster::spare(4),
    /* 26 */ roster::spare(5),
    /* 27 */ roster::spare(5),
    // Entry point 6: the work trains, which start on Woodford's work siding.
    {/* 28 */ 6,  7,  0, "Wnnnn", 21,  7, roster::W,  50,  80, 240, 57, 40, 53, 40, 0, 0},
    {/* 29 */ 6,  8,  0, "Wnnnn", 21, 25, roster::W,  80,  90, 240, 70, 40,  0,  0, 0, 0},
    /* 30 */ roster::spare(6),
    // Entry point 7: the light-helpers entries.
    /* 31 */ roster::spHelpers,
    /* 32 */ roster::spHelpers,
    /* 33 */ roster::spHelpers,
    /* 34 */ roster::spHelpers,
    /* 35 */ roster::spHelpers,
    /* 36 */ roster::spHelpers,
    /* 37 */ roster::sfHelpers,
    /* 38 */ roster::sfHelpers,
    /* 39 */ roster::sfHelpers,
    /* 40 */ roster::sfHelpers,
    /* 41 */ roster::sfHelpers,
    /* 42 */ roster::spare(7),
    /* 43 */ roster::spare(7),
    // Entry point 8: Mojave, where no train is ever called.
    {/* 44 */ 8,  7, 30, "Xnnnn", 25, 43, roster::M,  99,  30, 90,   0, 0,  0, 0,  0,  0},
    /* 45 */ roster::spare(8),
    /* 46 */ roster::spare(8),
    // Entry point 9: SF trains from the east.
    {/* 47 */ 9, -3, 10, "Xnnnn", 31, 11, roster::M,  99, 360, 90,   0, 0,  0, 0,  0,  0},
    {/* 48 */ 9,  3, 11, "Xnnnn", 30, 11, roster::M,  99, 180, 90,   0, 0,  0, 0,  0,  0},
    {/* 49 */ 9,  6, 21, "1    ", 29, 13, roster::P,  99,  20, 30,   0, 0,  0, 0,  0,  0},
    {/* 50 */ 9,  6, 44, "Xnnnn", 33, 11, roster::M,  99, 180, 90,   0, 0,  0, 0,  0,  0},
    {/* 51 */ 9,  8, 50, "Xnnnn", 31, 11, roster::Pr, 99,  90, 60,   0, 0,  0, 0,  0,  0},
    {/* 52 */ 9, 10, 13, "Xnnnn", 30, 12, roster::M,  99, 120, 90,   0, 0,  0, 0,  0,  0},
    /* 53 */ roster::spare(9),
    /* 54 */ roster::spare(9),
    /* 55 */ roster::spare(9),
    /* 56 */ roster::spare(9),
    // Entry point 10: spares only.
    /* 57 */ roster::spare(10),
    /* 58 */ roster::spare(10),
    // Entry point 11: SP trains from the south.
    {/* 59 */ 11, -4, 26, "1-807", 40,  1, roster::M,  99, 120, 90,   0, 0,  0, 0,  0,  0},
    {/* 60 */ 11, -3, 10, "2-807", 39,  7, roster::M,  60, 120, 90,   0, 0,  0, 0,  0,  0},
    {/* 61 */ 11, -2, 20, "1-57 ", 40,  1, roster::P,  99,  20, 30,   0, 0,  0, 0,  0,  0},
    {/* 62 */ 11,  0, 30, "2-57 ", 40,  1, roster::Pr, 99,  60, 60,   0, 0,  0, 0,  0,  0},
    {/* 63 */ 11,  2,  9, "1-375", 40,  1, roster::Pr, 99, 120, 60,   0, 0,  0, 0,  0,  0},
    {/* 64 */ 11,  5,  6, "2-375", 40,  1, roster::Pr, 60, 120, 60,   0, 0,  0, 0,  0,  0},
    {/* 65 */ 11,  6, 30, "1-801", 38,  2, roster::M,  99, 360, 90,   0, 0,  0, 0,  0,  0},
    {/* 66 */ 11,  8, 20, "51   ", 40,  3, roster::P,  99,  20, 30,   0, 0,  0, 0,  0,  0},
    {/* 67 */ 11,  8, 30, "2-801", 39,  4, roster::M,  60,  60, 90,   0, 0,  0, 0,  0,  0},
    {/* 68 */ 11,  8, 50, "1-803", 40,  6, roster::M,  99, 180, 90,   0, 0,  0, 0,  0,  0},
    {/* 69 */ 11, 10, 50, "2-803", 38,  2, roster::M,  60, 180, 90,   0, 0,  0, 0,  0,  0},
    /* 70 */ roster::spare(11),
    /* 71 */ roster::spare(11),
    // Entry point 12: the coal train from Trona.
    {/* 72 */ 12, 10, 40, "Xnnnn", 43,  7, roster::C,  60,  90, 90, 111, 80,  0, 0,  0,  0},
    /* 73 */ roster::spare(12),
    /* 74 */ roster::spare(12),
}};

// Pairs of trains on the same route whose order is kept: the later train of a pair is
// expected at least 20 minutes after the earlier one. Each pair is applied as soon as its
// later train is defined, so a delay passes down a chain of pairs.
struct HeadwayPair {
    int16_t earlier;
    int16_t later;
};

inline constexpr int headwayMinutes = 20;

inline constexpr std::array<HeadwayPair, 13> headwayPairs{{
    {1, 2}, {2, 3}, {5, 6}, {6, 8}, {8, 9}, {9, 10}, {10, 11}, {11, 12},
    {59, 60}, {64, 65}, {65, 67}, {67, 68}, {68, 69},
}};

// The light-helpers entries of each railway, which helpers cut off at Summit run as.
inline constexpr int firstSpLightHelpers = 31;
inline constexpr int lastSpLightHelpers = 36;
inline constexpr int firstSfLightHelpers = 37;
inline constexpr int lastSfLightHelpers = 41;
static_assert(rosterTable[firstSpLightHelpers - 1].trainClass == TrainClass::LightHelpers &&
              rosterTable[lastSpLightHelpers - 1].destination == roster::spHelpers.destination &&
              rosterTable[firstSfLightHelpers - 1].destination == roster::sfHelpers.destination &&
              rosterTable[lastSfLightHelpers - 1].trainClass == TrainClass::LightHelpers);

// The two work trains: when the first runs, the second does not.
inline constexpr int firstWorkTrain = 28;
inline constexpr int secondWorkTrain = 29;

// clang-format on
}  // namespace quillory
