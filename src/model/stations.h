#pragma once
#include "model/block_table.h"
#include "model/place_codes.h"
#include "model/train.h"

namespace quillory {

// The station the block table gives a block (0 on the main line).
constexpr int stationOfBlock(int block) {
    return blockTable[static_cast<size_t>(block - 1)].station;
}

// The stations that the rules of the line name, by the number the block table gives their
// tracks.
namespace station {
inline constexpr int Cliff = stationOfBlock(blk::CL1);
inline constexpr int Rowen = stationOfBlock(blk::RO1);
inline constexpr int Marcel = stationOfBlock(blk::MCW);
inline constexpr int Tehachapi = stationOfBlock(blk::TE1);
inline constexpr int Summit = stationOfBlock(blk::SU1);
inline constexpr int Mojave = stationOfBlock(blk::MJ1);
}  // namespace station

// The train still holds helpers that are to come off at Summit.
inline bool hasHelpersForSummit(const Train& train) {
    return train.helperSet != 0 && train.helpersOffAt == station::Summit;
}

}  // namespace quillory
