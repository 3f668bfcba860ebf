#pragma once
#include <istream>
#include <string>
#include <string_view>

#include "records/office.h"

namespace quillory {

// Heads every saved game; a file with another text is from another version.
inline constexpr std::string_view savedGameStamp = "Revised     27 Nov 1997";

// At start-up: asks whether to continue a saved game and, on "Y" (or "~", which takes a
// file of any version), lays the saved game over the fresh state. On every other path,
// and for a file that is missing, of another version or damaged, the fresh state stays.
void offerContinue(Office& game);
// At the end of a shift quit early: asks whether to save the present position and writes
// the saved game on "Y"; a file that cannot be written is reported on row 23.
void offerSave(Office& game);
// The same to the file named; whether the position was saved.
bool offerSaveTo(Office& game, const std::string& fileName);

// A daily shift (--daily) keeps its saved game in a file of its own beside the player's,
// named by its day, so that it never replaces the player's saved game and a shift of one
// day is never continued on another: QT41-daily-2026-12-25.SAV.
std::string dailySavedGameName(const FileNames& names, std::string_view day);
// At the start of a daily shift, in place of the offer to continue: the day's saved game,
// when there is one, is laid over the fresh state without a question (the same notices as
// the offer's for a file of another version or a damaged one); with none, nothing is said.
void continueDailyShift(Office& game, const std::string& fileName);

// What a saved game holds: the railway, and the speed and the logging of the game saved.
struct SavedGame : Railway {
    int16_t minuteWait = 20;
    bool scoreLogging = false;
    int16_t logWrites = 0;

    bool operator==(const SavedGame&) const = default;
};

SavedGame savedGameOf(const Office& game);
void restoreSavedGame(Office& game, const SavedGame& saved);

// The saved game: the text of the file, lines ended by CR LF.
std::string writeSavedGame(const SavedGame& saved);

enum class SavedGameStatus { Ok, VersionDiffers, Damaged };

// Lays a saved game over the state when every line of it is sound and holds only values
// the game can hold; otherwise the state is left exactly as it was. The version text is
// not checked when anyVersion is set.
SavedGameStatus readSavedGame(std::string_view text, SavedGame& state, bool anyVersion);
// The same from a stream, of which no more is read than a sound file can hold.
SavedGameStatus readSavedGame(std::istream& in, SavedGame& state, bool anyVersion);

// The number of lines of a saved game of the present model.
int savedGameLines(const Railway& railway);

}  // namespace quillory
