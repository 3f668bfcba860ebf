/*
 * Builds the saved game's name from stem and suffix, and strips padding blanks from names for the
 * disk.
 */
#include "ui/file_names.h"

namespace quillory {

void setFileNames(FileNames& state, std::string_view fileStem) {
    // Longer stems are cut: QT41X becomes QT41.
    state.fileStem = std::string(fileStem.substr(0, 4));
    state.fileSuffix = "SAV";
    rebuildSavedGameName(state);
}

void rebuildSavedGameName(FileNames& state) {
    state.savedGameName = state.fileStem + "." + state.fileSuffix;
}

std::string diskName(std::string_view name) {
    std::string n(name);
    while (!n.empty() && n.back() == ' ')
        n.pop_back();
    return n;
}

}  // namespace quillory
