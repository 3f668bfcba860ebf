#pragma once
#include "core/game.h"

namespace quillory {

// Runs the route rules of the start place `from` for the train standing in (or bound for)
// it: reserves the first alternative whose blocks are free and whose conditions hold, or
// shows the refusal. Returns false, having done nothing, when `from` has no route rules.
bool runRouteRules(Game& game, int from, int to);

}  // namespace quillory
