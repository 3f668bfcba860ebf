#pragma once
#include <string>
#include <string_view>

#include "records/office.h"

namespace quillory {

// The score log of this game's file names, in the current directory: fileStem "LOG."
// fileSuffix (QT41LOG.SAV by default).
std::string scoreLogName(const FileNames& state);
// One line of the log without its line end: the change right-aligned in 5 characters,
// a blank and the reason.
std::string logEntry(int change, std::string_view reason);

// With logging on, writes one entry to the score log: the first entry of a game creates
// the log, later ones append to it. A log that cannot be written is reported on row 25
// and the game goes on.
void logScore(Office& game, int change, std::string_view reason);

}  // namespace quillory
