#pragma once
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

    Game(Platform& p, Random& r) : Office(p, r) {}
    Game(Platform& p, Random& r, Files& f) : Office(p, r, f) {}
};

}  // namespace quillory
