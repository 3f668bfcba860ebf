#pragma once
#include "movement/route_table.h"

namespace quillory {
namespace routes {
using namespace blk;

inline constexpr std::array<RoutePlace, 0> sandcutCaliente = {};

}  // namespace routes
}  // namespace quillory
