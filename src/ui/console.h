#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "display/scene.h"
#include "platform/platform.h"
#include "ui/click_region.h"

namespace quillory {

// The player's options besides the colour scheme.
struct Options {
    bool soundOn = true;
    bool waitAfterError = false;
    bool scoreLogging = false;
    int16_t logWrites = 0;

    bool operator==(const Options&) const = default;
};

// The names of the game's files: the stem, the suffix the options menu may change, and the
// saved game's name built from them.
struct FileNames {
    std::string fileStem = "QT41";
    std::string fileSuffix = "SAV";
    std::string savedGameName = "QT41.SAV";

    bool operator==(const FileNames&) const = default;
};

// Whether the terminal reports a mouse, and the click taken from it but not yet acted on.
struct MouseState {
    bool mousePresent = false;
    bool clickPending = false;
    int16_t clickColumn = 0;
    int16_t clickRow = 0;

    bool operator==(const MouseState&) const = default;
};

// Where a click lands: the regions of the three screens of regions, in table order.
struct ClickRegions {
    int16_t regionCount = 0;
    std::array<ClickRegion, clickRegionCapacity + 1> clickRegions{};
    std::array<int16_t, 4> regionFirst{};
    std::array<int16_t, 4> regionLast{};

    bool operator==(const ClickRegions&) const = default;
};

// What talking to the player takes: the scene, the platform with its keys and clicks, and
// the player's settings.
struct Console : Scene {
    Platform& platform;
    Options options;
    FileNames names;
    MouseState mouse;
    ClickRegions regions;

    explicit Console(Platform& p) : platform(p) {}
};

}  // namespace quillory
