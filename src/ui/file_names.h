#pragma once
#include <string>
#include <string_view>

#include "ui/console.h"

namespace quillory {

// fileStem as given, fileSuffix "SAV", and the saved game's name from them.
void setFileNames(FileNames& names, std::string_view fileStem);
// savedGameName := fileStem + "." + fileSuffix.
void rebuildSavedGameName(FileNames& names);
// The name on disk: trailing blanks of a short suffix are not part of it.
std::string diskName(std::string_view name);

}  // namespace quillory
