#include "history/railway_reading.h"

#include <algorithm>
#include <cstdint>

#include "model/blocks.h"
#include "model/railway.h"

namespace quillory::history_reading {

namespace {

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string terminalName(const Railway& railway, int terminal) {
    if (terminal < 1 || terminal > railway.terminalCount) return "";
    const Terminal& t = railway.terminals[static_cast<size_t>(terminal)];
    return t.name.empty() ? t.code : t.name;
}

// How surely a block shows where its train is: the block it stands on, then the block it
// runs through, then a block reserved ahead of it (only when nothing else holds it).
int rank(const Block& b, int number) {
    if (isEntryTrack(number)) return 1;
    switch (b.state) {
    case BlockState::Standing:
        return 4;
    case BlockState::Passing:
        return 3;
    case BlockState::Reserved:
    case BlockState::Destination:
        return 2;
    case BlockState::Free:
        break;
    }
    return 0;
}

}  // namespace

ShiftFacts readShift(const Railway& railway) {
    return {railway.timeNow, railway.shiftStart, railway.shiftEnd, railway.score,
            railway.startScore};
}

TrainFacts readTrain(const Railway& railway, int train) {
    const Train& t = railway.train(train);
    return {trimmed(t.symbol),
            t.isSF,
            t.trainClass,
            t.speedClass,
            t.origin,
            t.destination,
            terminalName(railway, t.origin),
            terminalName(railway, t.destination)};
}

std::vector<std::string> readPlaceCodes(const Railway& railway) {
    std::vector<std::string> codes(static_cast<size_t>(railway.blockCount) + 1);
    for (int b = 1; b <= railway.blockCount; ++b)
        codes[static_cast<size_t>(b)] = trimmed(railway.block(b).code);
    return codes;
}

void readSighting(const Railway& railway, ShiftHistory::Sighting& sighting) {
    sighting.minute = railway.timeNow;
    sighting.score = railway.score;
    std::array<int8_t, trainCapacity + 1> best{};
    for (int b = 1; b <= railway.blockCount; ++b) {
        const Block& block = railway.block(b);
        const int t = block.train;
        if (t < 1 || t > trainCapacity) continue;
        const int r = rank(block, b);
        if (r == 0) continue;
        ShiftHistory::TrainSighting& seen = sighting.trains[static_cast<size_t>(t)];
        int8_t& bestRank = best[static_cast<size_t>(t)];
        // Between two blocks it runs through, the train is in the one it entered last: the
        // one with more minutes left (blocks of no running time keep a minute to spare).
        // Ahead of it, the nearest reserved block is the one with the fewest minutes left.
        const bool better = r > bestRank || (r == bestRank && r == 3 && block.timer > seen.timer) ||
                            (r == bestRank && r == 2 && block.timer < seen.timer);
        if (!better) continue;
        bestRank = static_cast<int8_t>(r);
        seen.block = b;
        seen.timer = block.timer;
        if (r == 1)
            seen.state = RunState::Outside;
        else if (r == 4)
            seen.state = block.timer > 0 ? RunState::Standing : RunState::WaitingOrders;
        else
            seen.state = RunState::Running;
    }
    for (int t = 1; t <= trainCapacity; ++t) {
        ShiftHistory::TrainSighting& seen = sighting.trains[static_cast<size_t>(t)];
        if (best[static_cast<size_t>(t)] == 0) {
            seen.block = 0;
            continue;
        }
        const Train& train = railway.train(t);
        seen.allowance = train.allowance;
        seen.lateness = train.lateness;
        seen.speedClass = train.speedClass;
        seen.symbol.fill(' ');
        train.symbol.copy(seen.symbol.data(), std::min(train.symbol.size(), seen.symbol.size()));
    }
}

}  // namespace quillory::history_reading
