#pragma once
#include <string_view>

#include "model/points.h"
#include "records/points.h"

namespace quillory {

// A score change made on the railway and shown at once, as the game shows what the railway
// reports: for the tests of the announcements and the score log.
inline void losePoints(Office& game, int points, std::string_view reason) {
    Events events;
    losePoints(game.railway, events, points, reason);
    presentEvents(game, events);
}
inline void gainPoints(Office& game, int points, std::string_view reason) {
    Events events;
    gainPoints(game.railway, events, points, reason);
    presentEvents(game, events);
}
inline void timekeepingBonus(Office& game, int points, int train) {
    Events events;
    timekeepingBonus(game.railway, events, points, train);
    presentEvents(game, events);
}
inline void routeNotClear(Office& game) {
    Events events;
    routeNotClear(game.railway, events);
    presentEvents(game, events);
}

}  // namespace quillory
