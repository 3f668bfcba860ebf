/*
 * Keeps one bucket of tokens for each key under a single mutex and refills it only when its key
 * calls, from the time passed since. The caller passes in the time; no clock is read here.
 */
#include "server/rate_limit.h"

#include <algorithm>
#include <cmath>

namespace quillory::server {

namespace {
// Beyond this many keys the full buckets are dropped (they are as good as new ones).
constexpr size_t mostBuckets = 100'000;
}  // namespace

bool RateLimit::allow(const std::string& key, int64_t nowMs, int& waitSeconds) {
    waitSeconds = 0;
    if (perMinute_ <= 0) return true;
    std::lock_guard lock(mutex_);
    const double rate = perMinute_ / 60000.0;  // tokens a millisecond
    if (buckets_.size() > mostBuckets) {
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            const double tokens = it->second.tokens + (nowMs - it->second.atMs) * rate;
            it = tokens >= perMinute_ ? buckets_.erase(it) : std::next(it);
        }
    }
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{static_cast<double>(perMinute_), nowMs});
    Bucket& b = it->second;
    // A time earlier than the bucket's last one adds nothing.
    b.tokens = std::min<double>(perMinute_, b.tokens + std::max<int64_t>(nowMs - b.atMs, 0) * rate);
    b.atMs = std::max(b.atMs, nowMs);
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return true;
    }
    // At 6 a minute, an empty bucket waits 1 / 0.0001 / 1000 = 10 seconds.
    waitSeconds = static_cast<int>(std::ceil((1 - b.tokens) / rate / 1000));
    return false;
}

}  // namespace quillory::server
