#pragma once
#include <vector>

#include "core/game_state.h"
#include "core/random.h"
#include "core/shift_observer.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/screen.h"

namespace quillory {

// Everything the game touches, passed to every operation: no globals.
struct Game {
  private:
    DiskFiles diskFiles_;  // the files, unless the caller puts a seam in front of them

  public:
    GameState state;
    Screen screen;
    Platform& platform;
    Random& random;
    Files& files;
    std::vector<ShiftObserver*> observers;

    Game(Platform& p, Random& r) : platform(p), random(r), files(diskFiles_) {}
    Game(Platform& p, Random& r, Files& f) : platform(p), random(r), files(f) {}
};

}  // namespace quillory
