#pragma once
#include "model/events.h"
#include "model/railway.h"

namespace quillory {

// Runs the route rules of the start place `from` for the train standing in (or bound for)
// it: reserves the first alternative whose blocks are free and whose conditions hold, or
// reports the refusal. Returns false, having done nothing, when `from` has no route rules.
bool runRouteRules(Railway& railway, Events& events, int from, int to);

}  // namespace quillory
