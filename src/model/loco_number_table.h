#pragma once
#include <array>
#include <cstdint>

namespace quillory {
// clang-format off

// One draw of a locomotive number of the day: a 2-character prefix followed by the two
// digits of base + Random(range). The locomotive number is the row's position, from 1:
// 1 to 10 label the SP helper sets, 11 to 20 the SF helper sets, 21 to 35 the engines of
// the extras and the work trains.
struct LocoNumberDraw {
    const char* prefix;
    int16_t base;
    int16_t range;
};

inline constexpr int locoNumberDrawCount = 35;
inline constexpr int spHelperSetsFirst = 1;
inline constexpr int spHelperSetsLast = 10;
inline constexpr int sfHelperSetsFirst = 11;
inline constexpr int sfHelperSetsLast = 20;

// The draws in number order (locomotive number in the comment).
inline constexpr std::array<LocoNumberDraw, locoNumberDrawCount> locoNumberTable{{
    {/*  1 */ "53", 39, 60},
    {/*  2 */ "54",  0, 93},
    {/*  3 */ "70",  0, 20},
    {/*  4 */ "54",  0, 93},
    {/*  5 */ "70",  0, 20},
    {/*  6 */ "53", 39, 60},
    {/*  7 */ "54",  0, 93},
    {/*  8 */ "70",  0, 20},
    {/*  9 */ "54",  0, 93},
    {/* 10 */ "70",  0, 20},
    {/* 11 */ "26", 50, 49},
    {/* 12 */ " 9",  0, 79},
    {/* 13 */ "27",  0, 39},
    {/* 14 */ "26", 50, 49},
    {/* 15 */ " 9",  0, 79},
    {/* 16 */ "26", 50, 49},
    {/* 17 */ " 9",  0, 79},
    {/* 18 */ "27",  0, 39},
    {/* 19 */ "26", 50, 49},
    {/* 20 */ " 9",  0, 79},
    {/* 21 */ "48", 16, 28},
    {/* 22 */ "12",  0, 84},
    {/* 23 */ " 9",  0, 79},
    {/* 24 */ " 8",  0, 49},
    {/* 25 */ "13",  0, 49},
    {/* 26 */ " 9",  0, 79},
    {/* 27 */ "70",  0, 20},
    {/* 28 */ "70",  0, 20},
    {/* 29 */ "53", 39, 60},
    {/* 30 */ "12",  0, 84},
    {/* 31 */ " 9",  0, 79},
    {/* 32 */ " 8",  0, 49},
    {/* 33 */ "13",  0, 49},
    {/* 34 */ " 9",  0, 79},
    {/* 35 */ "54",  0, 93},
}};

// The extras and work trains whose symbols are built from a locomotive number of the day:
// the train, the letter ("X" an extra, "W" a work train) and the locomotive number.
struct EngineSymbol {
    int16_t train;
    char letter;
    int16_t locoNumber;
};

inline constexpr std::array<EngineSymbol, 15> engineSymbols{{
    {4, 'X', 21},  {15, 'X', 22}, {16, 'X', 23}, {18, 'X', 24}, {19, 'X', 25},
    {20, 'X', 26}, {28, 'W', 27}, {29, 'W', 28}, {44, 'X', 29}, {47, 'X', 30},
    {48, 'X', 31}, {50, 'X', 32}, {51, 'X', 33}, {52, 'X', 34}, {72, 'X', 35},
}};

// clang-format on
}  // namespace quillory
