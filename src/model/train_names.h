#pragma once
#include <string_view>

#include "model/train.h"

namespace quillory {

std::string_view trainClassName(TrainClass cls);
// The name of a station where helpers come off ("Summit").
std::string_view helpersOffPlaceName(int station);

}  // namespace quillory
