/*
 * Sets the game up from the record's header, runs it with the record's seed and turns a
 * RecordEnded on the way into CutShort.
 */
#include "replay/headless_replay.h"

#include "replay/daily_shift.h"

namespace quillory {

ReplayEnd replayToEnd(Game& game, RecordCursor& cursor, const GameStages& stages) {
    const RecordHeader& header = cursor.record().header;
    prepareGameFor(header, game);
    try {
        runGame(game, header.seed, stages);
        cursor.expectEnd();
    } catch (const RecordEnded&) {
        return ReplayEnd::CutShort;
    }
    return ReplayEnd::Whole;
}

}  // namespace quillory
