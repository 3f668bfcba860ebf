/*
 * Runs a whole shift in three stages: set-up, minutes, closing. Each minute takes commands until
 * one of them, or the lack of one, sets game.minuteDone; then the railway is ticked and the
 * observers are told. The stages share the Game, where railway.shiftOver ends the loop and
 * dailySave chooses between the daily and the ordinary offers.
 */
#include "core/main_loop.h"

#include "core/command_step.h"
#include "core/minute_tick.h"
#include "core/rating.h"
#include "display/diagrams.h"
#include "display/primitives.h"
#include "display/traffic_report.h"
#include "model/daily_variations.h"
#include "model/line_title.h"
#include "model/railway_model.h"
#include "records/dispatchers_list.h"
#include "records/saved_game.h"
#include "ui/messages.h"
#include "ui/mouse.h"
#include "ui/options.h"

namespace quillory {

void startUp(Game& game, std::optional<uint64_t> seed) {
    Railway& railway = game.railway;
    setOptionDefaults(game, "QT41");
    showTitle(game, lineTitle);
    // Must come before the model and its variations are built, as both draw on game.random; the
    // same seed then starts them from the same numbers.
    game.random.reseed(seed ? *seed : game.platform.clockSeed());
    setNormalColours(game);
    game.screen.setTextColour(game.scheme.infoColour);
    railway.shiftStart = 0;
    railway.shiftEnd = newShiftEnd;
    railway.shiftOver = false;
    railway.score = startingScore;
    railway.startScore = railway.score;
    game.diagram = Diagram::East;
    railway.setupLastEntry = 0;
    startMouse(game, "mouse pointer over the label (BSP, AL1, SN,",
               "and so on) and clicking the left mouse");
    buildRailwayModel(railway, game.random);
    applyDailyVariations(railway, game.random);
    railway.timeNow = railway.shiftStart;
    buildClickRegions(game.regions);
    const bool daily = !game.dailySave.empty();
    if (daily)
        continueDailyShift(game, game.dailySave);
    else
        offerContinue(game);
    drawTrafficReport(game);
    pressAnyKey(game);
    // A clock that has left the shift's start means a continued game, which gets no such offer.
    if (railway.timeNow == railway.shiftStart && !daily) offerDispatchersList(game);
    setNormalColours(game);
    game.screen.clear();
    hideCursor(game);
}

void runShift(Game& game) {
    Railway& railway = game.railway;
    while (!railway.shiftOver) {
        drawCurrentDiagram(game);
        if (alertShown(game)) beep(game, 440, 250);
        do {
            commandStep(game);
            if (!game.minuteDone) drawCurrentDiagram(game);
        } while (!game.minuteDone);
        // Quitting sets both flags in commandStep, so the minute in which the player quits is not
        // run.
        if (!railway.shiftOver) {
            tickAndTell(game);
            for (ShiftObserver* observer : game.observers)
                observer->endOfMinute(railway);
        }
    }
}

void endShift(Game& game) {
    // A shift that has reached its end has nothing left to continue, so no save is offered.
    if (game.railway.timeNow < game.railway.shiftEnd) {
        if (game.dailySave.empty())
            offerSave(game);
        else
            game.positionSaved = offerSaveTo(game, game.dailySave);
    }
    rateShift(game);
    showCursor(game);
    game.platform.present(game.screen);
}

int runGame(Game& game, std::optional<uint64_t> seed, const GameStages& stages) {
    startUp(game, seed);
    // An empty std::function throws when called, so a stage the caller left out is skipped.
    if (stages.startedUp) stages.startedUp(game);
    runShift(game);
    if (stages.shiftOver) stages.shiftOver(game);
    endShift(game);
    return 0;
}

}  // namespace quillory
