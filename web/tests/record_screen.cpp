// The native game's last screen of a record: the record is replayed headless, as
// `quillory --replay FILE --check` runs it, to where it ends, and the screen the game
// showed last is printed as 25 rows of text, then 25 rows of colours (two hexadecimal
// digits per cell: the text colour, then the background with 8 added for blinking text),
// as the page's window.quillory.screenText() and screenColours() give them.
// Usage: record-screen RECORD
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "app/session.h"
#include "core/game.h"
#include "replay/replay.h"

using namespace quillory;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: record-screen RECORD\n";
        return 2;
    }
    Record record;
    std::string error;
    if (!loadRecord(argv[1], record, error)) {
        std::cerr << "record-screen: " << error << "\n";
        return 1;
    }
    RecordCursor cursor(record, argv[1]);
    ReplayPlatform platform(cursor);
    Screen last;
    platform.onPresent = [&last](const Screen& screen) { last = screen; };
    ReplayFiles replayFiles(cursor);
    LastReadFiles files(replayFiles);
    Random random;
    auto game = std::make_unique<Game>(platform, random, files);
    game->observers.push_back(&platform);
    ShiftOutcome outcome;
    try {
        playShift(*game, record.header.seed, files, outcome);
        cursor.expectEnd();
    } catch (const RecordEnded&) {
        // the page's record stops where the page was looked at
    } catch (const std::exception& failure) {
        std::cerr << "record-screen: " << failure.what() << "\n";
        return 1;
    }
    for (int r = 1; r <= Screen::rows; ++r)
        std::cout << last.rowText(r) << "\n";
    for (int r = 1; r <= Screen::rows; ++r) {
        std::string line;
        for (int c = 1; c <= Screen::columns; ++c) {
            const Cell& cell = last.at(c, r);
            char digits[3];
            std::snprintf(digits, sizeof digits, "%x%x", cell.fg & 15,
                          (cell.bg & 7) | (cell.blink ? 8 : 0));
            line += digits;
        }
        std::cout << line << "\n";
    }
    return 0;
}
