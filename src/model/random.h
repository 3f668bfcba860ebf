#pragma once
#include <cstdint>

namespace quillory {

// The game's one random generator: PCG32 (XSH RR, 64-bit state, the reference
// constants), with an unbiased bounded draw by rejection. The same seed gives
// the same numbers with every compiler and on every machine.
class Random {
  public:
    explicit Random(uint64_t seed = 0) { reseed(seed); }

    void reseed(uint64_t seed) {
        state_ = 0;
        next();
        state_ += seed;
        next();
    }

    uint32_t next() {
        const uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + increment;
        const auto xorShifted = static_cast<uint32_t>(((old >> 18U) ^ old) >> 27U);
        const auto rot = static_cast<uint32_t>(old >> 59U);
        return (xorShifted >> rot) | (xorShifted << ((32U - rot) & 31U));
    }

    // A uniform integer from 0 to n-1; 0 when n is 0 or less.
    virtual int operator()(int n) {
        if (n <= 0) return 0;
        const auto bound = static_cast<uint32_t>(n);
        const uint32_t threshold = (0U - bound) % bound;
        for (;;) {
            const uint32_t r = next();
            if (r >= threshold) return static_cast<int>(r % bound);
        }
    }

    virtual ~Random() = default;
    Random(const Random&) = default;
    Random& operator=(const Random&) = default;

  private:
    static constexpr uint64_t increment = 1442695040888963407ULL;
    uint64_t state_ = 0;
};

}  // namespace quillory
