/*
 * Turns the rows of the roster table into numbered trains and draws which of them run and how
 * late. buildRoster clears the old numbering, then defines the rows in order, applying each
 * headway pair and the work-train rule once the later train exists. A schedTime of 0 marks a train
 * that does not run, which is also how the spare rows drop out.
 */
#include "model/roster.h"

namespace quillory {

namespace {

// The Santa Fe's own: its entry points from Bakersfield and Barstow, and its Bakersfield yard.
constexpr int santaFeFromBakersfield = 2;
constexpr int santaFeFromBarstow = 9;
constexpr int bakersfieldSF = 12;  // terminal

// The highest lastTrain of any entry point is the number of trains defined so far, so the next
// train's number follows from these ranges.
int16_t trainCount(const Railway& railway) {
    int16_t count = 0;
    for (int e = 1; e <= railway.entryPointCount; ++e)
        if (railway.entryPoints[static_cast<size_t>(e)].lastTrain > count)
            count = railway.entryPoints[static_cast<size_t>(e)].lastTrain;
    return count;
}

void applyHeadwayPairsEndingAt(Railway& railway, int t) {
    for (const HeadwayPair& pair : headwayPairs)
        if (pair.later == t) applyHeadway(railway, pair.earlier, pair.later);
}

// Must follow the second train's definition, which would otherwise overwrite the 0 set here.
void applyWorkTrainRule(Railway& railway) {
    if (railway.train(firstWorkTrain).schedTime != 0) railway.train(secondWorkTrain).schedTime = 0;
}

}  // namespace

bool isSantaFeTrain(const TrainDefinition& d) {
    return d.group == santaFeFromBakersfield || d.group == santaFeFromBarstow ||
           d.destination == bakersfieldSF;
}

Train timetableTrain(const TrainDefinition& d) {
    Train t;
    t.symbol = d.symbol;
    t.symbol.resize(5, ' ');
    t.origin = d.origin;
    t.destination = d.destination;
    t.trainClass = d.trainClass;
    t.isSF = isSantaFeTrain(d);
    t.helpersFrom = d.helpersFrom;
    t.helpersOffAt = d.helpersOffAt;
    t.allowance = d.allowance;
    t.workStop = {d.workStop1, d.workStop2};
    t.workDwell = {d.workDwell1, d.workDwell2};
    return t;
}

void defineTrain(Railway& railway, Random& random, const TrainDefinition& d) {
    const int number = trainCount(railway) + 1;
    EntryPoint& group = railway.entryPoints[static_cast<size_t>(d.group)];
    if (group.firstTrain == 0) group.firstTrain = static_cast<int16_t>(number);
    group.lastTrain = static_cast<int16_t>(number);

    // The timetable's train, not yet called (speed class 0) and holding no helpers.
    Train& t = railway.train(number);
    t = timetableTrain(d);
    // A negative hour counts back from midnight: -5 and 5 give -295, which is 19:05 the evening
    // before.
    t.schedTime = static_cast<int16_t>(60 * d.hour + d.minute);

    if (d.probability < random(100)) t.schedTime = 0;

    const int disruption = group.disruptionDelay;
    // Each draw has its own statement because C++ does not fix the order in which operands of a
    // sum are evaluated, and a seed must give the same roster everywhere.
    const int fromRange = random(d.lateRange);
    const int fromDisruption = random(disruption);
    const int fromTen = random(10);
    // With a range of 120 and a disruption delay of 30, the lateness runs from 10 to 167 minutes.
    t.lateness = static_cast<int16_t>(fromRange + fromDisruption + fromTen + disruption / 3);
}

void applyHeadway(Railway& railway, int a, int b) {
    const Train& earlier = railway.train(a);
    Train& later = railway.train(b);
    if (earlier.schedTime == 0 || later.schedTime == 0) return;
    const int ea = expectedTime(earlier);
    const int eb = expectedTime(later);
    if (eb <= ea) later.lateness = static_cast<int16_t>(later.lateness + ea - eb + headwayMinutes);
}

void buildRoster(Railway& railway, Random& random) {
    for (Train& t : railway.trains)
        t.origin = 0;
    // Without this, a second build would carry on numbering after the last train.
    for (EntryPoint& e : railway.entryPoints) {
        e.firstTrain = 0;
        e.lastTrain = 0;
    }
    for (size_t i = 0; i < rosterTable.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        defineTrain(railway, random, rosterTable[i]);
        applyHeadwayPairsEndingAt(railway, number);
        if (number == secondWorkTrain) applyWorkTrainRule(railway);
    }
}

}  // namespace quillory
