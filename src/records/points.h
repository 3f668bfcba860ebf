#pragma once
#include <string_view>

#include "model/events.h"
#include "records/office.h"

namespace quillory {

// Shows what the railway reported, in order: a loss with a low tone, a gain with four
// rising tones, a refusal or a route not clear as an error, each score change logged.
// Reports of trains moving show nothing.
void presentEvent(Office& game, const Event& event);
void presentEvents(Office& game, const Events& events);

// A score change made and shown at once.
void losePoints(Office& game, int points, std::string_view reason);
void gainPoints(Office& game, int points, std::string_view reason);
// A bonus for the timekeeping of passenger or priority train `train`; nothing for 0 points.
void timekeepingBonus(Office& game, int points, int train);
// "That route is not clear", and one point lost without a tone.
void routeNotClear(Office& game);

}  // namespace quillory
