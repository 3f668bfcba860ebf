#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "display/colour_scheme.h"
#include "model/block.h"
#include "model/helper_set.h"
#include "model/terminal.h"
#include "model/train.h"
#include "ui/click_region.h"

namespace quillory {

// Minutes on the 24-hour clock of the shift's day, from 0000; negative is the evening before.
using SimTime = int16_t;

// The whole simulation state: a plain, copyable record. Tables are addressed from 1;
// element 0 of every table is unused and number 0 means "none".
struct GameState {
    // Clock and main loop.
    SimTime timeNow = 0;
    SimTime shiftStart = 0;
    SimTime shiftEnd = 720;
    bool shiftOver = false;
    bool minuteDone = false;
    bool alertPending = false;
    bool currentScreen = true;  // true: EastScreen, false: WestScreen
    int16_t score = 70;
    int16_t startScore = 70;
    int16_t minuteWait = 20;

    // Set-up only.
    bool setupMode = false;
    int16_t setupLastEntry = 0;

    // Options.
    ColourScheme scheme;
    bool colourAdaptor = true;
    bool soundOn = true;
    bool waitAfterError = false;
    bool scoreLogging = false;
    int16_t logWrites = 0;

    // File names.
    std::string fileStem = "QT41";
    std::string fileSuffix = "SAV";
    std::string savedGameName = "QT41.SAV";

    // Mouse.
    bool mousePresent = false;
    bool clickPending = false;
    int16_t clickColumn = 0;
    int16_t clickRow = 0;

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
    int16_t regionCount = 0;
    std::array<ClickRegion, clickRegionCapacity + 1> clickRegions{};
    std::array<int16_t, 4> regionFirst{};
    std::array<int16_t, 4> regionLast{};

    Block& block(int b) { return blocks[static_cast<size_t>(b)]; }
    const Block& block(int b) const { return blocks[static_cast<size_t>(b)]; }
    Train& train(int t) { return trains[static_cast<size_t>(t)]; }
    const Train& train(int t) const { return trains[static_cast<size_t>(t)]; }

    bool operator==(const GameState&) const = default;
};

}  // namespace quillory
