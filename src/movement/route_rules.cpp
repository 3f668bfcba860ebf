#include "movement/route_rules.h"

namespace quillory {

bool runRouteRules(Game&, int, int) { return false; }

}  // namespace quillory
