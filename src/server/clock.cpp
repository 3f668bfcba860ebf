/*
 * Tells the time as the system clock plus an offset, and converts milliseconds since 1970 to days
 * and text. The offset is an atomic that advance() moves directly or, once keptIn() has supplied
 * functions, through add_ followed by a fresh read. nowMs() then reads the kept offset on every
 * call, while recentNowMs() reuses it for a short time. keptIn() sets the two functions without a
 * lock, so it belongs before other threads use the clock.
 */
#include "server/clock.h"

#include <chrono>
#include <cstdio>

namespace quillory::server {

namespace {

constexpr int64_t msPerDay = 86'400'000;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day comes last.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // The fraction gives the days before a month counted from March: April is 1, so (153 + 2) / 5
    // = 31.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y = yoe + era * 400 + (m <= 2);
}

int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Plain division rounds towards zero, which would put the last millisecond of 1969 in day 0; this
// gives -1.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

Clock::Clock(bool forTests) : forTests_(forTests) {}

int64_t Clock::realMs() const {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

int64_t Clock::readOffset() const {
    // Taken before the read, so a slow read counts towards the offset's age. If read_() throws,
    // neither value is changed.
    const int64_t at = steadyMs();
    offsetMs_ = read_();
    readAtMs_ = at;
    return offsetMs_;
}

int64_t Clock::nowMs() const {
    if (read_) return realMs() + readOffset();
    return realMs() + offsetMs_.load();
}

int64_t Clock::recentNowMs() const {
    // After a failed read the age stays as it was, so a later call tries again.
    if (read_ && steadyMs() - readAtMs_.load() > recentMs) {
        // One reader at a time; the others take the offset as last read.
        std::unique_lock lock(reading_, std::try_to_lock);
        if (lock.owns_lock()) {
            try {
                readOffset();
            } catch (const std::exception&) {
                // The database does not answer: what is served fails on its own.
            }
        }
    }
    return realMs() + offsetMs_.load();
}

bool Clock::advance(int64_t ms) {
    if (!forTests_ || ms < 0) return false;
    if (add_) {
        // The kept offset is read back, not added up here, because another server may have moved
        // it too.
        add_(ms);
        readOffset();
    } else {
        offsetMs_ += ms;
    }
    return true;
}

void Clock::keptIn(std::function<int64_t()> read, std::function<void(int64_t)> add) {
    if (!forTests_) return;
    read_ = std::move(read);
    add_ = std::move(add);
    readOffset();
}

Day dayOf(int64_t ms) { return floorDiv(ms, msPerDay); }

int64_t dayStartMs(Day day) { return day * msPerDay; }

std::string dayText(Day day) {
    int64_t y = 0, m = 0, d = 0;
    civilFromDays(day, y, m, d);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(y),
                  static_cast<long long>(m), static_cast<long long>(d));
    return text;
}

std::optional<Day> parseDay(std::string_view t) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    int64_t v[3] = {0, 0, 0};
    const size_t starts[3] = {0, 5, 8};
    const size_t lengths[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k)
        for (size_t i = 0; i < lengths[k]; ++i) {
            const char c = t[starts[k] + i];
            if (c < '0' || c > '9') return std::nullopt;
            v[k] = v[k] * 10 + (c - '0');
        }
    if (v[0] < 1970 || v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > 31) return std::nullopt;
    const Day day = daysFromCivil(v[0], v[1], v[2]);
    if (dayText(day) != t) return std::nullopt;  // 2026-02-30 and the like
    return day;
}

std::string timeText(int64_t ms) {
    const Day day = dayOf(ms);
    // dayOf() rounds down, so the remainder is never negative: 47109 seconds gives 13:05:09.
    const int64_t s = (ms - dayStartMs(day)) / 1000;
    char text[16];
    std::snprintf(text, sizeof text, "T%02d:%02d:%02dZ", static_cast<int>(s / 3600),
                  static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
    return dayText(day) + text;
}

}  // namespace quillory::server
