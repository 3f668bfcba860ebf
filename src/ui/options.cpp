#include "ui/options.h"

#include <string>

#include "display/primitives.h"
#include "records/file_names.h"
#include "ui/messages.h"
#include "ui/options_table.h"

namespace quillory {

namespace {

constexpr size_t suffixLength = 3;

bool asciiLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

void blankBox(Game& game) {
    setNormalColours(game);
    for (size_t k = 0; k < optionsBoxRows.size(); ++k) {
        game.screen.gotoXY(optionsBoxColumn, optionsBoxTop + static_cast<int>(k));
        writeSpaces(game, optionsBoxWidth);
    }
}

void writeRow(Game& game, const OptionsRow& row) {
    const GameState& s = game.state;
    switch (row.kind) {
    case OptionsRowKind::Fixed:
        game.screen.write(row.text);
        break;
    case OptionsRowKind::Title:
        game.screen.write("│ ");
        writeHighlighted(game, row.text);
        game.screen.write(" │");
        break;
    case OptionsRowKind::Suffix:
        game.screen.write(row.text);
        game.screen.write(s.fileSuffix);
        game.screen.write(row.other);
        break;
    case OptionsRowKind::WaitToggle:
        game.screen.write(s.waitAfterError ? row.text : row.other);
        break;
    case OptionsRowKind::LogToggle:
        game.screen.write(s.scoreLogging ? row.text : row.other);
        break;
    }
}

void drawBox(Game& game) {
    blankBox(game);
    for (size_t k = 0; k < optionsBoxRows.size(); ++k) {
        game.screen.gotoXY(optionsBoxColumn, optionsBoxTop + static_cast<int>(k));
        writeRow(game, optionsBoxRows[k]);
    }
}

// Option N: a new suffix for the saved game, the score log and the Dispatcher's List.
void enterSuffix(Game& game) {
    setNormalColours(game);
    game.screen.gotoXY(suffixPromptColumn, suffixPromptRow);
    game.screen.write(suffixPrompt);
    std::string text = readPlaceText(game);
    setNormalColours(game);
    game.screen.gotoXY(suffixPromptColumn, suffixPromptRow);
    game.screen.write(suffixPromptDone);
    if (text.empty()) return;
    if (!suffixTextAcceptable(text)) {
        showError(game, "Suffix must be letters or digits");
        return;
    }
    while (text.size() < suffixLength)
        text += ' ';
    upperCaseText(text);
    game.state.fileSuffix = text.substr(0, suffixLength);
    rebuildSavedGameName(game.state);
}

void actOn(Game& game, char key) {
    GameState& s = game.state;
    switch (key) {
    case 'C':
        if (s.colourAdaptor)
            selectColourScheme(game, SchemeKind::Colour);
        else
            showError(game, "That is not possible on a mono screen");
        break;
    case 'G':
        if (s.colourAdaptor)
            selectColourScheme(game, SchemeKind::Grey);
        else
            showError(game, "That is not possible with a mono adaptor");
        break;
    case 'M':
        selectColourScheme(game, SchemeKind::Mono);
        break;
    case 'P':
        selectColourScheme(game, SchemeKind::Portable);
        break;
    case 'H':
        s.soundOn = !s.soundOn;
        break;
    case 'W':
        s.waitAfterError = !s.waitAfterError;
        break;
    case 'L':
        s.scoreLogging = !s.scoreLogging;
        break;
    case 'N':
        enterSuffix(game);
        break;
    default:
        break;
    }
}

}  // namespace

void setOptionDefaults(Game& game, std::string_view fileStem) {
    GameState& s = game.state;
    s.colourAdaptor = game.platform.hasColour();
    selectColourScheme(game, s.colourAdaptor ? SchemeKind::Colour : SchemeKind::Mono);
    s.soundOn = true;
    s.waitAfterError = false;
    s.scoreLogging = false;
    s.minuteWait = 20;
    s.logWrites = 0;
    setFileNames(s, fileStem);
    hideCursor(game);
}

char optionsMenu(Game& game) {
    drawBox(game);
    int key = keys::Esc;
    while (key == keys::Esc)
        key = game.platform.readKey(game.screen);
    actOn(game, upperCaseKey(key));
    blankBox(game);
    return '#';
}

bool suffixTextAcceptable(std::string_view text) {
    size_t k = 0;
    while (k < text.size() && asciiLetterOrDigit(text[k]))
        ++k;
    if (k == 0) return false;
    while (k < text.size() && text[k] == ' ')
        ++k;
    return k == text.size();
}

}  // namespace quillory
