#pragma once
#include "model/events.h"
#include "model/railway.h"
#include "model/random.h"

namespace quillory {

bool isBlock(const Railway& state, int id);

// The entry point through which the train in block `from` leaves the territory.
int destinationEntryPoint(const Railway& state, int from);
// Westbound trains are those bound for the Bakersfield end (entry points 1 to 5), except
// at CH, where the coal train's first move, to Mojave, runs east.
bool isEastbound(const Railway& state, int from);

// The move of the train in `from` to `to`, checked against the operating rules and the
// route rules: the route reserved, the helpers cut off at Summit, or the refusal reported.
// Uncoupling at Summit draws its minutes from the generator.
void orderMove(Railway& railway, Random& random, Events& events, int from, int to);

}  // namespace quillory
