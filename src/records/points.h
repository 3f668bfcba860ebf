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

}  // namespace quillory
