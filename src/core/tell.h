#pragma once
#include "core/game.h"
#include "model/events.h"
#include "records/points.h"

namespace quillory {

// Passes what the railway reported to the observers and shows it to the player, event by
// event in the order it happened.
void tell(Game& game, const Events& events, ScoreLogging logging = ScoreLogging::On);

}  // namespace quillory
