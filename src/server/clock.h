#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quillory::server {

// The server's own clock, in milliseconds since 1970 (UTC). The test clock (--test-clock)
// is the real time plus an offset that only advance() moves, kept in this object or, once
// keptIn() is given, in the database, where every server on it reads the same one.
class Clock {
  public:
    explicit Clock(bool forTests = false);
    // The time now. A kept offset is read first (and that read may throw).
    int64_t nowMs() const;
    // The time now with a kept offset as read at most recentMs ago, for what may lag a
    // move of the clock at another server by that much (the boards); never throws.
    int64_t recentNowMs() const;
    static constexpr int64_t recentMs = 100;
    bool forTests() const { return forTests_; }
    // Moves the test clock forward; a real clock cannot be moved.
    bool advance(int64_t ms);
    // Keeps the test clock's offset where `read` reads it and `add` moves it.
    void keptIn(std::function<int64_t()> read, std::function<void(int64_t)> add);

  private:
    int64_t realMs() const;
    int64_t readOffset() const;
    bool forTests_;
    mutable std::atomic<int64_t> offsetMs_{0};
    mutable std::atomic<int64_t> readAtMs_{0};  // when the kept offset was last read (steady)
    mutable std::mutex reading_;
    std::function<int64_t()> read_;
    std::function<void(int64_t)> add_;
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
