#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace quillory::server {

// So many requests a minute for each key (an address, a player), with bursts up to that
// many: a bucket of tokens that fills at the rate. 0 is no limit.
class RateLimit {
  public:
    explicit RateLimit(int perMinute) : perMinute_(perMinute) {}
    // Takes a token; false when there is none. `waitSeconds` says when the next one comes.
    bool allow(const std::string& key, int64_t nowMs, int& waitSeconds);

  private:
    struct Bucket {
        double tokens = 0;
        int64_t atMs = 0;
    };
    int perMinute_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace quillory::server
