/*
 * Talks to the player on the message line and the notice row: errors, pauses, typed commands,
 * place texts and yes/no questions. Keys come from the platform's queue, clicks through the
 * pending click in game.mouse, which stays set until consumeClick; a function that waits for
 * either must therefore take what ended the wait. Esc in readCommandKey and a leading ! in
 * readPlaceText lead into optionsMenu, which can itself call readPlaceText and showError, so these
 * functions can be entered again from within.
 */
#include "ui/messages.h"

#include "display/primitives.h"
#include "ui/mouse.h"
#include "ui/options.h"

namespace quillory {

namespace {
constexpr size_t placeTextLength = 10;
// The console keeps a typed line of up to this many characters.
constexpr size_t lineCapacity = 127;
}  // namespace

void clearMessageLine(Console& game) {
    setNormalColours(game);
    game.screen.gotoXY(1, messageRow);
    game.screen.clearToEndOfLine();
}

// Blocks until the pause is over and leaves the line empty. Text beyond 255 bytes is cut.
void showError(Console& game, std::string_view text) {
    clearMessageLine(game);
    game.screen.setTextColour(game.scheme.errorColour);
    game.screen.write(text.substr(0, 255));
    messagePause(game);
}

void waitForPlus(Console& game, const std::function<void(int key)>& otherKey) {
    game.screen.gotoXY(1, noticeRow);
    setNoticeColours(game);
    game.screen.write(" Press + key to continue ");
    // Keys are read straight from the platform, so Esc goes to otherKey like the rest and opens no
    // menu here.
    for (int key = game.platform.readKey(game.screen); key != '+';
         key = game.platform.readKey(game.screen))
        if (otherKey) otherKey(key);
    setNormalColours(game);
    game.screen.gotoXY(1, noticeRow);
    // 27 blanks cover the 25 characters of the notice.
    writeSpaces(game, 27);
}

void messagePause(Console& game) {
    if (game.options.waitAfterError) {
        waitForPlus(game, {});
    } else {
        delayMs(game, messageMs);
    }
    setNormalColours(game);
    clearMessageLine(game);
}

void beep(Console& game, int hertz, int milliseconds) {
    if (!game.options.soundOn) return;
    game.platform.toneOn(hertz);
    delayMs(game, milliseconds);
    game.platform.toneOff();
    // The silence keeps successive beeps apart; with sound on, a call takes milliseconds plus 100.
    delayMs(game, 100);
}

void delayMs(Console& game, int milliseconds) { game.platform.delayMs(game.screen, milliseconds); }

int readCommandKey(Console& game) {
    int key = game.platform.readKey(game.screen);
    while (key == keys::Esc)
        key = optionsMenu(game);
    return key;
}

std::string readPlaceText(Console& game) {
    showCursor(game);
    const int startColumn = game.screen.cursorColumn();
    const int row = game.screen.cursorRow();
    std::string line;
    auto echoAt = [&](size_t index, char c) {
        const int column = startColumn + static_cast<int>(index);
        // Characters past column 80 are kept but not shown: from start column 75, index 5 lands in
        // column 80 and index 6 is skipped.
        if (column > Screen::columns) return;
        game.screen.gotoXY(column, row);
        game.screen.write(static_cast<char32_t>(c));
    };
    auto placeCursor = [&] {
        const int column = startColumn + static_cast<int>(line.size());
        game.screen.gotoXY(std::min(column, Screen::columns), row);
    };
    for (;;) {
        const int key = game.platform.readKey(game.screen);
        if (key == keys::Enter) break;
        if (key == keys::Backspace || key == keys::CtrlS || key == 127) {
            if (!line.empty()) {
                line.pop_back();
                echoAt(line.size(), ' ');
            }
        } else if (key == keys::Esc || key == keys::CtrlA) {
            while (!line.empty()) {
                line.pop_back();
                echoAt(line.size(), ' ');
            }
        } else if (key >= 32 && key < 127 && line.size() < lineCapacity) {
            echoAt(line.size(), static_cast<char>(key));
            line += static_cast<char>(key);
        }
        placeCursor();
    }
    hideCursor(game);
    // The cut comes before the leading blanks go, so they count towards the ten: two blanks and
    // ABCDEFGHIJ give ABCDEFGH.
    std::string text = line.substr(0, placeTextLength);
    while (!text.empty() && text.front() == ' ')
        text.erase(0, 1);
    // The menu runs after Enter and its # is dropped: !AB opens it and then returns AB.
    if (!text.empty() && text.front() == '!') {
        text.erase(0, 1);
        optionsMenu(game);
    }
    return text;
}

void upperCaseText(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

char upperCaseKey(int key) {
    if (key >= 'a' && key <= 'z') return static_cast<char>(key - 'a' + 'A');
    // Codes outside ASCII become NUL, which acceptsAnswer refuses.
    if (key < 0 || key > 127) return '\0';
    return static_cast<char>(key);
}

void pressAnyKey(Console& game) {
    clearMessageLine(game);
    game.screen.setTextColour(game.scheme.highlightColour);
    game.screen.write(game.mouse.mousePresent ? "Press any key or click the mouse to continue"
                                              : "Press any key to continue");
    waitForKeyOrClick(game, -1);
    // All waiting keys are dropped, so that a repeated key does not answer the next question.
    if (game.platform.keyWaiting()) {
        while (game.platform.keyWaiting())
            game.platform.readKey(game.screen);
    } else {
        consumeClick(game);
    }
    clearMessageLine(game);
}

char clickedLetter(Console& game, int column, int row, std::string_view text) {
    char letter = ' ';
    const int n = static_cast<int>(text.size());
    // For Y/N at column 21, a click in column 23 gives index 2, the N.
    if (game.mouse.clickRow == row && game.mouse.clickColumn >= column &&
        game.mouse.clickColumn <= column + n - 1)
        letter = text[static_cast<size_t>(game.mouse.clickColumn - column)];
    consumeClick(game);
    return letter;
}

char askYesNoOnce(Console& game, std::string_view question) {
    clearMessageLine(game);
    game.screen.write(question);
    writeHighlighted(game, "Y");
    game.screen.write("/");
    writeHighlighted(game, "N");
    game.screen.write(") ? ");
    waitForKeyOrClick(game, -1);
    // A click goes first if both are there; the key stays queued. The question starts in column 1,
    // so its size plus 1 is the column of the Y, as long as each character is one byte.
    if (clickWaiting(game))
        return clickedLetter(game, static_cast<int>(question.size()) + 1, messageRow, "Y/N");
    return upperCaseKey(readCommandKey(game));
}

bool acceptsAnswer(char answer, std::string_view extraAnswers) {
    return answer == 'Y' || answer == 'N' ||
           (answer != '\0' && extraAnswers.find(answer) != std::string_view::npos);
}

void endYesNo(Console& game) {
    clearMessageLine(game);
    game.screen.write(" ");
}

// An answer that is not accepted, such as a click on the / between the letters, starts a new
// round, which writes the question anew.
char askYesNo(Console& game, std::string_view question, std::string_view extraAnswers) {
    for (;;) {
        const char answer = askYesNoOnce(game, question);
        if (acceptsAnswer(answer, extraAnswers)) {
            endYesNo(game);
            return answer;
        }
    }
}

}  // namespace quillory
