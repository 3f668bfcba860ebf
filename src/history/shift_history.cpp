/*
 * Builds a minute-by-minute log of every train's run and of the score changes. start empties the
 * log and takes the first sighting; endOfMinute adds one for each new minute, and finish takes the
 * last and closes the log to further sightings. All three go through record, which compares the
 * sighting with the open run of each train number and opens, extends or ends runs. Score changes
 * arrive separately through happened or scoreChange and are charged to a run as well as listed.
 */
#include "history/shift_history.h"

#include <algorithm>
#include <utility>

#include "history/railway_reading.h"
#include "model/railway.h"

namespace quillory {

using namespace history_reading;

namespace {

// The run's symbol (trailing blanks removed) against the one the train carries now.
bool sameSymbol(const std::string& run, const std::array<char, 5>& now) {
    // The carried symbol is padded with blanks and the run's is not, so the padding is left out of
    // the length before comparing.
    size_t n = now.size();
    while (n > 0 && now[n - 1] == ' ')
        --n;
    return run.size() == n && run.compare(0, n, now.data(), n) == 0;
}

}  // namespace

// Adding a day before the second remainder brings negative minutes into range: -10 becomes 1430,
// which is "2350". 345 gives "0545".
std::string minuteText(int minute) {
    const int m = ((minute % 1440) + 1440) % 1440;
    const int hh = m / 60;
    const int mm = m % 60;
    std::string text(4, '0');
    text[0] = static_cast<char>('0' + hh / 10);
    text[1] = static_cast<char>('0' + hh % 10);
    text[2] = static_cast<char>('0' + mm / 10);
    text[3] = static_cast<char>('0' + mm % 10);
    return text;
}

// The run is returned without any minutes; record adds the first sample right after storing it,
// and last() is meaningful only from then on.
TrainRun ShiftHistory::newRun(const Railway& railway, int train, SimTime minute) const {
    const TrainFacts facts = readTrain(railway, train);
    TrainRun run;
    run.train = train;
    run.symbol = facts.symbol;
    run.isSF = facts.isSF;
    run.trainClass = facts.trainClass;
    run.speedClass = facts.speedClass;
    run.origin = facts.origin;
    run.destination = facts.destination;
    run.originName = facts.originName;
    run.destinationName = facts.destinationName;
    run.first = minute;
    // Room for the rest of the shift at once: a minute's sighting then never moves the run.
    run.minutes.reserve(static_cast<size_t>(std::max(shiftEnd_ - minute + 2, 1)));
    return run;
}

void ShiftHistory::start(const Railway& railway) {
    const ShiftFacts shift = readShift(railway);
    runs_.clear();
    changes_.clear();
    openRun_.fill(-1);
    lateness_.fill(0);
    placeCodes_ = readPlaceCodes(railway);
    shiftStart_ = shift.shiftStart;
    shiftEnd_ = shift.shiftEnd;
    startMinute_ = shift.timeNow;
    endMinute_ = shift.timeNow;
    startScore_ = shift.startScore;
    scoreAtStart_ = shift.score;
    finalScore_ = shift.score;
    // Lies before any minute of a shift, so the record call below is not taken for a repeat.
    lastRecorded_ = -10000;
    started_ = true;
    finished_ = false;
    record(railway, false);
}

void ShiftHistory::endOfMinute(const Railway& railway) {
    if (!started_ || finished_) return;
    record(railway, false);
}

void ShiftHistory::finish(const Railway& railway, ShiftEnd end) {
    if (!started_ || finished_) return;
    // Passing true lets this sighting overwrite the one already made for the same minute.
    record(railway, true);
    end_ = end;
    finished_ = true;
}

void ShiftHistory::happened(const Railway& railway, const Event& event) {
    switch (event.kind) {
    case EventKind::PointsLost:
    case EventKind::RouteNotClear:
        // Events carry their points as a positive amount; from here on a loss is negative.
        scoreChange(railway.timeNow, -event.points, event.text, event.train);
        break;
    case EventKind::PointsGained:
        scoreChange(railway.timeNow, event.points, event.text, event.train);
        break;
    default:
        break;
    }
}

void ShiftHistory::scoreChange(SimTime minute, int points, std::string reason, int train) {
    // The score as the history knows it: the next sighting reads it again from the railway.
    finalScore_ += points;
    ScoreChange change{minute, points, std::move(reason), train, -1};
    if (train >= 1 && train <= trainCapacity) {
        // The open run comes first. Without one, the search goes backwards, so a train number used
        // several times is charged on its latest run.
        change.run = openRun_[static_cast<size_t>(train)];
        // The train may have left the line in the minute that charged it.
        for (int r = static_cast<int>(runs_.size()) - 1; change.run < 0 && r >= 0; --r)
            if (runs_[static_cast<size_t>(r)].train == train) change.run = r;
    }
    if (change.run >= 0) {
        TrainRun& run = runs_[static_cast<size_t>(change.run)];
        if (points < 0)
            run.pointsLost -= points;
        else
            run.pointsGained += points;
    }
    changes_.push_back(std::move(change));
}

// Takes one sighting and brings every run up to its minute. Without replaceLast a minute not later
// than the last recorded one is ignored, so calling twice in a minute adds nothing.
void ShiftHistory::record(const Railway& railway, bool replaceLast) {
    readSighting(railway, sighting_);
    const SimTime minute = sighting_.minute;
    const bool again = minute <= lastRecorded_;
    if (again && !replaceLast) return;  // this minute is already known
    for (int t = 1; t <= trainCapacity; ++t) {
        const TrainSighting& seen = sighting_.trains[static_cast<size_t>(t)];
        // A reference, so setting it to -1 or to a new index updates openRun_ itself.
        int& open = openRun_[static_cast<size_t>(t)];
        if (open < 0 && seen.block == 0) continue;
        if (open >= 0 && seen.block != 0 &&
            !sameSymbol(runs_[static_cast<size_t>(open)].symbol, seen.symbol)) {
            // Light helpers under a new set: the number is the same, the run is not.
            runs_[static_cast<size_t>(open)].left = true;
            runs_[static_cast<size_t>(open)].leftAt = minute;
            // With no run open, the code below starts a new one for the same train number in this
            // same minute.
            open = -1;
        }
        if (seen.block == 0) {
            if (open >= 0) {
                TrainRun& run = runs_[static_cast<size_t>(open)];
                if (run.last() >= minute) {
                    // Gone within the minute it was last seen in: drop that sighting.
                    if (run.minutes.size() > 1) run.minutes.pop_back();
                }
                run.left = true;
                run.leftAt = minute;
                open = -1;
            }
            continue;
        }
        RunMinute sample{static_cast<int16_t>(seen.block), seen.timer, seen.allowance, seen.state};
        if (open < 0) {
            open = static_cast<int>(runs_.size());
            runs_.push_back(newRun(railway, t, minute));
        } else if (seen.state == RunState::Outside) {
            const TrainRun& run = runs_[static_cast<size_t>(open)];
            const RunMinute& before = run.minutes.back();
            // A train counts as held outside when it was already outside on this same block and
            // its lateness has grown since the last sighting. The first sighting of a run has
            // nothing to compare with and stays Outside.
            if (before.block == seen.block && seen.lateness > lateness_[static_cast<size_t>(t)] &&
                (before.state == RunState::Outside || before.state == RunState::HeldOutside))
                sample.state = RunState::HeldOutside;
        }
        // Stored only after the comparison above, which needs the earlier value.
        lateness_[static_cast<size_t>(t)] = seen.lateness;
        TrainRun& run = runs_[static_cast<size_t>(open)];
        // A run that began without a speed class takes the first nonzero one seen later.
        if (run.speedClass == 0) run.speedClass = seen.speedClass;
        // Keeps one sample per minute, so an index into minutes is the offset from first. If first
        // is 100 and three samples exist, last() is 102: a sighting at 102 replaces the third,
        // while one at 105 first repeats it for 103 and 104.
        if (!run.minutes.empty() && run.last() >= minute) {
            run.minutes.back() = sample;
        } else {
            // A minute the history was not told of keeps the train where it was last seen.
            while (!run.minutes.empty() && run.last() + 1 < minute)
                run.minutes.push_back(run.minutes.back());
            run.minutes.push_back(sample);
        }
    }
    lastRecorded_ = minute;
    endMinute_ = minute;
    // Replaces the running total kept by scoreChange, so changes already in the railway's score
    // are not counted twice.
    finalScore_ = sighting_.score;
}

}  // namespace quillory
