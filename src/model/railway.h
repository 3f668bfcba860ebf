#pragma once
#include <array>
#include <cstdint>

#include "model/block.h"
#include "model/helper_set.h"
#include "model/terminal.h"
#include "model/train.h"

namespace quillory {

// The score a new shift starts with, and the minute its twelve hours end (from 0000).
inline constexpr int16_t startingScore = 70;
inline constexpr int16_t newShiftEnd = 720;

// Minutes on the 24-hour clock of the shift's day, from 0000; negative is the evening before.
using SimTime = int16_t;

// The railway as it stands: the clock, the blocks and the trains in them, the terminals and
// entry points, the helper sets, the locomotive numbers of the day and the score. A plain,
// copyable record that simulates on its own; nothing in it knows of a screen. Tables are
// addressed from 1; element 0 of every table is unused and number 0 means "none".
struct Railway {
    // Clock.
    SimTime timeNow = 0;
    SimTime shiftStart = 0;
    SimTime shiftEnd = newShiftEnd;
    bool shiftOver = false;
    int16_t score = startingScore;
    int16_t startScore = startingScore;

    // Set-up only.
    bool setupMode = false;
    int16_t setupLastEntry = 0;

    // Tables.
    int16_t blockCount = 0;
    std::array<Block, blockCapacity + 1> blocks{};
    std::array<Train, trainCapacity + 1> trains{};
    int16_t terminalCount = 0;
    std::array<Terminal, terminalCapacity + 1> terminals{};
    int16_t entryPointCount = 0;
    std::array<EntryPoint, quillory::entryPointCount + 1> entryPoints{};
    std::array<HelperSet, helperSetCount + 1> helperSets{};
    int16_t locoNumberCount = 0;
    std::array<LocoNumber, locoNumberCapacity + 1> locoNumbers{};

    Block& block(int b) { return blocks[static_cast<size_t>(b)]; }
    const Block& block(int b) const { return blocks[static_cast<size_t>(b)]; }
    Train& train(int t) { return trains[static_cast<size_t>(t)]; }
    const Train& train(int t) const { return trains[static_cast<size_t>(t)]; }

    bool operator==(const Railway&) const = default;
};

}  // namespace quillory
