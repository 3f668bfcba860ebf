#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillory::server {

// The server's own clock, in milliseconds since 1970 (UTC). The test clock (--test-clock)
// starts at the real time and is moved forward only by advance().
class Clock {
  public:
    explicit Clock(bool forTests = false);
    int64_t nowMs() const;
    bool forTests() const { return forTests_; }
    // Moves the test clock forward; a real clock cannot be moved.
    bool advance(int64_t ms);

  private:
    bool forTests_;
    std::atomic<int64_t> offsetMs_{0};
};

// A day of the board: days since 1970-01-01 (UTC).
using Day = int64_t;

Day dayOf(int64_t ms);
int64_t dayStartMs(Day day);
// "2026-12-25".
std::string dayText(Day day);
// "2026-12-25" exactly, of a real date from 1970 to 9999; nothing else.
std::optional<Day> parseDay(std::string_view text);
// "2026-12-25T13:05:09Z".
std::string timeText(int64_t ms);
// A day's board closes, and its tickets stop being good, 24 hours after the day ends.
inline int64_t dayClosesMs(Day day) { return dayStartMs(day + 2); }

}  // namespace quillory::server
