#pragma once
#include <array>
#include <cstdint>

namespace quillory {
// clang-format off

// One row of the terminal table: the short code of the next-hour lists, the entry point
// its trains pass through, and the full name. The terminal number is the row's position,
// from 1; terminals run from west to east.
struct TerminalDefinition {
    const char* code;
    int16_t entryPoint;
    const char* name;
};

inline constexpr int definedTerminalCount = 44;

// The terminals in definition order (terminal number in the comment).
inline constexpr std::array<TerminalDefinition, definedTerminalCount> terminalTable{{
    {/*  1 */ "Ptl",  1, "Portland"},
    {/*  2 */ "Rvl",  1, "Roseville"},
    {/*  3 */ "Oak",  1, "Oakland"},
    {/*  4 */ "KlF",  1, "Klamath Falls"},
    {/*  5 */ "Sky",  1, "Skyline UT"},
    {/*  6 */ "Eug",  1, "Eugene"},
    {/*  7 */ "Bkf",  1, "Bakersfield (SP)"},
    {/*  8 */ "spa",  1, "Spare"},
    {/*  9 */ "spa",  1, "Spare"},
    {/* 10 */ "spa",  1, "Spare"},
    {/* 11 */ "Ric",  2, "Richmond"},
    {/* 12 */ "Bkf",  2, "Bakersfield (SF)"},
    {/* 13 */ "Oak",  2, "Oakland (SF)"},
    {/* 14 */ "spa",  2, "Spare"},
    {/* 15 */ "Edi",  3, "Edison"},
    {/* 16 */ "spa",  3, "Spare"},
    {/* 17 */ "Ben",  4, "Bena"},
    {/* 18 */ "spa",  4, "Spare"},
    {/* 19 */ "Cal",  5, "Caliente"},
    {/* 20 */ "spa",  5, "Spare"},
    {/* 21 */ "Wfd",  6, "Woodford"},
    {/* 22 */ "spa",  6, "Spare"},
    {/* 23 */ "Teh",  7, "Tehachapi"},
    {/* 24 */ "spa",  7, "Spare"},
    {/* 25 */ "Moj",  8, "Mojave"},
    {/* 26 */ "spa",  8, "spare"},
    {/* 27 */ "Sum",  8, "Summit"},
    {/* 28 */ "spa",  8, "spare"},
    {/* 29 */ "Chi",  9, "Chicago"},
    {/* 30 */ "Bar",  9, "Barstow"},
    {/* 31 */ "LAn",  9, "Los Angeles (SF)"},
    {/* 32 */ "Dal",  9, "Dallas"},
    {/* 33 */ "Kan",  9, "Kansas City"},
    {/* 34 */ "Hou",  9, "Houston (SF)"},
    {/* 35 */ "spa",  9, "Spare"},
    {/* 36 */ "spa",  9, "Spare"},
    {/* 37 */ "spa",  9, "Spare"},
    {/* 38 */ "ElP", 11, "El Paso"},
    {/* 39 */ "Hou", 11, "Houston (SP)"},
    {/* 40 */ "LAn", 11, "Los Angeles (SP)"},
    {/* 41 */ "spa", 11, "Spare"},
    {/* 42 */ "spa", 11, "Spare"},
    {/* 43 */ "Tro", 12, "Trona"},
    {/* 44 */ "spa", 12, "Spare"},
}};

// One row of the entry-point table: the long name of listings, and whether a disruption
// of the previous shift can still hold up the line (only the four main lines into the
// territory). The entry point's number is the row's position, from 1; its entry track is
// entryTrackOf(e) (blocks.h).
struct EntryPointDefinition {
    const char* longName;
    bool lineCanBeDisrupted;
};

inline constexpr std::array<EntryPointDefinition, 12> entryPointTable{{
    {/*  1 */ "Bakersfield (SP)", true},
    {/*  2 */ "Bakersfield (SF)", true},
    {/*  3 */ "Edison", false},
    {/*  4 */ "Bena", false},
    {/*  5 */ "Caliente", false},
    {/*  6 */ "Woodford", false},
    {/*  7 */ "Tehachapi (SP)", false},
    {/*  8 */ "Mojave", false},
    {/*  9 */ "Sanborn (SF from Barstow)", true},
    {/* 10 */ "Wash (SP from West Colton)", false},
    {/* 11 */ "Ravenna (SP from Los Angeles)", true},
    {/* 12 */ "Chaffee (Lone Pine branch)", false},
}};

// The disruption drawn from one Random(600): the kinds in the order they are tested, each
// with the lowest draw that gives it and the size of its delay (base + Random(range)).
// Draws above 100 give none.
struct DisruptionKind {
    int16_t lowestDraw;
    int16_t disruption;  // 1 minor derailment, 2 signal failure, 3 maintenance work
    int16_t delayBase;
    int16_t delayRange;
};

inline constexpr int disruptionDrawRange = 600;
inline constexpr int highestDisruptingDraw = 100;

inline constexpr std::array<DisruptionKind, 3> disruptionKinds{{
    {98, 1, 120, 120},  // minor derailment
    {71, 2, 20, 15},    // signal failure
    {0, 3, 5, 5},       // maintenance work
}};

// clang-format on
}  // namespace quillory
