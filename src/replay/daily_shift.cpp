/*
 * Ties a game or a record header to one day: the day gives the saved game its name, and the
 * header's version decides whether a game gets it.
 */
#include "replay/daily_shift.h"

#include "records/saved_game.h"

namespace quillory {

void makeDailyShift(Game& game, const std::string& day) {
    game.dailySave = dailySavedGameName(game.names, day);
}

void prepareGameFor(const RecordHeader& header, Game& game) {
    if (header.version == dailyRecordFormatVersion) makeDailyShift(game, header.daily);
}

void markDaily(RecordHeader& header, const std::string& day, const std::string& ticket) {
    header.version = dailyRecordFormatVersion;
    header.daily = day;
    header.ticket = ticket;
}

}  // namespace quillory
