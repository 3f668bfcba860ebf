#pragma once
#include <string>
#include <vector>

#include "model/railway.h"

namespace quillory {

// What the rules guarantee of a Railway at every moment of a shift, between any two
// steps of the game:
// - a Free block has train 0 and timer 0, every other block names a train of the roster;
// - every train on the line (named by a block) has speed class 1 to 3;
// - a helper set's holder, when not 0, is minus a train of the roster whose helperSet or
//   lightHelperSet names that set, and a train's helperSet and lightHelperSet each name
//   a set held by that train (a cancelled train keeps the set reserved for it);
// - a light-helpers train number is in use (lightHelperSet not 0) exactly when its set
//   names it as holder, and exactly while that train is on the line;
// - no train is the destination of two routes, and every train on the line stands in, or
//   is bound for, exactly one block (Standing or Destination).
// Returns one line for each fault found, empty when the state is sound.
std::vector<std::string> checkInvariants(const Railway& railway);

}  // namespace quillory
