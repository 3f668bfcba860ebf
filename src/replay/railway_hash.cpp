#include "replay/railway_hash.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

namespace quillory {

namespace {

// The fields are packed into 64-bit words (small numbers as their 16 bits, texts eight
// characters to a word after their length). Each word, with its place in the order, gives
// one 128-bit product whose halves are added up: the products do not wait for one another,
// so the hash costs next to nothing beside the minute's tick it follows.
__extension__ typedef unsigned __int128 Wide;

class Mixer {
  public:
    void word(uint64_t w) {
        key_ += 0x9E3779B97F4A7C15ULL;
        const Wide p = Wide{w ^ key_} * Wide{0xE7037ED1A0B428DBULL};
        sum_ += static_cast<uint64_t>(p) ^ static_cast<uint64_t>(p >> 64);
    }
    // Four numbers of 16 bits in one word.
    void four(int a, int b = 0, int c = 0, int d = 0) {
        word(uint64_t{static_cast<uint16_t>(a)} | uint64_t{static_cast<uint16_t>(b)} << 16 |
             uint64_t{static_cast<uint16_t>(c)} << 32 | uint64_t{static_cast<uint16_t>(d)} << 48);
    }
    // The length, then the characters eight to a word, the first one in the lowest byte.
    void text(const std::string& t) {
        word(t.size());
        for (size_t k = 0; k < t.size(); k += 8) {
            uint64_t w = 0;
            const size_t n = std::min<size_t>(8, t.size() - k);
            for (size_t i = 0; i < n; ++i)
                w |= uint64_t{static_cast<uint8_t>(t[k + i])} << (8 * i);
            word(w);
        }
    }
    uint32_t hash() const {
        const Wide p = Wide{sum_ ^ 0x8EBC6AF09C88C6E3ULL} * Wide{key_ ^ 0x589965CC75374CC3ULL};
        const uint64_t h = static_cast<uint64_t>(p) ^ static_cast<uint64_t>(p >> 64);
        return static_cast<uint32_t>(h ^ (h >> 32));
    }

  private:
    uint64_t key_ = 0xA0761D6478BD642FULL;
    uint64_t sum_ = 0;
};

}  // namespace

uint32_t railwayHash(const Railway& railway) {
    Mixer m;
    m.four(railway.timeNow, railway.score, railway.blockCount, railway.terminalCount);
    m.four(railway.entryPointCount, railway.locoNumberCount);
    for (const Block& b : railway.blocks) {
        m.four(static_cast<int>(b.kind), b.station, b.train,
               static_cast<int>(b.state) | b.timer << 8);
        m.four(b.runTime[0][0], b.runTime[0][1], b.runTime[0][2], b.runTime[0][3]);
        m.four(b.runTime[1][0], b.runTime[1][1], b.runTime[1][2], b.runTime[1][3]);
        m.text(b.code);
    }
    for (const Train& t : railway.trains) {
        m.text(t.symbol);
        m.four(t.schedTime, t.lateness, t.origin, t.destination);
        m.four(static_cast<int>(t.trainClass) | (t.isSF ? 0x100 : 0), t.helpersFrom, t.helpersOffAt,
               t.helperSet);
        m.four(t.lightHelperSet, t.speedClass, t.allowance, t.workStop[0]);
        m.four(t.workStop[1], t.workDwell[0], t.workDwell[1]);
    }
    for (const Terminal& t : railway.terminals) {
        m.text(t.code);
        m.four(t.entryPoint);
        m.text(t.name);
    }
    for (const EntryPoint& e : railway.entryPoints) {
        m.text(e.longName);
        m.four(e.disruption, e.disruptionDelay, e.firstTrain, e.lastTrain);
    }
    for (size_t k = 0; k < railway.helperSets.size(); k += 4)
        m.four(railway.helperSets[k].holder,
               k + 1 < railway.helperSets.size() ? railway.helperSets[k + 1].holder : 0,
               k + 2 < railway.helperSets.size() ? railway.helperSets[k + 2].holder : 0,
               k + 3 < railway.helperSets.size() ? railway.helperSets[k + 3].holder : 0);
    for (const LocoNumber& l : railway.locoNumbers)
        m.text(l.label);
    return m.hash();
}

}  // namespace quillory
