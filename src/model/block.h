#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace quillory {

enum class BlockKind : uint8_t { MainLine = 0, StubTrack = 1, StationTrack = 2, TerminalTrack = 3 };

enum class BlockState : uint8_t {
    Free = 0,
    Destination = 1,
    Reserved = 2,
    Standing = 3,
    Passing = 4
};

// Travel towards higher block numbers is east (0), towards lower ones west (1).
enum Direction : int { East = 0, West = 1 };

// Terminals are numbered from west to east: a run to a higher-numbered one goes east.
inline constexpr Direction directionOfRun(int originTerminal, int destinationTerminal) {
    return destinationTerminal > originTerminal ? East : West;
}

inline constexpr int blockCapacity = 170;

// One section of track that holds at most one train.
struct Block {
    BlockKind kind = BlockKind::MainLine;
    std::string code = "   ";  // always 3 characters
    int16_t station = 0;
    // runTime[direction][speedClass], speed class 1..3 (index 0 unused)
    std::array<std::array<int16_t, 4>, 2> runTime{};
    int16_t train = 0;
    BlockState state = BlockState::Free;
    int16_t timer = 0;

    bool operator==(const Block&) const = default;
};

}  // namespace quillory
