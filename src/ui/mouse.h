#pragma once
#include <string_view>

#include "ui/console.h"

namespace quillory {

// Finds out whether the terminal reports mouse presses; when it does, explains the mouse
// in a notice box whose middle two lines the caller gives.
void startMouse(Console& game, std::string_view line1, std::string_view line2);
// Takes a press waiting in the platform into the click state; true while a click is pending.
bool clickWaiting(Console& game);
// Forgets the pending click.
void consumeClick(Console& game);
// The id of the region of screen 1-3 holding the pending click's cell; 0 for none.
// The click stays pending.
int regionAt(const Console& game, int screen);
// Fills the click-region table.
void buildClickRegions(ClickRegions& regions);
// The pointer is drawn by the terminal itself: showing and hiding it are no-ops.
inline void showPointer(Console&) {}
inline void hidePointer(Console&) {}

// Waits until a key is waiting or a click is pending (ms < 0: no limit).
bool waitForKeyOrClick(Console& game, int ms);

}  // namespace quillory
