#pragma once
#include <string>
#include <string_view>

#include "core/game.h"

namespace quillory {

// Sets every role of the scheme; a scheme that sets the text mode clears the screen.
void selectColourScheme(Game& game, SchemeKind kind);
ColourScheme colourSchemeFor(SchemeKind kind);

void hideCursor(Game& game);
void showCursor(Game& game);

void setNormalColours(Game& game);
void setLabelColours(Game& game);
void setNoticeColours(Game& game);

// Track drawing: each primitive moves the cursor to its position first.
void drawPiece(Game& game, int block, int column, int row, std::string_view text);
void drawJunction(Game& game, int stem, int diverging, int straight, int column, int row,
                  std::string_view character);
void drawCrossover(Game& game, int upperLeft, int lowerLeft, int upperRight, int lowerRight,
                   int column, int row);
void drawPieceAndJunction(Game& game, int diverging, int straight, int piece, int stem, int column,
                          int row);
void drawBlockSlot(Game& game, int block, int column, int row, std::string_view left,
                   std::string_view right);
// Writes the symbol of the block's train at the cursor.
void drawTrainSymbol(Game& game, int block);

std::string twoDigits(int value);
std::string clockText(int time);
void writeClock(Game& game, int time);
void writeSpaces(Game& game, int count);

}  // namespace quillory
