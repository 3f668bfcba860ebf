#include "model/daily_variations.h"

#include <array>

#include "model/blocks.h"
#include "model/loco_number_table.h"
#include "model/place_codes.h"
#include "model/roster_table.h"
#include "model/stations.h"

namespace quillory {

namespace {

// clang-format off
// Entry lead times: during the shift a called train reaches the edge no sooner than this
// many minutes after the previous train entered there (index: entry point).
constexpr std::array<int16_t, 13> entryLeadTime{{
    /* -- */ 0,
    /*  1 */ 25, /*  2 */ 25, /*  3 */ 0,  /*  4 */ 0,  /*  5 */ 0,  /*  6 */ 0,
    /*  7 */ 0,  /*  8 */ 0,  /*  9 */ 35, /* 10 */ 55, /* 11 */ 55, /* 12 */ 35,
}};

// In set-up the trains of one entry point enter at least this far apart, the first no
// earlier than 40 minutes after the start of the count at -360.
constexpr int setupSpacing = 40;
constexpr int16_t setupCountStart = -360;
// Expected times from two days on are never called.
constexpr int neverExpected = 2880;

// Where a train that entered before 0000 has got to, by the quarter-hours k since it
// entered. Eastbound trains reach the blocks from k = 12 on only when they are bound beyond
// Mojave; westbound trains are placed only when they entered after the limit.
constexpr int noBlock = 0;
constexpr int noLimit = -32768;
constexpr int anyDestination = 99;

struct PreShiftTable {
    int16_t entryPoint;
    int16_t earliestEntry;           // earlier trains are neither placed nor cancelled
    int16_t farOnlyFrom;             // k from which only trains bound beyond entry 9 stand
    std::array<int16_t, 14> blocks;  // by k
};

constexpr std::array<PreShiftTable, 4> preShiftTables{{
    {1, noLimit, 12,
     {blk::BSP_ARR, blk::ED2, blk::BE2, blk::CA2, blk::BV2, blk::RO2, blk::WA2, blk::CB2, blk::TE2,
      blk::MO2, blk::WR2, blk::MJ2, blk::OB2, blk::DE2}},
    {2, noLimit, 12,
     {blk::BSF_ARR, blk::ED2, blk::BE2, blk::CA2, blk::BV2, blk::RO2, blk::WA2, blk::CB2, blk::TE2,
      blk::MO2, blk::WR2, blk::MJ2, blk::OB2, blk::DE2}},
    {9, -164, anyDestination,
     {blk::SN_ARR, blk::WR1, blk::MO1, blk::TE1, blk::MC1, blk::WF1, blk::CL1, blk::AL1, blk::IL1,
      blk::SC1, blk::MA1, noBlock, noBlock, noBlock}},
    {11, -194, anyDestination,
     {blk::VI1, blk::DE1, blk::AN1, blk::MJ1, blk::CM1, blk::SU1, blk::CB1, blk::WA1, blk::RO1,
      blk::BV1, blk::CA1, blk::BE1, blk::ED1, noBlock}},
}};
// clang-format on
constexpr int farEntryPoint = 9;
// Past TE2 an eastbound train has been over Summit, where its helpers came off.
constexpr int lastBlockBeforeSummit = blk::TE2;

// The entry points filled in set-up, in order, with how many pre-shift trains each may
// have on the line.
struct SetupEntry {
    int16_t entryPoint;
    int16_t preShiftChecks;
};
constexpr std::array<SetupEntry, 5> setupEntries{{{1, 3}, {2, 2}, {9, 1}, {11, 3}, {12, 0}}};

constexpr std::array<int16_t, 2> workTrains{{firstWorkTrain, secondWorkTrain}};

int16_t speedClassOf(TrainClass c) {
    switch (c) {
    case TrainClass::Passenger:
        return 1;
    case TrainClass::Priority:
    case TrainClass::WorkTrain:
    case TrainClass::LightHelpers:
        return 2;
    case TrainClass::Manifest:
    case TrainClass::Coal:
        return 3;
    }
    return 3;
}

// The next train of the entry point: not yet called, running, the earliest expected; the
// lower number on equal times.
int nextTrainOf(const Railway& railway, int entryPoint) {
    const EntryPoint& e = railway.entryPoints[static_cast<size_t>(entryPoint)];
    int best = 0;
    int bestTime = neverExpected;
    for (int t = e.firstTrain; t >= 1 && t <= e.lastTrain; ++t) {
        const Train& train = railway.train(t);
        if (train.speedClass != 0 || train.schedTime == 0) continue;
        if (expectedTime(train) < bestTime) {
            best = t;
            bestTime = expectedTime(train);
        }
    }
    return best;
}

void reserveHelpers(Railway& railway, int entryPoint, int t) {
    Train& train = railway.train(t);
    int first = 0;
    int last = 0;
    if (entryPoint == 1 && train.helpersFrom == 1) {
        first = spHelperSetsFirst;
        last = spHelperSetsLast;
    } else if (entryPoint == 2 && train.helpersFrom == 3) {
        first = sfHelperSetsFirst;
        last = sfHelperSetsLast;
    } else {
        return;
    }
    for (int h = first; h <= last; ++h) {
        HelperSet& set = railway.helperSets[static_cast<size_t>(h)];
        if (set.holder == 0) {
            train.helperSet = static_cast<int16_t>(h);
            set.holder = static_cast<int16_t>(-t);
            return;
        }
    }
    train.helpersFrom = 0;  // none free: the train runs without helpers
}

const PreShiftTable* preShiftTableFor(int entryPoint) {
    for (const PreShiftTable& table : preShiftTables)
        if (table.entryPoint == entryPoint) return &table;
    return nullptr;
}

int preShiftBlock(const Railway& railway, const PreShiftTable& table, int t, int k) {
    if (k < 0 || k >= static_cast<int>(table.blocks.size())) return noBlock;
    if (k >= table.farOnlyFrom) {
        const int destination = railway.train(t).destination;
        if (railway.terminals[static_cast<size_t>(destination)].entryPoint <= farEntryPoint)
            return noBlock;
    }
    return table.blocks[static_cast<size_t>(k)];
}

void placeWorkTrain(Railway& railway, int t) {
    Train& train = railway.train(t);
    if (train.schedTime == 0) return;
    Block& siding = railway.block(blk::WFH);
    siding.train = static_cast<int16_t>(t);
    siding.state = BlockState::Standing;
    siding.timer = static_cast<int16_t>(expectedTime(train) - railway.shiftStart);
    train.speedClass = 3;
}

}  // namespace

void drawLocoNumber(Railway& railway, Random& random, std::string_view prefix, int base,
                    int range) {
    ++railway.locoNumberCount;
    const int k = railway.locoNumberCount;
    std::string label;
    bool repeated = true;
    while (repeated) {
        const int n = base + random(range);
        label = std::string(prefix);
        label += static_cast<char>('0' + n / 10);
        label += static_cast<char>('0' + n % 10);
        repeated = false;
        for (int j = 1; j < k; ++j)
            if (railway.locoNumbers[static_cast<size_t>(j)].label == label) repeated = true;
    }
    railway.locoNumbers[static_cast<size_t>(k)].label = label;
    if (k <= helperSetCount) railway.helperSets[static_cast<size_t>(k)].holder = 0;
}

void callNextTrain(Railway& railway, int entryPoint) {
    Block& entry = railway.block(entryTrackOf(entryPoint));
    const int t = nextTrainOf(railway, entryPoint);
    if (t == 0) {
        // A Free entry track keeps no timer: a timer left running would bring in "train 0".
        entry.train = 0;
        entry.state = BlockState::Free;
        entry.timer = 0;
        return;
    }
    Train& train = railway.train(t);
    train.speedClass = speedClassOf(train.trainClass);
    entry.train = static_cast<int16_t>(t);
    entry.state = BlockState::Destination;
    reserveHelpers(railway, entryPoint, t);

    int entryTime = expectedTime(train);
    if (railway.setupMode) {
        const int spaced = railway.setupLastEntry + setupSpacing;
        if (spaced > entryTime) entryTime = spaced;
        railway.setupLastEntry = static_cast<int16_t>(entryTime);
    } else {
        const int earliest = railway.timeNow + entryLeadTime[static_cast<size_t>(entryPoint)];
        if (earliest > entryTime) entryTime = earliest;
    }
    train.lateness = static_cast<int16_t>(entryTime - train.schedTime);
    const int timer = entryTime - railway.timeNow - 1;
    entry.timer = static_cast<int16_t>(timer < 1 ? 1 : timer);
}

void placePreShiftTrain(Railway& railway, int entryPoint) {
    const PreShiftTable* table = preShiftTableFor(entryPoint);
    const int t = railway.block(entryTrackOf(entryPoint)).train;
    if (table == nullptr || t == 0) return;
    Train& train = railway.train(t);
    const int entered = expectedTime(train);
    if (entered < table->earliestEntry) {
        callNextTrain(railway, entryPoint);
        return;
    }
    const int k = -entered / 15;
    const int b = preShiftBlock(railway, *table, t, k);
    if (b != noBlock && railway.block(b).state == BlockState::Free) {
        Block& block = railway.block(b);
        block.timer = 0;
        block.train = static_cast<int16_t>(t);
        block.state = BlockState::Standing;
        if (b > lastBlockBeforeSummit && hasHelpersForSummit(train)) {
            railway.helperSets[static_cast<size_t>(train.helperSet)].holder = 0;
            train.helperSet = 0;
        }
    } else {
        train.schedTime = 0;  // cancelled; a helper set reserved for it stays reserved
    }
    callNextTrain(railway, entryPoint);
}

void applyDailyVariations(Railway& railway, Random& random) {
    railway.setupMode = true;
    railway.locoNumberCount = 0;
    for (const LocoNumberDraw& d : locoNumberTable)
        drawLocoNumber(railway, random, d.prefix, d.base, d.range);

    for (const SetupEntry& e : setupEntries) {
        railway.setupLastEntry = setupCountStart;
        callNextTrain(railway, e.entryPoint);
        for (int check = 0; check < e.preShiftChecks; ++check)
            if (railway.block(entryTrackOf(e.entryPoint)).timer == 1)
                placePreShiftTrain(railway, e.entryPoint);
    }
    railway.setupMode = false;
    railway.setupLastEntry = 0;

    for (const EngineSymbol& e : engineSymbols)
        railway.train(e.train).symbol =
            e.letter + railway.locoNumbers[static_cast<size_t>(e.locoNumber)].label;
    for (int t : workTrains)
        placeWorkTrain(railway, t);
    railway.timeNow = railway.shiftStart;
}

}  // namespace quillory
