#include "display/diagrams.h"

namespace quillory {

void drawCurrentDiagram(Game&) {}

}  // namespace quillory
