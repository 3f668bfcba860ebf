#include "records/points.h"

#include <string>

#include "records/score_log.h"
#include "ui/messages.h"

namespace quillory {

namespace {

std::string plural(int points) {
    return points > 1 ? "s" : "";
}

void addToScore(GameState& s, int change) {
    s.score = static_cast<int16_t>(s.score + change);
}

}  // namespace

void losePoints(Game& game, int points, std::string_view reason) {
    addToScore(game.state, -points);
    clearMessageLine(game);
    game.screen.setTextColour(game.state.scheme.errorColour);
    game.screen.write("You lose " + std::to_string(points) + " point" + plural(points) + " for ");
    game.screen.write(reason);
    beep(game, 138, 400);
    logScore(game, -points, reason);
    messagePause(game);
}

void gainPoints(Game& game, int points, std::string_view reason) {
    addToScore(game.state, points);
    clearMessageLine(game);
    game.screen.setTextColour(game.state.scheme.infoColour);
    game.screen.write("You gain " + std::to_string(points) + " bonus point" + plural(points) +
                      " for ");
    game.screen.write(reason);
    for (int hertz : {750, 790, 830, 870})
        beep(game, hertz, 50);
    logScore(game, points, reason);
    messagePause(game);
    clearMessageLine(game);
}

void timekeepingBonus(Game& game, int points, int train) {
    if (points == 0) return;
    const Train& t = game.state.train(train);
    const std::string quality = points >= 3 ? "excellent" : "good";
    const std::string service = t.trainClass == TrainClass::Passenger ? "passenger" : "priority";
    gainPoints(game, points, quality + " timekeeping of " + service + " service " + t.symbol);
}

void routeNotClear(Game& game) {
    showError(game, "That route is not clear");
    addToScore(game.state, -1);
    logScore(game, -1, "route not clear");
}

}  // namespace quillory
