/*
 * Runs the options menu: optionsMenu draws the box, reads a key, carries out the option it names
 * and blanks the box again. Results go straight into the Console: the colour scheme, the option
 * flags or the file names. setOptionDefaults must run before the menu, because the colour choices
 * depend on the colourAdaptor flag it takes from the platform.
 */
#include "ui/options.h"

#include <string>

#include "display/primitives.h"
#include "ui/file_names.h"
#include "ui/messages.h"
#include "ui/options_table.h"

namespace quillory {

namespace {

constexpr size_t suffixLength = 3;

bool asciiLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

void blankBox(Console& game) {
    setNormalColours(game);
    for (size_t k = 0; k < optionsBoxRows.size(); ++k) {
        game.screen.gotoXY(optionsBoxColumn, optionsBoxTop + static_cast<int>(k));
        writeSpaces(game, optionsBoxWidth);
    }
}

void writeRow(Console& game, const OptionsRow& row) {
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
        // setFileNames and enterSuffix both store a suffix of three characters, padded with blanks
        // if need be, so the right edge of this row stays in place.
        game.screen.write(row.text);
        game.screen.write(game.names.fileSuffix);
        game.screen.write(row.other);
        break;
    case OptionsRowKind::WaitToggle:
        game.screen.write(game.options.waitAfterError ? row.text : row.other);
        break;
    case OptionsRowKind::LogToggle:
        game.screen.write(game.options.scoreLogging ? row.text : row.other);
        break;
    }
}

void drawBox(Console& game) {
    blankBox(game);
    for (size_t k = 0; k < optionsBoxRows.size(); ++k) {
        game.screen.gotoXY(optionsBoxColumn, optionsBoxTop + static_cast<int>(k));
        writeRow(game, optionsBoxRows[k]);
    }
}

// Option N: a new suffix for the saved game, the score log and the Dispatcher's List.
void enterSuffix(Console& game) {
    setNormalColours(game);
    game.screen.gotoXY(suffixPromptColumn, suffixPromptRow);
    game.screen.write(suffixPrompt);
    std::string text = readPlaceText(game);
    setNormalColours(game);
    game.screen.gotoXY(suffixPromptColumn, suffixPromptRow);
    game.screen.write(suffixPromptDone);
    // An empty line keeps the old suffix.
    if (text.empty()) return;
    if (!suffixTextAcceptable(text)) {
        showError(game, "Suffix must be letters or digits");
        return;
    }
    // Padding first lets substr take three characters: ab becomes AB and one blank, LIST5 becomes
    // LIS. diskName drops the blank from the name on disk.
    while (text.size() < suffixLength)
        text += ' ';
    upperCaseText(text);
    game.names.fileSuffix = text.substr(0, suffixLength);
    rebuildSavedGameName(game.names);
}

// Letters must come in upper case. A key without an option changes nothing, and the menu closes
// all the same.
void actOn(Console& game, char key) {
    switch (key) {
    case 'C':
        if (game.colourAdaptor)
            selectColourScheme(game, SchemeKind::Colour);
        else
            showError(game, "That is not possible on a mono screen");
        break;
    case 'G':
        if (game.colourAdaptor)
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
        game.options.soundOn = !game.options.soundOn;
        break;
    case 'W':
        game.options.waitAfterError = !game.options.waitAfterError;
        break;
    case 'L':
        game.options.scoreLogging = !game.options.scoreLogging;
        break;
    case 'N':
        enterSuffix(game);
        break;
    default:
        break;
    }
}

}  // namespace

void setOptionDefaults(Console& game, std::string_view fileStem) {
    game.colourAdaptor = game.platform.hasColour();
    selectColourScheme(game, game.colourAdaptor ? SchemeKind::Colour : SchemeKind::Mono);
    game.options.soundOn = true;
    game.options.waitAfterError = false;
    game.options.scoreLogging = false;
    game.minuteWait = 20;
    game.options.logWrites = 0;
    setFileNames(game.names, fileStem);
    hideCursor(game);
}

char optionsMenu(Console& game) {
    drawBox(game);
    int key = keys::Esc;
    // Esc does not close the box but is read over; another key, even one without an option, does.
    while (key == keys::Esc)
        key = game.platform.readKey(game.screen);
    actOn(game, upperCaseKey(key));
    // Blanks the area without putting back what stood there; the returned # tells the caller that
    // the menu was open.
    blankBox(game);
    return '#';
}

// Wants at least one letter or digit, then nothing but blanks: AB passes, also with blanks after
// it, but A and B with a blank between them do not. The length is left to enterSuffix, which cuts
// it.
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
