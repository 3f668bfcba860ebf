/*
 * Plays a record through a fresh game at the watcher's pace and gathers the summary and the last
 * screen. One cursor serves both the platform and the files, so the two advance through the record
 * together.
 */
#include "app/watched_replay.h"

#include <memory>

#include "display/primitives.h"
#include "model/random.h"

namespace quillory {

WatchedReplay watchReplay(const Record& record, const std::string& fileName, ReplayPace& pace) {
    RecordCursor cursor(record, fileName);
    ReplayPlatform platform(cursor, &pace);
    ReplayFiles replayFiles(cursor);
    LastReadFiles files(replayFiles);
    Random random;
    auto game = std::make_unique<Game>(platform, random, files);
    // The game holds only a pointer to the platform, which is declared earlier and so outlives it.
    game->observers.push_back(&platform);
    WatchedReplay watched;
    ShiftOutcome& outcome = watched.outcome;
    outcome.record = "Record: " + fileName + " (replayed)";
    prepareReplay(record.header, *game, outcome);
    try {
        playShift(*game, record.header.seed, files, outcome);
        cursor.expectEnd();
    } catch (const RecordEnded&) {
        finishOutcome(*game, outcome);
        outcome.result = "The record ends at " + clockText(clockAtEnd(game->railway));
    } catch (const ReplayStopped&) {
        finishOutcome(*game, outcome);
        outcome.result = "Replay stopped at " + clockText(clockAtEnd(game->railway));
        watched.stopped = true;
    }
    outcome.dispatcher = dispatcherLine(cursor.dispatchers());
    // Copied out here, because the game is destroyed on return.
    watched.last = game->screen;
    return watched;
}

}  // namespace quillory
