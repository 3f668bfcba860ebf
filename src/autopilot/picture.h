#pragma once
#include "model/railway.h"

namespace quillory::autopilot {

// What a dispatcher at the keyboard can know, and nothing more: the rules of the line
// (its blocks, terminals and timetable as printed), the trains on the line as the
// diagrams and the move dialogue show them, and the trains that the arrivals screen
// lists for the coming hour, at the time it shows. Later trains, how late they will be,
// which are cancelled, and the game's random generator are not in it.
//
// The picture is kept as a railway record of its own, so that the autopilot can run the
// game's own rules on it to try a move ahead; only the trains named above run in it.
struct Picture {
    Railway line;

    bool operator==(const Picture&) const = default;
};

// The one place where the autopilot looks at the game.
Picture buildPicture(const Railway& game);

}  // namespace quillory::autopilot
