/*
 * Runs one railway minute, collecting its events, then shows them.
 */
#include "core/minute_tick.h"

#include "core/tell.h"

namespace quillory {

void tickAndTell(Game& game) {
    Events events;
    minuteTick(game.railway, events);
    tell(game, events);
}

}  // namespace quillory
