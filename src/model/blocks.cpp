/*
 * Builds the numbered block table and answers questions about it, from typed place codes to
 * running times, work and the sort of terminal track. buildBlocks appends in table order, which
 * fixes the block numbers that the odd and even track tests rely on. Numbers start at 1, so 0 can
 * mean no block.
 */
#include "model/blocks.h"

#include "model/block_table.h"

namespace quillory {

void defineBlock(Railway& railway, BlockKind kind, int station, std::string_view code,
                 const std::array<int16_t, 6>& runTimes) {
    ++railway.blockCount;
    Block& b = railway.block(railway.blockCount);
    b.kind = kind;
    b.station = static_cast<int16_t>(station);
    b.code = std::string(code);
    // Class 1 east comes from index 0 and class 1 west from index 3.
    for (int cls = 1; cls <= 3; ++cls) {
        b.runTime[East][cls] = runTimes[static_cast<size_t>(cls - 1)];
        b.runTime[West][cls] = runTimes[static_cast<size_t>(cls + 2)];
    }
    b.train = 0;
    b.state = BlockState::Free;
    b.timer = 0;
}

void buildBlocks(Railway& railway) {
    for (const BlockDefinition& d : blockTable) {
        defineBlock(railway, d.kind, d.station, d.code,
                    {d.east[0], d.east[1], d.east[2], d.west[0], d.west[1], d.west[2]});
    }
}

// Longer text is not cut, so it matches no 3-character code.
std::string preparePlaceText(std::string_view typed) {
    std::string text(typed);
    while (text.size() < 3)
        text += ' ';
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

int lookupPlace(const Railway& railway, std::string_view typed) {
    const std::string code = preparePlaceText(typed);
    for (int b = 1; b <= railway.blockCount; ++b)
        if (railway.block(b).code == code) return b;
    return 0;
}

int runTime(const Railway& railway, int block, int direction, int speedClass) {
    // A train not yet called has speed class 0 and so gets 0 here.
    if (speedClass < 1 || speedClass > 3) return 0;
    return railway.block(block)
        .runTime[static_cast<size_t>(direction)][static_cast<size_t>(speedClass)];
}

int trainDirection(const Train& train) { return directionOfRun(train.origin, train.destination); }

int workDwellAt(const Railway& railway, int train, int block) {
    const int station = railway.block(block).station;
    // Without this test a stop entry of 0 would match the main-line blocks.
    if (station == 0) return 0;
    const Train& t = railway.train(train);
    // Entries naming the same station add up: 10 and 15 minutes give 25.
    int dwell = 0;
    for (size_t k = 0; k < t.workStop.size(); ++k)
        if (t.workStop[k] == station) dwell += t.workDwell[k];
    return dwell;
}

bool isArrivalTrack(const Railway& railway, int block) {
    return railway.block(block).kind == BlockKind::TerminalTrack && !isEntryTrack(block) &&
           block % 2 == 1;
}

bool isDepartureTrack(const Railway& railway, int block) {
    return railway.block(block).kind == BlockKind::TerminalTrack && !isEntryTrack(block) &&
           block % 2 == 0;
}

}  // namespace quillory
