#pragma once
#include <string>
#include <vector>

#include "history/shift_history.h"

namespace quillory::history_reading {

// Every read the shift history makes of the railway's state lives in railway_reading.cpp,
// so that the history follows the railway's record wherever it moves.

struct ShiftFacts {
    SimTime timeNow = 0;
    SimTime shiftStart = 0;
    SimTime shiftEnd = 0;
    int score = 0;
    int startScore = 0;
};

struct TrainFacts {
    std::string symbol;  // trailing blanks removed
    bool isSF = false;
    TrainClass trainClass = TrainClass::Passenger;
    int speedClass = 0;
    int origin = 0;
    int destination = 0;
    std::string originName;
    std::string destinationName;
};

ShiftFacts readShift(const Railway& railway);
TrainFacts readTrain(const Railway& railway, int train);
std::vector<std::string> readPlaceCodes(const Railway& railway);
// Where every train stands: its front block (the one it stands on or runs through; an
// entry track for a train waiting outside), its state there and its timers. The held
// state is left to the caller, which knows the minute before.
void readSighting(const Railway& railway, ShiftHistory::Sighting& sighting);

}  // namespace quillory::history_reading
