#pragma once
#include <string_view>

#include "model/events.h"
#include "records/office.h"

namespace quillory {

// Shows what the railway reported, in order: a loss with a low tone, a gain with four
// rising tones, a refusal or a route not clear as an error, each score change logged.
// Reports of trains moving show nothing. With ScoreLogging::Off the changes are shown as
// ever but not logged (the charges at the rating are not the log's).
enum class ScoreLogging { On, Off };
void presentEvent(Office& game, const Event& event, ScoreLogging logging = ScoreLogging::On);
void presentEvents(Office& game, const Events& events);

}  // namespace quillory
