#pragma once
#include <cstdint>
#include <string>

namespace quillory {

inline constexpr int terminalCapacity = 44;
inline constexpr int entryPointCount = 12;

// A place outside the territory where trains come from or go to.
struct Terminal {
    std::string code;  // up to 3 characters
    int16_t entryPoint = 0;
    std::string name;  // up to 20 characters

    bool operator==(const Terminal&) const = default;
};

// A point where a line reaches the edge of the territory.
struct EntryPoint {
    std::string longName;    // up to 30 characters
    int16_t disruption = 0;  // 0 none, 1 minor derailment, 2 signal failure, 3 maintenance work
    int16_t disruptionDelay = 0;
    int16_t firstTrain = 0;
    int16_t lastTrain = 0;

    bool operator==(const EntryPoint&) const = default;
};

}  // namespace quillory
