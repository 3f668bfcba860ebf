/*
 * Draws the small parts that the screens are put together from: stretches of track, junctions,
 * crossovers, train symbols, clock times and titles. The track methods take block numbers, look up
 * state and train in the railway and turn them into colours of the current scheme. Colours and
 * cursor position are shared through the screen, so these methods set both before they write. Some
 * return to the normal colours and others leave their last colour in force, so a caller should set
 * its own before writing on.
 */
#include "display/primitives.h"

#include <algorithm>
#include <array>

namespace quillory {

namespace {

// Values from 128 up blink: the error colour of Mono, 143, is 15 + 128, and that of Portable, 135,
// is 7 + 128.
struct SchemeRow {
    int highlight, info, error, report, title, titleBackground, track, route, alert;
    bool colourDisplay;
};

// The four schemes: Colour, Grey, Mono, Portable.
constexpr std::array<SchemeRow, 4> schemeTable{{
    //  highlight info error report title titleBg track route alert colourDisplay
    {15, 10, 12, 11, 15, 1, 14, 12, 14, true},  // Colour
    {15, 10, 12, 11, 15, 1, 14, 4, 14, true},   // Grey
    {15, 15, 143, 15, 9, 0, 7, 15, 15, false},  // Mono
    {7, 7, 135, 7, 0, 7, 15, 135, 7, false},    // Portable
}};

// Every state but Free counts as part of a route. Only the text colour changes; the background is
// the caller's.
void setStateColour(Scene& game, int block) {
    const ColourScheme& c = game.scheme;
    game.screen.setTextColour(game.railway.block(block).state == BlockState::Free ? c.trackColour
                                                                                  : c.routeColour);
}

void writeIn(Scene& game, int colour, std::string_view text) {
    game.screen.setTextColour(colour);
    game.screen.write(text);
}

}  // namespace

ColourScheme colourSchemeFor(SchemeKind kind) {
    const SchemeRow& r = schemeTable[static_cast<size_t>(kind)];
    ColourScheme s;
    s.kind = kind;
    s.highlightColour = r.highlight;
    s.infoColour = r.info;
    s.errorColour = r.error;
    s.reportColour = r.report;
    s.titleColour = r.title;
    s.titleBackground = r.titleBackground;
    s.trackColour = r.track;
    s.routeColour = r.route;
    s.alertColour = r.alert;
    s.colourDisplay = r.colourDisplay;
    return s;
}

void selectColourScheme(Scene& game, SchemeKind kind) {
    game.scheme = colourSchemeFor(kind);
    const bool colourMode = kind == SchemeKind::Colour || kind == SchemeKind::Grey;
    // Mono and Portable without a colour adaptor skip the clearing, so what was on the screen
    // stays there in its old colours.
    if (colourMode || game.colourAdaptor) {
        // Setting the text mode blanks the display.
        setNormalColours(game);
        game.screen.clear();
    }
    hideCursor(game);
}

void hideCursor(Scene& game) { game.screen.setCursorVisible(false); }
void showCursor(Scene& game) { game.screen.setCursorVisible(true); }

void setNormalColours(Scene& game) {
    game.screen.setTextColour(7);
    game.screen.setBackground(0);
}

void setLabelColours(Scene& game) {
    const bool colour = game.scheme.colourDisplay;
    game.screen.setTextColour(colour ? 15 : 0);
    game.screen.setBackground(colour ? 3 : 7);
}

void setNoticeColours(Scene& game) {
    const bool colour = game.scheme.colourDisplay;
    game.screen.setTextColour(colour ? 15 : 0);
    game.screen.setBackground(colour ? 6 : 7);
}

void drawPiece(Scene& game, int block, int column, int row, std::string_view text) {
    game.screen.gotoXY(column, row);
    setNormalColours(game);
    setStateColour(game, block);
    game.screen.write(text);
}

// The stem's train decides the picture. The straight track is tested first, so a train found on
// all three blocks is drawn as running straight, with "_" in place of the diagonal. If the stem is
// taken but its train is on neither branch, the junction looks the same as a free one.
void drawJunction(Scene& game, int stem, int diverging, int straight, int column, int row,
                  std::string_view character) {
    const Railway& railway = game.railway;
    const ColourScheme& c = game.scheme;
    setNormalColours(game);
    game.screen.gotoXY(column, row);
    const Block& st = railway.block(stem);
    if (st.state == BlockState::Free) {
        writeIn(game, c.trackColour, character);
    } else if (st.train == railway.block(straight).train) {
        writeIn(game, c.routeColour, "_");
    } else if (st.train == railway.block(diverging).train) {
        writeIn(game, c.routeColour, character);
    } else {
        writeIn(game, c.trackColour, character);
    }
}

// Compares the trains on the four corners to find which paths through the crossover are in use.
// The tests run from the most particular to the most general, so their order matters. With train 7
// at both upper corners and train 4 at both lower ones, two lit straight lines are drawn; with 7
// at upper left and lower right only, the diagonal down is lit. Every picture fills three cells on
// each of two rows, so it covers the one before it completely.
void drawCrossover(Scene& game, int upperLeft, int lowerLeft, int upperRight, int lowerRight,
                   int column, int row) {
    const Railway& railway = game.railway;
    const int track = game.scheme.trackColour;
    const int route = game.scheme.routeColour;
    const int ul = railway.block(upperLeft).train;
    const int ll = railway.block(lowerLeft).train;
    const int ur = railway.block(upperRight).train;
    const int lr = railway.block(lowerRight).train;

    // Each row is written as up to two runs of text, each in its own colour.
    struct Run {
        int colour;
        const char* text;
    };
    struct Picture {
        Run upper[2];
        Run lower[2];
    };
    Picture p{};
    // Two empty corners are equal too, both being 0, so the tests for 0 keep them from being taken
    // for a route.
    if (ul != 0 && ul == ur && ll != 0 && ll == lr) {
        p = {{{route, "___"}, {route, ""}}, {{route, "___"}, {route, ""}}};
    } else if (ul != 0 && ul == ur && ul == lr) {
        p = {{{route, "___"}, {route, ""}}, {{track, "/_"}, {route, "\\"}}};
    } else if (ul != 0 && ul == ur) {
        p = {{{route, "___"}, {route, ""}}, {{track, "/_"}, {track, "\\"}}};
    } else if (ul != 0 && ul == lr) {
        p = {{{route, "__"}, {track, "_"}}, {{track, "__"}, {route, "\\"}}};
    } else if (ll == 0) {
        // Settled before the lower left is compared with the right side, where an empty corner
        // would match another empty one.
        p = {{{track, "___"}, {track, ""}}, {{track, "/_\\"}, {track, ""}}};
    } else if (ll == ur) {
        p = {{{track, "_"}, {route, "__"}}, {{route, "/"}, {track, "_\\"}}};
    } else if (ll == lr) {
        p = {{{track, "___"}, {track, ""}}, {{route, "___"}, {route, ""}}};
    } else {
        p = {{{track, "___"}, {track, ""}}, {{track, "/_\\"}, {track, ""}}};
    }
    setNormalColours(game);
    game.screen.gotoXY(column, row);
    for (const Run& r : p.upper)
        writeIn(game, r.colour, r.text);
    game.screen.gotoXY(column, row + 1);
    for (const Run& r : p.lower)
        writeIn(game, r.colour, r.text);
}

// The branches come before the piece and the stem here, unlike in drawJunction, and all are plain
// ints, so a mix-up would still compile. The junction goes one row below the piece.
void drawPieceAndJunction(Scene& game, int diverging, int straight, int piece, int stem, int column,
                          int row) {
    drawPiece(game, piece, column, row, "_");
    drawJunction(game, stem, diverging, straight, column, row + 1, "\\");
}

void drawBlockSlot(Scene& game, int block, int column, int row, std::string_view left,
                   std::string_view right) {
    game.screen.gotoXY(column, row);
    setNormalColours(game);
    setStateColour(game, block);
    game.screen.write(left);
    const BlockState st = game.railway.block(block).state;
    // Both branches fill five cells, so the right end of the slot stays in its column whether or
    // not a train is shown.
    if (st == BlockState::Standing || st == BlockState::Passing) {
        drawTrainSymbol(game, block);
    } else {
        game.screen.write("_____");
    }
    // Needed again because drawTrainSymbol ends in the normal colours.
    setStateColour(game, block);
    game.screen.write(right);
}

void drawTrainSymbol(Scene& game, int block) {
    Railway& railway = game.railway;
    setNormalColours(game);
    const Block& b = railway.block(block);
    const Train& t = railway.train(b.train);
    if (game.scheme.colourDisplay) {
        game.screen.setBackground(t.isSF ? 1 : 7);
        game.screen.setTextColour(t.isSF ? 14 : 4);
    } else {
        setLabelColours(game);
    }
    if (b.state == BlockState::Standing && b.timer == 0 &&
        t.trainClass != TrainClass::LightHelpers) {
        game.screen.setBlink(true);
    }
    std::string symbol = t.symbol;
    // Pads a short symbol and cuts a long one to the five cells of the slot.
    symbol.resize(5, ' ');
    game.screen.write(symbol);
    setNormalColours(game);
}

// The value must be from 0 to 99; anything else gives characters that are not digits.
std::string twoDigits(int value) {
    std::string text;
    text += static_cast<char>('0' + value / 10);
    text += static_cast<char>('0' + value % 10);
    return text;
}

// Wraps a time by one day at most, so it must lie from -1440 to 2879. 1500 gives hour 25, which
// becomes "0100". For -30 the division truncates to hour 0 and minute -30, which is turned into
// minute 30 of hour -1 and then "2330".
std::string clockText(int time) {
    int h = time / 60;
    int m = time - 60 * h;
    if (h > 23) h -= 24;
    if (m < 0) {
        m += 60;
        h -= 1;
    }
    if (h < 0) h += 24;
    return twoDigits(h) + twoDigits(m);
}

void writeClock(Scene& game, int time) { game.screen.write(clockText(time)); }

void writeSpaces(Scene& game, int count) {
    if (count <= 0) return;
    // Written in at most two runs of 60, so 75 becomes 60 and 15, and 120 blanks are the most one
    // call writes.
    const int first = std::min(count, 60);
    game.screen.write(std::string(static_cast<size_t>(first), ' '));
    const int second = std::min(count - first, 60);
    if (second > 0) game.screen.write(std::string(static_cast<size_t>(second), ' '));
}

void writeHighlighted(Scene& game, std::string_view text) {
    game.screen.setTextColour(game.scheme.highlightColour);
    game.screen.write(text);
    setNormalColours(game);
}

void showTitle(Scene& game, std::string_view title) {
    setNormalColours(game);
    // Cleared while the background is still 0, before the title's background is set.
    game.screen.clear();
    game.screen.setTextColour(game.scheme.titleColour);
    game.screen.setBackground(game.scheme.titleBackground);
    game.screen.write("Quillory - ");
    game.screen.write(title);
    game.screen.newLine();
    game.screen.newLine();
    setNormalColours(game);
}

}  // namespace quillory
