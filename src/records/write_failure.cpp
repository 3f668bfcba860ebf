/*
 * Shows a write error on row 23, waits for the player, then blanks the notice in normal colours.
 */
#include "records/write_failure.h"

#include "display/primitives.h"
#include "ui/messages.h"
#include "ui/mouse.h"

namespace quillory {

void showWriteFailure(Office& game) {
    hidePointer(game);
    game.screen.gotoXY(1, 23);
    game.screen.setBackground(4);
    game.screen.setTextColour(15);
    game.screen.write("Unable to write file - disk may be full or write-protected");
    game.screen.newLine();
    showPointer(game);
    showPointer(game);
    pressAnyKey(game);
    hidePointer(game);
    game.screen.gotoXY(1, 23);
    setNormalColours(game);
    // Sixty blanks cover the 58 characters of the notice.
    writeSpaces(game, 60);
}

}  // namespace quillory
