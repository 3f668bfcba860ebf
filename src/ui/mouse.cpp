#include "ui/mouse.h"

namespace quillory {

bool clickWaiting(Game& game) {
    GameState& s = game.state;
    if (!s.mousePresent) return false;
    if (game.platform.clickWaiting()) {
        if (auto click = game.platform.takeClick()) {
            s.clickPending = true;
            s.clickColumn = static_cast<int16_t>(click->column);
            s.clickRow = static_cast<int16_t>(click->row);
        }
    }
    return s.clickPending;
}

int regionAt(const GameState& state, int screen) {
    int result = 0;
    for (int k = state.regionFirst[static_cast<size_t>(screen)];
         k <= state.regionLast[static_cast<size_t>(screen)] && k >= 1; ++k) {
        const ClickRegion& r = state.clickRegions[static_cast<size_t>(k)];
        if (r.left <= state.clickColumn && state.clickColumn <= r.right &&
            r.top <= state.clickRow && state.clickRow <= r.bottom)
            result = r.id;
    }
    return result;
}

void buildClickRegions(GameState&) {}

void consumeClick(Game& game) { game.state.clickPending = false; }

bool waitForKeyOrClick(Game& game, int ms) {
    for (;;) {
        if (game.platform.keyWaiting() || clickWaiting(game)) return true;
        const int64_t start = game.platform.nowMs();
        const bool input = game.platform.waitForInput(game.screen, ms);
        if (!input) return false;
        if (game.platform.keyWaiting() || clickWaiting(game)) return true;
        // A click while no mouse is in use: drop it and keep waiting out the time left.
        game.platform.takeClick();
        if (ms >= 0) {
            ms -= static_cast<int>(game.platform.nowMs() - start);
            if (ms <= 0) return false;
        }
    }
}

}  // namespace quillory
