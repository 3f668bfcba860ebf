#pragma once
#include <string>
#include <string_view>

#include "core/game_state.h"

namespace quillory {

// fileStem as given, fileSuffix "SAV", and the saved game's name from them.
void setFileNames(GameState& state, std::string_view fileStem);
// savedGameName := fileStem + "." + fileSuffix.
void rebuildSavedGameName(GameState& state);
// The name on disk: trailing blanks of a short suffix are not part of it.
std::string diskName(std::string_view name);

}  // namespace quillory
