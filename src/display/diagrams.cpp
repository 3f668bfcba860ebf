#include "display/diagrams.h"

#include "display/diagram_layout.h"
#include "display/east_layout.h"
#include "display/primitives.h"
#include "display/status_line.h"
#include "display/west_layout.h"

namespace quillory {

namespace {

using layout::Draw;
using layout::Step;

// The helpersOffAt of a train whose helpers come off at Summit.
constexpr int summitStation = 85;

void drawCommandLegend(Game& game) {
    setNormalColours(game);
    game.screen.setTextColour(game.state.scheme.infoColour);
    game.screen.gotoXY(10, 2);
    game.screen.write("Press ");
    setNoticeColours(game);
    game.screen.gotoXY(16, 2);
    game.screen.write(" D - other screen  ");
    game.screen.gotoXY(37, 2);
    game.screen.write(" Q - quit          ");
    game.screen.gotoXY(16, 3);
    game.screen.write(" A - arrivals, etc ");
    setNormalColours(game);
}

void writeAt(Game& game, int column, int row, int colour, std::string_view text) {
    setNormalColours(game);
    game.screen.setTextColour(colour);
    game.screen.gotoXY(column, row);
    game.screen.write(text);
}

// Kern Jct: blocks 5, 6 and 7 have no running time, so their timers tell whether a route
// runs through the junction; block 6 leads on to KJ2, block 7 up to KJ1.
void drawKernJctCell(Game& game, const Step& s) {
    const GameState& st = game.state;
    const Block& towardsKJ2 = st.block(s.blocks[0]);
    const Block& towardsKJ1 = st.block(s.blocks[1]);
    const bool lit = towardsKJ2.timer + towardsKJ1.timer != 0;
    writeAt(game, s.column, s.row, lit ? st.scheme.routeColour : st.scheme.trackColour,
            towardsKJ2.timer == 0 ? s.text : "_");
}

// The diagonal between a short section and the lower Mojave tracks is lit while the
// train routed through the section is the one in MJ3 or MJ4.
void drawMojaveYardCell(Game& game, const Step& s) {
    const GameState& st = game.state;
    const Block& section = st.block(s.blocks[0]);
    const bool lit = section.timer != 0 && (section.train == st.block(s.blocks[1]).train ||
                                            section.train == st.block(s.blocks[2]).train);
    writeAt(game, s.column, s.row, lit ? st.scheme.routeColour : st.scheme.trackColour, s.text);
}

// CH and ch share one slot; a departing train on ch takes precedence.
void drawChaffeeSlot(Game& game, const Step& s) {
    const int departure = s.blocks[0];
    const int shown = game.state.block(departure).train != 0 ? departure : s.blocks[1];
    drawBlockSlot(game, shown, s.column, s.row, s.text, s.right);
}

bool mustLeaveHelpersAtSummit(const GameState& st, int block) {
    const Block& b = st.block(block);
    if (b.state != BlockState::Standing) return false;
    const Train& t = st.train(b.train);
    return t.helpersOffAt == summitStation && t.helperSet != 0;
}

void drawReminderLabel(Game& game, const Step& s) {
    const GameState& st = game.state;
    game.screen.gotoXY(s.column, s.row);
    if (mustLeaveHelpersAtSummit(st, s.blocks[0]) || mustLeaveHelpersAtSummit(st, s.blocks[1])) {
        setLabelColours(game);
        game.screen.write(s.text);
    } else {
        setNormalColours(game);
        writeSpaces(game, static_cast<int>(s.text.size()));
    }
    setNormalColours(game);
}

bool waitsForOrders(const Block& b) { return b.state == BlockState::Standing && b.timer == 0; }

// A train on the other diagram waits for orders: work trains and light helpers do not
// count, but any train waiting on the arrival track named (Chaffee) does.
bool otherScreenWaiting(const GameState& st, const Step& s) {
    for (int b = s.blocks[0]; b <= s.blocks[1]; ++b) {
        const Block& block = st.block(b);
        if (!waitsForOrders(block)) continue;
        const TrainClass cls = st.train(block.train).trainClass;
        if (cls != TrainClass::WorkTrain && cls != TrainClass::LightHelpers) return true;
    }
    return s.blocks[2] != 0 && waitsForOrders(st.block(s.blocks[2]));
}

void drawIndicatorArrows(Game& game, const Step& s) {
    GameState& st = game.state;
    setNormalColours(game);
    if (otherScreenWaiting(st, s)) {
        st.alertPending = true;
        game.screen.setTextColour(st.scheme.alertColour + 128);
    }
    game.screen.gotoXY(s.column, s.row);
    game.screen.write(s.text);
    setNormalColours(game);
}

void drawStep(Game& game, const Step& s) {
    const auto& b = s.blocks;
    switch (s.draw) {
    case Draw::FixedText:
        writeAt(game, s.column, s.row, 7, s.text);
        break;
    case Draw::Piece:
        drawPiece(game, b[0], s.column, s.row, s.text);
        break;
    case Draw::Junction:
        drawJunction(game, b[0], b[1], b[2], s.column, s.row, s.text);
        break;
    case Draw::Crossover:
        drawCrossover(game, b[0], b[1], b[2], b[3], s.column, s.row);
        break;
    case Draw::PieceAndJunction:
        drawPieceAndJunction(game, b[2], b[3], b[0], b[1], s.column, s.row);
        break;
    case Draw::BlockSlot:
        drawBlockSlot(game, b[0], s.column, s.row, s.text, s.right);
        break;
    case Draw::KernJctCell:
        drawKernJctCell(game, s);
        break;
    case Draw::MojaveYardCell:
        drawMojaveYardCell(game, s);
        break;
    case Draw::ChaffeeSlot:
        drawChaffeeSlot(game, s);
        break;
    case Draw::ReminderLabel:
        drawReminderLabel(game, s);
        break;
    case Draw::IndicatorArrows:
        drawIndicatorArrows(game, s);
        break;
    }
}

void drawDiagram(Game& game, layout::Layout steps) {
    drawStatusLine(game);
    drawCommandLegend(game);
    for (const Step& s : steps)
        drawStep(game, s);
    setNormalColours(game);
}

}  // namespace

void drawWestScreen(Game& game) { drawDiagram(game, layout::westLayout); }

void drawEastScreen(Game& game) { drawDiagram(game, layout::eastLayout); }

void drawCurrentDiagram(Game& game) {
    if (game.state.currentScreen)
        drawEastScreen(game);
    else
        drawWestScreen(game);
}

}  // namespace quillory
