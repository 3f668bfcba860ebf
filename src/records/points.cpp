#include "records/points.h"

#include "ui/messages.h"

namespace quillory {

void losePoints(Game& game, int points, std::string_view) {
    game.state.score = static_cast<int16_t>(game.state.score - points);
}

void routeNotClear(Game& game) {
    showError(game, "That route is not clear");
    game.state.score = static_cast<int16_t>(game.state.score - 1);
}

void timekeepingBonus(Game& game, int points, int) {
    if (points == 0) return;
    game.state.score = static_cast<int16_t>(game.state.score + points);
}

}  // namespace quillory
