#pragma once
#include <string>

#include "model/random.h"
#include "platform/files.h"
#include "ui/console.h"

namespace quillory {

// What keeping the game's files takes: the console to ask and tell the player, the files,
// and the random generator (the Dispatcher's List draws from it).
struct Office : Console {
  private:
    DiskFiles diskFiles_;  // the files, unless the caller puts a seam in front of them

  public:
    Random& random;
    Files& files;
    // The saved game the shift was continued from, set as it is restored; empty for a new
    // shift. A fact of the start, in neither the railway's hash nor the saved game.
    std::string continuedFrom;

    Office(Platform& p, Random& r) : Console(p), random(r), files(diskFiles_) {}
    Office(Platform& p, Random& r, Files& f) : Console(p), random(r), files(f) {}
};

}  // namespace quillory
