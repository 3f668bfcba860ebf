#pragma once
#include <string>
#include <string_view>

#include "display/scene.h"

namespace quillory {

// Sets every role of the scheme; a scheme that sets the text mode clears the screen.
void selectColourScheme(Scene& game, SchemeKind kind);
ColourScheme colourSchemeFor(SchemeKind kind);

void hideCursor(Scene& game);
void showCursor(Scene& game);

void setNormalColours(Scene& game);
void setLabelColours(Scene& game);
void setNoticeColours(Scene& game);

// Track drawing: each primitive moves the cursor to its position first.
void drawPiece(Scene& game, int block, int column, int row, std::string_view text);
void drawJunction(Scene& game, int stem, int diverging, int straight, int column, int row,
                  std::string_view character);
void drawCrossover(Scene& game, int upperLeft, int lowerLeft, int upperRight, int lowerRight,
                   int column, int row);
void drawPieceAndJunction(Scene& game, int diverging, int straight, int piece, int stem, int column,
                          int row);
void drawBlockSlot(Scene& game, int block, int column, int row, std::string_view left,
                   std::string_view right);
// Writes the symbol of the block's train at the cursor.
void drawTrainSymbol(Scene& game, int block);

std::string twoDigits(int value);
std::string clockText(int time);
void writeClock(Scene& game, int time);
void writeSpaces(Scene& game, int count);

void writeHighlighted(Scene& game, std::string_view text);

// Clears the screen and writes the title on its first row.
void showTitle(Scene& game, std::string_view title);

}  // namespace quillory
