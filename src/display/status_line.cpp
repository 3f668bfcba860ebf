/*
 * Paints the top rows straight from the scene and keeps no state of its own. drawStatusLine runs
 * the helpers in turn, and all of them share the screen's one cursor and current colours, so each
 * part places the cursor before it writes. The points text is built apart from the drawing and
 * needs only the railway.
 */
#include "display/status_line.h"

#include <cstdio>
#include <cstdlib>

#include "display/primitives.h"
#include "model/line_title.h"

namespace quillory {

namespace {

constexpr const char* speedSquare = "\u25A0";
constexpr int speedBarLength = 7;

void drawTitleBar(Scene& game) {
    const ColourScheme& c = game.scheme;
    game.screen.setBackground(c.titleBackground);
    game.screen.setTextColour(c.titleColour);
    game.screen.gotoXY(1, 1);
    game.screen.write("  ");
    game.screen.write(lineTitle);
    game.screen.write("  ");
}

void drawClock(Scene& game) {
    setNormalColours(game);
    game.screen.setTextColour(game.scheme.highlightColour);
    game.screen.gotoXY(45, 1);
    game.screen.write("Time now: ");
    writeClock(game, game.railway.timeNow);
}

void drawSpeedControl(Scene& game) {
    game.screen.gotoXY(67, 1);
    writeHighlighted(game, "-");
    setNormalColours(game);
    game.screen.write(" Speed ");
    writeHighlighted(game, "+");
}

// Lit from the left: the shorter the minute, the more squares are lit.
void drawSpeedBar(Scene& game) {
    // With a minuteWait of 20, n is 4: squares 7 down to 4 take the info colour and the last three
    // the normal one. Below 10 all seven are lit; from 40 on none is.
    const int n = game.minuteWait / 5;
    game.screen.gotoXY(68, 2);
    setNormalColours(game);
    game.screen.setTextColour(game.scheme.infoColour);
    for (int i = speedBarLength; i >= 1; --i) {
        if (i < n) setNormalColours(game);
        game.screen.write(speedSquare);
    }
}

}  // namespace

std::string pointsText(const Railway& railway) {
    const int difference = std::abs(railway.startScore - railway.score);
    char number[16];
    std::snprintf(number, sizeof number, "%3d", difference);
    // An unchanged score counts as lost, with 0. Both labels have the same width, so the number
    // stays in its column.
    return std::string("Points ") + (railway.score > railway.startScore ? "gained:" : "lost:  ") +
           number;
}

void drawStatusLine(Scene& game) {
    drawTitleBar(game);
    drawClock(game);
    drawSpeedControl(game);
    drawSpeedBar(game);
    game.screen.setTextColour(game.scheme.infoColour);
    game.screen.gotoXY(61, 3);
    game.screen.write(pointsText(game.railway));
}

}  // namespace quillory
