#pragma once
#include "model/events.h"
#include "model/place_codes.h"
#include "model/railway.h"
#include "model/random.h"

namespace quillory {

bool isBlock(const Railway& railway, int id);

// The entry point through which the train in block `from` leaves the territory.
inline int destinationEntryPoint(const Railway& railway, int from) {
    const Train& t = railway.train(railway.block(from).train);
    return railway.terminals[static_cast<size_t>(t.destination)].entryPoint;
}
// Westbound trains are those bound for the Bakersfield end (entry points 1 to 5), except
// at CH, where the coal train's first move, to Mojave, runs east: the way a train in
// block `from` runs that leaves by entry point `exitPoint`.
bool runsEast(int exitPoint, int from);
// The way the train in block `from` runs.
bool isEastbound(const Railway& railway, int from);
// A move from `from` to `to` goes the wrong way for a train that leaves by `exitPoint`
// (away from it, or onto a track that never leads there); it costs a point.
bool isWrongRoute(const Railway& railway, int exitPoint, int from, int to);

// A train pushed by helpers: it holds a helper set and is not itself light helpers.
inline bool isPushed(const Train& train) {
    return train.trainClass != TrainClass::LightHelpers && train.helperSet != 0;
}
// The two Summit tracks between which helpers are cut off.
inline bool isSummitHelperTrack(int b) { return b == blk::SU2 || b == blk::SU3; }
// The block holds a train that a move may start from: standing, or on its way in.
inline bool hasTrainToMove(const Railway& railway, int block) {
    const Block& b = railway.block(block);
    return (b.state == BlockState::Standing || b.state == BlockState::Destination) && b.train != 0;
}

// The move of the train in `from` to `to`, checked against the operating rules and the
// route rules: the route reserved, the helpers cut off at Summit, or the refusal reported.
// Uncoupling at Summit draws its minutes from the generator.
void orderMove(Railway& railway, Random& random, Events& events, int from, int to);

}  // namespace quillory
