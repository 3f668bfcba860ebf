#pragma once
#include "core/game.h"

namespace quillory {

// Takes a press waiting in the platform into the click state; true while a click is pending.
bool clickWaiting(Game& game);
// Forgets the pending click.
void consumeClick(Game& game);
// Waits until a key is waiting or a click is pending (ms < 0: no limit).
bool waitForKeyOrClick(Game& game, int ms);

}  // namespace quillory
