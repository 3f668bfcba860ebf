#pragma once
#include <string>

#include "app/session.h"
#include "platform/screen.h"
#include "replay/record.h"
#include "replay/replay.h"

namespace quillory {

// How a record played before a watcher came out: the summary's lines, whether the watcher
// stopped it, and the last screen of the game.
struct WatchedReplay {
    ShiftOutcome outcome;
    bool stopped = false;
    Screen last;
};

// Plays a record again at the pace's speed, to its end, to where it ends early or to where
// the watcher stops it. The terminal and the page watch a replay so.
WatchedReplay watchReplay(const Record& record, const std::string& fileName, ReplayPace& pace);

}  // namespace quillory
