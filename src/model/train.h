#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace quillory {

enum class TrainClass : uint8_t {
    Passenger = 0,
    Priority = 1,
    Manifest = 2,
    Coal = 3,
    WorkTrain = 4,
    LightHelpers = 5
};

inline constexpr int trainCapacity = 80;

struct Train {
    std::string symbol = "     ";  // up to 5 characters, padded with blanks
    int16_t schedTime = 0;         // 0: does not run this shift
    int16_t lateness = 0;
    int16_t origin = 0;       // terminal number
    int16_t destination = 0;  // terminal number
    TrainClass trainClass = TrainClass::Passenger;
    bool isSF = false;
    int16_t helpersFrom = 0;
    int16_t helpersOffAt = 0;
    int16_t helperSet = 0;
    int16_t lightHelperSet = 0;
    int16_t speedClass = 0;  // 0 until the train is called to its entry point
    int16_t allowance = 0;
    // Work stops 1 and 2 live at index 0 and 1.
    std::array<int16_t, 2> workStop{};
    std::array<int16_t, 2> workDwell{};

    bool operator==(const Train&) const = default;
};

// When the train is expected at the edge of the territory: its scheduled time, and as late
// as it runs.
inline int expectedTime(const Train& train) { return train.schedTime + train.lateness; }

}  // namespace quillory
