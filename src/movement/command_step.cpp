#include "movement/command_step.h"

namespace quillory {

// Until moves can be given, every minute passes at once.
void commandStep(Game& game) { game.state.minuteDone = true; }

}  // namespace quillory
