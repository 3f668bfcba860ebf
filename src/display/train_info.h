#pragma once
#include <string>
#include <string_view>

#include "display/scene.h"
#include "model/train_names.h"

namespace quillory {

inline constexpr int trainInfoRow = 22;
inline constexpr int trainTimingRow = 23;

// Row 22: direction arrow, symbol, class, origin and destination of the train in `from`.
std::string trainInfoLine(const Railway& railway, int from, bool eastbound);
// Row 23: time in hand or lost, and how long the train stays or where its helpers come
// off. Empty for light helpers.
std::string trainTimingLine(const Railway& railway, int from);

void showTrainInfo(Scene& game, int from, bool eastbound);
void clearTrainInfo(Scene& game);

}  // namespace quillory
