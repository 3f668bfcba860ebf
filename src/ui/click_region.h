#pragma once
#include <cstdint>

namespace quillory {

inline constexpr int clickRegionCapacity = 80;

// A rectangle of text cells on one screen of regions and what a click on it stands for.
// screen: 1 command labels, 2 EastScreen, 3 WestScreen. id: a command (1-5) on screen 1,
// a block number or 201/202 (the other-screen box) on screens 2 and 3.
struct ClickRegion {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    int16_t screen = 0;
    int16_t id = 0;
    bool operator==(const ClickRegion&) const = default;
};

}  // namespace quillory
