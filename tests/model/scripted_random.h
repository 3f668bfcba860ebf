#pragma once
#include <deque>
#include <vector>

#include <gtest/gtest.h>

#include "core/game.h"
#include "model/random.h"
#include "platform/headless_platform.h"

namespace quillory::testing {

// A Random that records the range of every draw asked of it and gives the scripted
// answers first, then those of the seeded generator. A scripted answer outside the range
// asked for is a fault of the test and is reported.
class ScriptedRandom : public Random {
  public:
    explicit ScriptedRandom(uint64_t seed = 1) : Random(seed) {}

    int operator()(int n) override {
        asked.push_back(n);
        if (script.empty()) return Random::operator()(n);
        const int value = script.front();
        script.pop_front();
        EXPECT_TRUE(n <= 0 ? value == 0 : value >= 0 && value < n)
            << "scripted " << value << " for Random(" << n << ") at draw " << asked.size();
        return value;
    }

    void answer(std::initializer_list<int> values) { script.insert(script.end(), values); }

    std::vector<int> asked;
    std::deque<int> script;
};

// A game on the headless platform whose draws are scripted.
struct ScriptedGame {
    HeadlessPlatform platform;
    ScriptedRandom random;
    Game game{platform, random};
    Railway& state = game.railway;
};

}  // namespace quillory::testing
