#pragma once
#include <string>

#include "records/office.h"

namespace quillory {

// The question before the first minute of a shift: writes the Dispatcher's List file
// when the player answers Y.
void offerDispatchersList(Office& game);

// fileStem "PRT." fileSuffix, at most 11 characters.
std::string dispatchersListName(const FileNames& state);
// The whole list, lines ended by CR LF. Every listed train costs one random draw, in the
// order the trains are looked at.
std::string dispatchersListText(Office& game, const std::string& name);
// The time the list gives for train t: its expected time moved by a draw of up to half an
// hour either way and cut to a multiple of 10 minutes.
int listedTime(Office& game, int train);

}  // namespace quillory
