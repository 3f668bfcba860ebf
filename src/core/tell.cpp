/*
 * Each event reaches every observer before it is presented, and is presented before the next one
 * is passed on.
 */
#include "core/tell.h"

#include "records/points.h"

namespace quillory {

void tell(Game& game, const Events& events, ScoreLogging logging) {
    for (const Event& event : events) {
        for (ShiftObserver* observer : game.observers)
            observer->happened(game.railway, event);
        presentEvent(game, event, logging);
    }
}

}  // namespace quillory
