#include "records/score_log.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "display/primitives.h"
#include "records/file_names.h"
#include "records/safe_file.h"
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

bool writeLines(std::FILE* file, const Lines& lines) {
    for (const std::string& line : lines) {
        if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) return false;
        if (std::fputs(lineEnd, file) == EOF) return false;
    }
    return std::fflush(file) == 0 && std::ferror(file) == 0;
}

// Writes the lines to a new file that replaces any file of that name. The old file is
// only replaced once the new one has been written in full.
bool createTextFile(const std::string& name, const Lines& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + lineEnd;
    return writeFileSafely(name, text);
}

enum class Append : uint8_t { Done, NotOpened, WriteFailed };

// Adds the lines to the end of an existing file; a file that is not there is not created.
// A write that fails is cut back off, so the entries already in the file stay as they were.
Append appendTextLines(const std::string& name, const Lines& lines) {
    std::FILE* file = std::fopen(name.c_str(), "r+b");
    if (file == nullptr) return Append::NotOpened;
    if (std::fseek(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return Append::WriteFailed;
    }
    const long size = std::ftell(file);
    const bool written = size >= 0 && writeLines(file, lines);
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return Append::Done;
    if (size >= 0) {
        std::error_code ec;
        std::filesystem::resize_file(name, static_cast<std::uintmax_t>(size), ec);
    }
    return Append::WriteFailed;
}

// White on red on row 25 until a key or a click.
void showFileNotice(Game& game, std::string_view text) {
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

void clearNoticeRow(Game& game) {
    setNormalColours(game);
    game.screen.gotoXY(1, noticeRow);
    game.screen.clearToEndOfLine();
}

void giveUpLogging(Game& game) {
    showFileNotice(game, createFailedNotice);
    game.state.scoreLogging = false;
    clearNoticeRow(game);
}

// Creates the log with its header and the lines after it; logging stops when it fails.
bool createLog(Game& game, const std::string& name, const Lines& after) {
    Lines lines{"Score log for " + game.state.fileStem};
    lines.insert(lines.end(), after.begin(), after.end());
    const bool created = createTextFile(name, lines);
    if (!created) giveUpLogging(game);
    return created;
}

}  // namespace

std::string scoreLogName(const GameState& state) {
    return diskName(state.fileStem + "LOG." + state.fileSuffix);
}

std::string logEntry(int change, std::string_view reason) {
    char number[16];
    std::snprintf(number, sizeof number, "%5d", change);
    return std::string(number) + " " + std::string(reason);
}

void logScore(Game& game, int change, std::string_view reason) {
    GameState& s = game.state;
    if (!s.scoreLogging) return;
    const std::string name = scoreLogName(s);
    const std::string entry = logEntry(change, reason);
    if (s.logWrites == 0) {
        if (!createLog(game, name, {entry})) return;
    } else {
        switch (appendTextLines(name, {entry})) {
        case Append::Done:
            break;
        case Append::NotOpened:
            // The log of a continued game has gone: start a new one that says so.
            showFileNotice(game, appendFailedNotice);
            clearNoticeRow(game);
            if (!createLog(game, name, {markerLine, entry})) return;
            break;
        case Append::WriteFailed:
            // The log is there but will not take the entry: keep what it holds.
            giveUpLogging(game);
            return;
        }
    }
    if (s.logWrites < logWritesLimit) ++s.logWrites;
}

}  // namespace quillory
