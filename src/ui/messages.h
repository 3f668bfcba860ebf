#pragma once
#include <string>
#include <string_view>

#include "core/game.h"

namespace quillory {

inline constexpr int messageRow = 24;
inline constexpr int noticeRow = 25;

void clearMessageLine(Game& game);
void showError(Game& game, std::string_view text);
// The after-message wait: 2 seconds, or until "+" with option W.
void messagePause(Game& game);
void beep(Game& game, int hertz, int milliseconds);
// A fixed pause: lasts its full time whatever is typed.
void delayMs(Game& game, int milliseconds);
void writeHighlighted(Game& game, std::string_view text);

// Waits for one key; Esc opens the options menu, whose answer "#" is then returned.
int readCommandKey(Game& game);
// Reads one line with echo (at most 10 characters kept); "!" first opens the options menu.
std::string readPlaceText(Game& game);
void upperCaseText(std::string& text);
char upperCaseKey(int key);

void pressAnyKey(Game& game);
// The character of text (written at column, row) under the pending click, or a blank;
// the click is consumed either way.
char clickedLetter(Game& game, int column, int row, std::string_view text);
// One round of a yes/no question: the raw answer, upper-cased (a blank for a click
// beside the letters). Callers that redraw between rounds loop themselves.
char askYesNoOnce(Game& game, std::string_view question);
bool acceptsAnswer(char answer, std::string_view extraAnswers);
// Clears the message line and writes one blank, as every answered question does.
void endYesNo(Game& game);
// The yes/no question, asked until answered: returns "Y", "N" or one of the extra answers.
char askYesNo(Game& game, std::string_view question, std::string_view extraAnswers = "");

void showTitle(Game& game, std::string_view title);

}  // namespace quillory
