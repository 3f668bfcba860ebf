#pragma once
#include <cstdint>

#include "model/railway.h"

namespace quillory {

// A short hash of the railway: the clock, the blocks, trains, terminals, entry points,
// helper sets, locomotive numbers and the score, field by field, so that it is the same
// with every compiler and on every machine. Options, file names, the mouse and the click
// regions are not part of it. A record writes it at the end of every minute; a replay
// that finds another one no longer plays the same shift.
uint32_t railwayHash(const Railway& railway);

}  // namespace quillory
