#include "records/points.h"

#include <string>

#include "records/score_log.h"
#include "ui/messages.h"

namespace quillory {

namespace {

std::string plural(int points) { return points > 1 ? "s" : ""; }

void addToScore(GameState& s, int change) { s.score = static_cast<int16_t>(s.score + change); }

void announce(Game& game, int colour, const std::string& text) {
    clearMessageLine(game);
    game.screen.setTextColour(colour);
    game.screen.write(text);
}

}  // namespace

void losePoints(Game& game, int points, std::string_view reason) {
    addToScore(game.state, -points);
    const std::string text = "You lose " + std::to_string(points) + " point" + plural(points) +
                             " for " + std::string(reason);
    announce(game, game.state.scheme.errorColour, text);
    beep(game, 138, 400);
    logScore(game, -points, reason);
    // A log notice takes the message line for its prompt: the announcement stays for the pause.
    announce(game, game.state.scheme.errorColour, text);
    messagePause(game);
}

void gainPoints(Game& game, int points, std::string_view reason) {
    addToScore(game.state, points);
    const std::string text = "You gain " + std::to_string(points) + " bonus point" +
                             plural(points) + " for " + std::string(reason);
    announce(game, game.state.scheme.infoColour, text);
    for (int hertz : {750, 790, 830, 870})
        beep(game, hertz, 50);
    logScore(game, points, reason);
    announce(game, game.state.scheme.infoColour, text);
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
