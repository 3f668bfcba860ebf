#pragma once
#include <string>

#include "core/game.h"

namespace quillory {

// The question before the first minute of a shift: writes the Dispatcher's List file
// when the player answers Y.
void offerDispatchersList(Game& game);

// fileStem "PRT." fileSuffix, at most 11 characters.
std::string dispatchersListName(const GameState& state);
// The whole list, lines ended by CR LF. Every listed train costs one random draw, in the
// order the trains are looked at.
std::string dispatchersListText(Game& game, const std::string& name);
// The time the list gives for train t: its expected time moved by a draw of up to half an
// hour either way and cut to a multiple of 10 minutes.
int listedTime(Game& game, int train);

}  // namespace quillory
