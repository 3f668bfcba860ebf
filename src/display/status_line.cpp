#include "display/status_line.h"

#include <cstdio>
#include <cstdlib>

#include "display/primitives.h"
#include "ui/messages.h"

namespace quillory {

namespace {

constexpr const char* titleBar = "  Tehachapi route, California, 1965  ";
constexpr const char* speedSquare = "\u25A0";
constexpr int speedBarLength = 7;

void drawTitleBar(Game& game) {
    const ColourScheme& c = game.state.scheme;
    game.screen.setBackground(c.titleBackground);
    game.screen.setTextColour(c.titleColour);
    game.screen.gotoXY(1, 1);
    game.screen.write(titleBar);
}

void drawClock(Game& game) {
    setNormalColours(game);
    game.screen.setTextColour(game.state.scheme.highlightColour);
    game.screen.gotoXY(45, 1);
    game.screen.write("Time now: ");
    writeClock(game, game.state.timeNow);
}

void drawSpeedControl(Game& game) {
    game.screen.gotoXY(67, 1);
    writeHighlighted(game, "-");
    setNormalColours(game);
    game.screen.write(" Speed ");
    writeHighlighted(game, "+");
}

// Lit from the left: the shorter the minute, the more squares are lit.
void drawSpeedBar(Game& game) {
    const int n = game.state.minuteWait / 5;
    game.screen.gotoXY(68, 2);
    setNormalColours(game);
    game.screen.setTextColour(game.state.scheme.infoColour);
    for (int i = speedBarLength; i >= 1; --i) {
        if (i < n) setNormalColours(game);
        game.screen.write(speedSquare);
    }
}

}  // namespace

std::string pointsText(const GameState& state) {
    const int difference = std::abs(state.startScore - state.score);
    char number[16];
    std::snprintf(number, sizeof number, "%3d", difference);
    return std::string("Points ") + (state.score > state.startScore ? "gained:" : "lost:  ") +
           number;
}

void drawStatusLine(Game& game) {
    drawTitleBar(game);
    drawClock(game);
    drawSpeedControl(game);
    drawSpeedBar(game);
    game.screen.setTextColour(game.state.scheme.infoColour);
    game.screen.gotoXY(61, 3);
    game.screen.write(pointsText(game.state));
}

}  // namespace quillory
