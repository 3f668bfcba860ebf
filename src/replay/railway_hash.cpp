#include "replay/railway_hash.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace quillory {

namespace {

// The fields are laid out as bytes (small numbers little-endian, texts with their length)
// and the bytes are hashed eight at a time in four lanes: the hash runs at every minute
// of every recorded shift and must cost next to nothing beside the minute's tick.
class Bytes {
  public:
    void add16(int v) {
        const auto u = static_cast<uint16_t>(v);
        put(static_cast<uint8_t>(u & 0xFF));
        put(static_cast<uint8_t>(u >> 8));
    }
    void add8(int v) { put(static_cast<uint8_t>(v)); }
    void addText(const std::string& text) {
        add16(static_cast<int>(text.size()));
        for (char c : text)
            put(static_cast<uint8_t>(c));
    }

    void clear() { buffer_.clear(); }

    uint32_t hash() {
        while (buffer_.size() % 32 != 0)
            put(0);
        const size_t size = buffer_.size();
        uint64_t lanes[4] = {0x9E3779B97F4A7C15ULL, 0xC2B2AE3D27D4EB4FULL, 0x165667B19E3779F9ULL,
                             0x27D4EB2F165667C5ULL};
        for (size_t k = 0; k < size; k += 32) {
            for (size_t lane = 0; lane < 4; ++lane) {
                uint64_t word = 0;
                for (size_t b = 0; b < 8; ++b)
                    word |= uint64_t{buffer_[k + lane * 8 + b]} << (8 * b);
                uint64_t& h = lanes[lane];
                h = (h ^ word) * 0x9FB21C651E98DF25ULL;
                h ^= h >> 29;
            }
        }
        uint64_t h = static_cast<uint64_t>(size);
        for (uint64_t lane : lanes) {
            h = (h ^ lane) * 0xFF51AFD7ED558CCDULL;
            h ^= h >> 33;
        }
        return static_cast<uint32_t>(h ^ (h >> 32));
    }

  private:
    void put(uint8_t b) { buffer_.push_back(b); }
    std::vector<uint8_t> buffer_;
};

}  // namespace

uint32_t railwayHash(const GameState& s) {
    thread_local Bytes bytes;
    bytes.clear();
    bytes.add16(s.timeNow);
    bytes.add16(s.score);
    bytes.add16(s.blockCount);
    for (const Block& b : s.blocks) {
        bytes.add8(static_cast<int>(b.kind));
        bytes.addText(b.code);
        bytes.add16(b.station);
        for (const auto& direction : b.runTime)
            for (int16_t t : direction)
                bytes.add16(t);
        bytes.add16(b.train);
        bytes.add8(static_cast<int>(b.state));
        bytes.add16(b.timer);
    }
    for (const Train& t : s.trains) {
        bytes.addText(t.symbol);
        bytes.add16(t.schedTime);
        bytes.add16(t.lateness);
        bytes.add16(t.origin);
        bytes.add16(t.destination);
        bytes.add8(static_cast<int>(t.trainClass));
        bytes.add8(t.isSF ? 1 : 0);
        bytes.add16(t.helpersFrom);
        bytes.add16(t.helpersOffAt);
        bytes.add16(t.helperSet);
        bytes.add16(t.lightHelperSet);
        bytes.add16(t.speedClass);
        bytes.add16(t.allowance);
        for (int16_t w : t.workStop)
            bytes.add16(w);
        for (int16_t w : t.workDwell)
            bytes.add16(w);
    }
    bytes.add16(s.terminalCount);
    for (const Terminal& t : s.terminals) {
        bytes.addText(t.code);
        bytes.add16(t.entryPoint);
        bytes.addText(t.name);
    }
    bytes.add16(s.entryPointCount);
    for (const EntryPoint& e : s.entryPoints) {
        bytes.addText(e.longName);
        bytes.add16(e.disruption);
        bytes.add16(e.disruptionDelay);
        bytes.add16(e.firstTrain);
        bytes.add16(e.lastTrain);
    }
    for (const HelperSet& h : s.helperSets)
        bytes.add16(h.holder);
    bytes.add16(s.locoNumberCount);
    for (const LocoNumber& l : s.locoNumbers)
        bytes.addText(l.label);
    return bytes.hash();
}

}  // namespace quillory
