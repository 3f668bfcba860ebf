#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace quillory::board {

// The UTC day of a moment as YYYY-MM-DD: the days of the board are UTC days.
std::string utcDay(std::time_t when);

// The seed of the local shift of a day (played without a server): derived from the day's
// text alone, so that everyone gets the same shift on the same day. It never changes from
// one version to the next.
uint64_t localDaySeed(std::string_view day);

}  // namespace quillory::board
