#pragma once
#include <string_view>

#include "ui/console.h"

namespace quillory {

// Sets every option to its start value, picks the colour scheme and names the files.
void setOptionDefaults(Console& game, std::string_view fileStem);
// The options box: one key chooses an option; always returns "#", which is no command,
// so the prompt that opened it is asked again.
char optionsMenu(Console& game);
// Whether typed text may become the file-name suffix: ASCII letters and digits, possibly
// followed by blanks. The suffix ends up in file names, so nothing else is let through.
bool suffixTextAcceptable(std::string_view text);

}  // namespace quillory
