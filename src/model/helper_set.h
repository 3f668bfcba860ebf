#pragma once
#include <cstdint>
#include <string>

namespace quillory {

inline constexpr int helperSetCount = 20;
inline constexpr int locoNumberCapacity = 35;

// A set of helper engines; holder is 0 when free, else minus the train holding it.
struct HelperSet {
    int16_t holder = 0;
    bool operator==(const HelperSet&) const = default;
};

// One locomotive number of the day: a 2-character prefix and two digits.
struct LocoNumber {
    std::string label = "    ";
    bool operator==(const LocoNumber&) const = default;
};

}  // namespace quillory
