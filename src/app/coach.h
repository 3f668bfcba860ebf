#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "autopilot/planner.h"
#include "history/shift_history.h"
#include "replay/record.h"
#include "report/shift_report.h"

namespace quillory {

// How much the coach may play, in counts only (never a clock), so that the same record
// always gives the same coaching on every machine.
struct CoachBudget {
    int trains = 5;      // the largest losses looked at
    int overPoints = 5;  // a train is looked at when it lost more than this
    int firstStep = 10;  // the first step back from the charge, in minutes; each step doubles
    // The autopilot's work over all the trials of a record, in the minutes its look ahead
    // plays (autopilot::lookaheadMinutesPlayed): what a trial costs, whatever the line.
    int64_t work = 200000;
    int replays = 30;  // trials over all the trains
};

// What the autopilot does when it takes the record's shift over at one minute and plays on
// with its own moves, for one train: played until the train leaves the line, the record's
// shift ends, the train is sure to lose more than `giveUpAbove` (-1: never), or the
// autopilot's work has come to `workAllowed` (the trial is then not complete).
struct CoachTrial {
    bool reached = false;   // the replay got to the minute
    bool complete = false;  // played to the train's end or the shift's: `lost` is final
    bool gaveUp = false;    // the train was sure to lose more than the limit: not played on
    int lost = 0;           // the points the train lost over the whole run, record and all
    int minutesPlayed = 0;  // minutes the autopilot played
    int64_t work = 0;       // the look ahead's minutes it took
    // The autopilot's first decision from the minute, and its first move with its minute
    // (moveMinute -1: it moved nothing).
    autopilot::Decision first;
    autopilot::Decision move;
    int moveMinute = -1;
};

// Replays `record` to the minute `minute` (the clock shows it, its moves not yet given) and
// lets the autopilot play on from there, counting the points of the history's run `run`.
// A minute after the record's end is never reached: the record is played as it is.
CoachTrial playFromMinute(const Record& record, const ShiftHistory& history, int run, int minute,
                          int giveUpAbove = -1, int64_t workAllowed = INT64_MAX);

// Where the points went: for the largest losses of the history (the record's shift, as
// replayed), the last minute before each train's charge from which the autopilot, playing on
// from the record, loses at most half of that train's points, found by replaying the record
// within the budget. The largest loss first.
std::vector<CoachNote> coachShift(const Record& record, const ShiftHistory& history,
                                  const CoachBudget& budget = {});

}  // namespace quillory
