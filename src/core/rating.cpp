#include "core/rating.h"

#include "display/primitives.h"
#include "ui/messages.h"
#include "ui/mouse.h"

namespace quillory {

namespace {

void finishPrompt(Game& game) {
    setNormalColours(game);
    game.screen.gotoXY(37, 2);
    writeSpaces(game, 20);
    game.screen.gotoXY(1, messageRow);
    game.screen.write("Press ");
    writeHighlighted(game, "Q");
    game.screen.write(" to finish");
    for (;;) {
        waitForKeyOrClick(game, -1);
        char answer = ' ';
        if (clickWaiting(game)) {
            answer = clickedLetter(game, 7, messageRow, "Q");
        } else {
            answer = upperCaseKey(readCommandKey(game));
        }
        if (answer == 'Q') return;
    }
}

}  // namespace

void rateShift(Game& game) { finishPrompt(game); }

}  // namespace quillory
