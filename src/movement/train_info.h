#pragma once
#include <string>
#include <string_view>

#include "core/game.h"

namespace quillory {

inline constexpr int trainInfoRow = 22;
inline constexpr int trainTimingRow = 23;

std::string_view trainClassName(TrainClass cls);
// The name of a station where helpers come off ("Summit").
std::string_view helpersOffPlaceName(int station);

// Row 22: direction arrow, symbol, class, origin and destination of the train in `from`.
std::string trainInfoLine(const GameState& state, int from, bool eastbound);
// Row 23: time in hand or lost, and how long the train stays or where its helpers come
// off. Empty for light helpers.
std::string trainTimingLine(const GameState& state, int from);

void showTrainInfo(Game& game, int from, bool eastbound);
void clearTrainInfo(Game& game);

}  // namespace quillory
