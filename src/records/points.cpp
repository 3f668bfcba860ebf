#include "records/points.h"

namespace quillory {

void losePoints(Game& game, int points, std::string_view) {
    game.state.score = static_cast<int16_t>(game.state.score - points);
}

void timekeepingBonus(Game& game, int points, int) {
    if (points == 0) return;
    game.state.score = static_cast<int16_t>(game.state.score + points);
}

}  // namespace quillory
