#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/screen_layout.h"
#include "ui/console.h"

namespace quillory {

void clearMessageLine(Console& game);
void showError(Console& game, std::string_view text);
// The after-message wait: 2 seconds, or until "+" with option W.
void messagePause(Console& game);
// The wait for "+" of the after-message wait, with its notice; every other key read
// meanwhile is handed to `otherKey`.
void waitForPlus(Console& game, const std::function<void(int key)>& otherKey);
// How long a message stays when the game does not wait for "+".
inline constexpr int messageMs = 2000;
void beep(Console& game, int hertz, int milliseconds);
// A fixed pause: lasts its full time whatever is typed.
void delayMs(Console& game, int milliseconds);

// Waits for one key; Esc opens the options menu, whose answer "#" is then returned.
int readCommandKey(Console& game);
// Reads one line with echo (at most 10 characters kept); "!" first opens the options menu.
std::string readPlaceText(Console& game);
void upperCaseText(std::string& text);
char upperCaseKey(int key);

void pressAnyKey(Console& game);
// The character of text (written at column, row) under the pending click, or a blank;
// the click is consumed either way.
char clickedLetter(Console& game, int column, int row, std::string_view text);
// One round of a yes/no question: the raw answer, upper-cased (a blank for a click
// beside the letters). Callers that redraw between rounds loop themselves.
char askYesNoOnce(Console& game, std::string_view question);
bool acceptsAnswer(char answer, std::string_view extraAnswers);
// Clears the message line and writes one blank, as every answered question does.
void endYesNo(Console& game);
// The yes/no question, asked until answered: returns "Y", "N" or one of the extra answers.
char askYesNo(Console& game, std::string_view question, std::string_view extraAnswers = "");

}  // namespace quillory
