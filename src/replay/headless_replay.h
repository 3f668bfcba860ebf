#pragma once
#include "core/game.h"
#include "core/main_loop.h"
#include "replay/replay.h"

namespace quillory {

// How a record's replay headless came to its end.
enum class ReplayEnd {
    Whole,     // the game and the record ended together
    CutShort,  // the record stops before the game does (its program was killed)
};

// Plays the record of the cursor headless from its start to its end, the one way every
// headless replay runs (the game's --check and --report, the board's verification): the game
// is made the record's shift (prepareGameFor) and run as a game is run (runGame), with
// `stages` between its stages. The game's platform and files are the caller's, built on the
// cursor (a ReplayPlatform or one derived from it, files over ReplayFiles), so that it can
// watch what it needs; the game's seed is the record's. A record that does not fit the game
// throws ReplayError, and what a stage or a watcher throws goes through.
ReplayEnd replayToEnd(Game& game, RecordCursor& cursor, const GameStages& stages = {});

}  // namespace quillory
