#pragma once
#include "core/game.h"
#include "model/events.h"

namespace quillory {

// Passes what the railway reported to the observers and shows it to the player, event by
// event in the order it happened.
void tell(Game& game, const Events& events);

}  // namespace quillory
