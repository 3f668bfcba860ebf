#include "display/diagrams.h"

#include "display/diagram_layout.h"
#include "display/east_layout.h"
#include "display/primitives.h"
#include "display/status_line.h"
#include "display/west_layout.h"
#include "model/alert.h"
#include "model/place_codes.h"
#include "model/stations.h"

namespace quillory {

namespace {

using layout::Draw;
using layout::Step;

void drawCommandLegend(Scene& game) {
    setNormalColours(game);
    game.screen.setTextColour(game.scheme.infoColour);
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

void writeAt(Scene& game, int column, int row, int colour, std::string_view text) {
    setNormalColours(game);
    game.screen.setTextColour(colour);
    game.screen.gotoXY(column, row);
    game.screen.write(text);
}

// Kern Jct: blocks 5, 6 and 7 have no running time, so their timers tell whether a route
// runs through the junction; block 6 leads on to KJ2, block 7 up to KJ1.
void drawKernJctCell(Scene& game, const Step& s) {
    const Railway& railway = game.railway;
    const Block& towardsKJ2 = railway.block(s.blocks[0]);
    const Block& towardsKJ1 = railway.block(s.blocks[1]);
    const bool lit = towardsKJ2.timer + towardsKJ1.timer != 0;
    writeAt(game, s.column, s.row, lit ? game.scheme.routeColour : game.scheme.trackColour,
            towardsKJ2.timer == 0 ? s.text : "_");
}

// The diagonal between a short section and the lower Mojave tracks is lit while the
// train routed through the section is the one in MJ3 or MJ4.
void drawMojaveYardCell(Scene& game, const Step& s) {
    const Railway& railway = game.railway;
    const Block& section = railway.block(s.blocks[0]);
    const bool lit = section.timer != 0 && (section.train == railway.block(s.blocks[1]).train ||
                                            section.train == railway.block(s.blocks[2]).train);
    writeAt(game, s.column, s.row, lit ? game.scheme.routeColour : game.scheme.trackColour, s.text);
}

// CH and ch share one slot; a departing train on ch takes precedence.
void drawChaffeeSlot(Scene& game, const Step& s) {
    const int departure = s.blocks[0];
    const int shown = game.railway.block(departure).train != 0 ? departure : s.blocks[1];
    drawBlockSlot(game, shown, s.column, s.row, s.text, s.right);
}

bool mustLeaveHelpersAtSummit(const Railway& railway, int block) {
    const Block& b = railway.block(block);
    if (b.state != BlockState::Standing) return false;
    const Train& t = railway.train(b.train);
    return hasHelpersForSummit(t);
}

void drawReminderLabel(Scene& game, const Step& s) {
    const Railway& railway = game.railway;
    game.screen.gotoXY(s.column, s.row);
    if (mustLeaveHelpersAtSummit(railway, s.blocks[0]) ||
        mustLeaveHelpersAtSummit(railway, s.blocks[1])) {
        setLabelColours(game);
        game.screen.write(s.text);
    } else {
        setNormalColours(game);
        writeSpaces(game, static_cast<int>(s.text.size()));
    }
    setNormalColours(game);
}

// A train on the other diagram waits for orders: work trains and light helpers do not
// count, but any train waiting on the arrival track named (Chaffee) does.
bool otherScreenWaiting(const Railway& railway, const Step& s) {
    for (int b = s.blocks[0]; b <= s.blocks[1]; ++b) {
        const Block& block = railway.block(b);
        if (!waitsForOrders(block)) continue;
        const TrainClass cls = railway.train(block.train).trainClass;
        if (cls != TrainClass::WorkTrain && cls != TrainClass::LightHelpers) return true;
    }
    return s.blocks[2] != 0 && waitsForOrders(railway.block(s.blocks[2]));
}

void drawIndicatorArrows(Scene& game, const Step& s) {
    Railway& railway = game.railway;
    setNormalColours(game);
    if (otherScreenWaiting(railway, s)) {
        game.screen.setTextColour(game.scheme.alertColour + 128);
    }
    game.screen.gotoXY(s.column, s.row);
    game.screen.write(s.text);
    setNormalColours(game);
}

void drawStep(Scene& game, const Step& s) {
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

void drawDiagram(Scene& game, layout::Layout steps) {
    drawStatusLine(game);
    drawCommandLegend(game);
    for (const Step& s : steps)
        drawStep(game, s);
    setNormalColours(game);
}

}  // namespace

void drawWestScreen(Scene& game) { drawDiagram(game, layout::westLayout); }

void drawEastScreen(Scene& game) { drawDiagram(game, layout::eastLayout); }

bool alertShown(const Scene& game) {
    // The east diagram's indicator on the west one counts any train on Chaffee's arrival
    // track, light helpers too.
    return trainsWaitForOrders(game.railway) ||
           (game.diagram == Diagram::West && waitsForOrders(game.railway.block(blk::CH_ARR)));
}

void drawCurrentDiagram(Scene& game) {
    if (game.diagram == Diagram::East)
        drawEastScreen(game);
    else
        drawWestScreen(game);
}

}  // namespace quillory
