#pragma once
#include "core/game.h"

namespace quillory {

// Sets every option to its start value, picks the colour scheme and names the files.
void setOptionDefaults(Game& game, std::string_view fileStem);
// The options box; always returns "#".
char optionsMenu(Game& game);

}  // namespace quillory
