#include "records/score_log.h"

#include <cstdio>
#include <vector>

#include "display/primitives.h"
#include "ui/file_names.h"
#include "ui/messages.h"
#include "ui/mouse.h"

namespace quillory {

namespace {

constexpr const char* lineEnd = "\r\n";
constexpr const char* markerLine = "New log file - original file for saved game not found";
constexpr const char* appendFailedNotice =
    "Unable to write to existing log file - creating new file";
constexpr const char* createFailedNotice =
    "Unable to write log file - disk may be full or write-protected";
// logWrites only tells whether the log exists yet; it is kept to four digits so that its
// field in the saved game never runs into the next one.
constexpr int16_t logWritesLimit = 9999;

using Lines = std::vector<std::string>;

std::string joinLines(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + lineEnd;
    return text;
}

// Writes the lines to a new file that replaces any file of that name. The old file is
// only replaced once the new one has been written in full.
bool createTextFile(Files& files, const std::string& name, const Lines& lines) {
    return files.replace(name, joinLines(lines));
}

// White on red on row 25 until a key or a click.
void showFileNotice(Office& game, std::string_view text) {
    setNormalColours(game);
    game.screen.gotoXY(1, noticeRow);
    game.screen.clearToEndOfLine();
    game.screen.setBackground(4);
    game.screen.setTextColour(15);
    game.screen.write(text);
    hidePointer(game);
    pressAnyKey(game);
    showPointer(game);
    showPointer(game);
}

void clearNoticeRow(Office& game) {
    setNormalColours(game);
    game.screen.gotoXY(1, noticeRow);
    game.screen.clearToEndOfLine();
}

void giveUpLogging(Office& game) {
    showFileNotice(game, createFailedNotice);
    game.options.scoreLogging = false;
    clearNoticeRow(game);
}

// Creates the log with its header and the lines after it; logging stops when it fails.
bool createLog(Office& game, const std::string& name, const Lines& after) {
    Lines lines{"Score log for " + game.names.fileStem};
    lines.insert(lines.end(), after.begin(), after.end());
    const bool created = createTextFile(game.files, name, lines);
    if (!created) giveUpLogging(game);
    return created;
}

}  // namespace

std::string scoreLogName(const FileNames& state) {
    return diskName(state.fileStem + "LOG." + state.fileSuffix);
}

std::string logEntry(int change, std::string_view reason) {
    char number[16];
    std::snprintf(number, sizeof number, "%5d", change);
    return std::string(number) + " " + std::string(reason);
}

void logScore(Office& game, int change, std::string_view reason) {
    if (!game.options.scoreLogging) return;
    const std::string name = scoreLogName(game.names);
    const std::string entry = logEntry(change, reason);
    if (game.options.logWrites == 0) {
        if (!createLog(game, name, {entry})) return;
    } else {
        switch (game.files.append(name, joinLines({entry}))) {
        case AppendStatus::Done:
            break;
        case AppendStatus::NotOpened:
            // The log of a continued game has gone: start a new one that says so.
            showFileNotice(game, appendFailedNotice);
            clearNoticeRow(game);
            if (!createLog(game, name, {markerLine, entry})) return;
            break;
        case AppendStatus::WriteFailed:
            // The log is there but will not take the entry: keep what it holds.
            giveUpLogging(game);
            return;
        }
    }
    if (game.options.logWrites < logWritesLimit) ++game.options.logWrites;
}

}  // namespace quillory
