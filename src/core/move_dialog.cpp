#include "core/move_dialog.h"

#include <string>
#include <string_view>

#include "core/tell.h"
#include "display/primitives.h"
#include "display/train_info.h"
#include "model/blocks.h"
#include "movement/move_rules.h"
#include "movement/move_texts.h"
#include "ui/click_region_table.h"
#include "ui/messages.h"
#include "ui/mouse.h"

namespace quillory {

namespace {

void switchScreen(Game& game) {
    game.diagram = otherDiagram(game.diagram);
    setNormalColours(game);
    hidePointer(game);
    game.screen.clear();
    showPointer(game);
}

// Asks for a place: a block, a switch box, or 0 when the command is to end (nothing typed,
// a click on no place, or "No such place"). At "Move to: " (`from` given) a click on the
// start place again is not an answer.
int askPlace(Game& game, std::string_view prompt, int from) {
    Railway& railway = game.railway;
    for (;;) {
        clearMessageLine(game);
        writeHighlighted(game, prompt);
        // The click that opened the dialog names the start place; one beside every
        // place only opened it.
        if (from == 0 && clickWaiting(game) && regionAt(game, placeScreen(game)) == 0)
            consumeClick(game);
        waitForKeyOrClick(game, -1);
        if (clickWaiting(game)) {
            const int place = regionAt(game, placeScreen(game));
            consumeClick(game);
            if (from != 0 && place == from) continue;
            return place;
        }
        const std::string text = readPlaceText(game);
        clearMessageLine(game);
        if (text.empty()) return 0;
        if (text.size() >= 4) continue;
        const int place = lookupPlace(railway, text);
        if (place == 0) showError(game, noSuchPlaceText);
        return place;
    }
}

void makeMove(Game& game, int from, int to) {
    if (!isBlock(game.railway, to)) {
        // The switch boxes stand for no track.
        showError(game, notPossibleText);
        return;
    }
    clearTrainInfo(game);
    Events events;
    orderMove(game.railway, game.random, events, from, to);
    tell(game, events);
}

}  // namespace

int placeScreen(const Scene& scene) { return scene.diagram == Diagram::East ? 2 : 3; }

void moveDialog(Game& game) {
    Railway& railway = game.railway;
    const int from = askPlace(game, moveFromPrompt, 0);
    if (click::isOtherDiagramBox(from)) {
        switchScreen(game);
        return;
    }
    if (!isBlock(railway, from)) return;
    if (!hasTrainToMove(railway, from)) {
        showError(game, nothingToMoveText);
        return;
    }
    showTrainInfo(game, from, isEastbound(railway, from));
    const int to = askPlace(game, moveToPrompt, from);
    if (to != 0) makeMove(game, from, to);
    clearTrainInfo(game);
}

}  // namespace quillory
