#pragma once
#include <string>
#include <vector>

#include "model/shift_observer.h"
#include "records/office.h"

namespace quillory {

// Everything the game touches, passed to every operation: no globals. Each layer takes the
// part of it that it needs: drawing the scene, talking to the player the console, keeping
// the files the office; the railway itself runs on its own.
struct Game : Office {
    bool minuteDone = false;
    std::vector<ShiftObserver*> observers;
    // A daily shift (--daily) has its own saved game, named here: its start offers neither a
    // saved game nor the Dispatcher's List, it continues from this file when it is there,
    // and Q saves to it. Empty for every other shift.
    std::string dailySave;
    bool positionSaved = false;  // the position was saved at the end of the shift
    // The hints that said "wait" in the minute `waitHintMinute` hold the clock until
    // `waitHintUntilMs` at most (command_step.cpp).
    int waitHintMinute = -100000;
    int64_t waitHintUntilMs = 0;

    Game(Platform& p, Random& r) : Office(p, r) {}
    Game(Platform& p, Random& r, Files& f) : Office(p, r, f) {}
};

}  // namespace quillory
