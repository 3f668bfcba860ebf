/*
 * The tests open the options menu with a letter already queued, then check the box as it was
 * shown, the settings it changed and the blank area it leaves. H, W and L flip a switch, C, G, M
 * and P choose a colour scheme, and N goes on to a line entry that sets the suffix of the saved
 * game's name. Other keys only close the box, except Esc, which is ignored inside it. Refused
 * choices go through the usual error message, so they cost 2000 ms, while accepted ones take no
 * time.
 */
#include "ui/options.h"

#include <gtest/gtest.h>

#include "display/primitives.h"
#include "support/test_game.h"
#include "ui/messages.h"

namespace quillory {
namespace {

using testing::TestGame;

// Takes a string and not a char, because the line-drawing characters are several bytes long in
// UTF-8.
std::string repeat(const char* piece, int count) {
    std::string s;
    for (int k = 0; k < count; ++k)
        s += piece;
    return s;
}

// The box as the player sees it, written out by hand: rows 4 to 19, columns 17 to 63.
std::vector<std::string> expectedBox(const std::string& suffix, const char* wRow,
                                     const char* lRow) {
    // Entry k belongs on row 4 + k, so the suffix line is on row 14 and the W and L rows are 15
    // and 16. The suffix must be exactly three characters, blanks included, or the right-hand bar
    // moves off column 63.
    return {
        "┌" + repeat("─", 45) + "┐",
        "│              Simulation Options             │",
        "│         Now press the letter shown          │",
        "│" + std::string(45, ' ') + "│",
        "│ C   Colour screen                           │",
        "│ G   Colour card, grey shades on screen      │",
        "│ M   Mono screen                             │",
        "│ P   Portable screen (no intensity contrast) │",
        "│ H   Hush (switch beeping on or off)         │",
        "│ N   Name (specify suffix for saved game)    │",
        "│     (Current suffix is ." + suffix + ")                │",
        wRow,
        lRow,
        "│" + std::string(45, ' ') + "│",
        "│ Press any other letter to continue          │",
        "└" + repeat("─", 45) + "┘",
    };
}

// Off and On in these names give the current setting, while the text offers the opposite: with the
// wait off, the row offers to wait for a keypress.
constexpr const char* waitRowOff = "│ W   Wait for keypress after error message   │";
constexpr const char* waitRowOn = "│ W   Just pause after error message          │";
constexpr const char* logRowOff = "│ L   Turn score logging on                   │";
constexpr const char* logRowOn = "│ L   Turn score logging off                  │";

// The screen must have been filled with # before the menu opened, since the cells just outside the
// box, columns 16 and 64, are compared with that mark.
void expectBoxShown(const Screen& shown, const std::vector<std::string>& rows) {
    for (size_t k = 0; k < rows.size(); ++k) {
        const int row = 4 + static_cast<int>(k);
        EXPECT_EQ(shown.text(17, row, 47), rows[k]) << "row " << row;
        EXPECT_EQ(shown.at(16, row).ch, U'#') << "row " << row;  // nothing left of the box
        EXPECT_EQ(shown.at(64, row).ch, U'#') << "row " << row;  // nor right of it
    }
}

// The cursor is placed anew for each row, so the fill does not depend on what a write past column
// 80 does.
void fillScreen(Screen& screen, char32_t ch) {
    for (int row = 1; row <= 25; ++row) {
        screen.gotoXY(1, row);
        for (int c = 0; c < 80; ++c)
            screen.write(ch);
    }
}

// The colours are checked at the right-hand edge too, because a cell can be blank and still keep
// the colours of the box.
void expectBoxAreaBlank(const Screen& screen) {
    for (int row = 4; row <= 19; ++row) {
        EXPECT_EQ(screen.text(17, row, 47), std::string(47, ' ')) << "row " << row;
        EXPECT_EQ(screen.at(63, row).fg, 7);
        EXPECT_EQ(screen.at(63, row).bg, 0);
    }
}

TEST(SetOptionDefaults, StartValuesAndSchemeByDisplay) {
    for (bool colour : {true, false}) {
        SCOPED_TRACE(colour);
        TestGame g;
        g.platform.setColour(colour);
        // Each setting is first given a value other than its default, so a default that
        // setOptionDefaults failed to write would show up.
        g.game.options.soundOn = false;
        g.game.options.waitAfterError = true;
        g.game.options.scoreLogging = true;
        g.game.minuteWait = 5;
        g.game.options.logWrites = 9;
        g.game.names.fileSuffix = "XYZ";
        // The cursor is switched on so that the last check can tell that the call hides it.
        showCursor(g.game);
        setOptionDefaults(g.game, "QT41");
        EXPECT_EQ(g.game.colourAdaptor, colour);
        EXPECT_EQ(g.game.scheme.kind, colour ? SchemeKind::Colour : SchemeKind::Mono);
        EXPECT_TRUE(g.game.options.soundOn);
        EXPECT_FALSE(g.game.options.waitAfterError);
        EXPECT_FALSE(g.game.options.scoreLogging);
        EXPECT_EQ(g.game.minuteWait, 20);
        EXPECT_EQ(g.game.options.logWrites, 0);
        EXPECT_EQ(g.game.names.fileStem, "QT41");
        EXPECT_EQ(g.game.names.fileSuffix, "SAV");
        // The name is put together from the stem, a dot and the suffix, so it must follow whenever
        // the suffix changes.
        EXPECT_EQ(g.game.names.savedGameName, "QT41.SAV");
        EXPECT_FALSE(g.screen.cursorVisible());
    }
}

TEST(OptionsMenu, BoxCellForCellOverTheScreen) {
    TestGame g;
    // The marks show both kinds of mistake: drawing outside the box, and clearing more than the
    // box when it closes.
    fillScreen(g.screen, U'#');
    g.platform.key('x', 100);  // the box is shown while the key is awaited
    EXPECT_EQ(optionsMenu(g.game), '#');
    const Screen& shown = g.platform.shown();
    expectBoxShown(shown, expectedBox("SAV", waitRowOff, logRowOff));
    EXPECT_EQ(shown.text(1, 3, 80), std::string(80, '#'));
    EXPECT_EQ(shown.text(1, 20, 80), std::string(80, '#'));
    // Only the title is in the highlight colour.
    EXPECT_EQ(shown.at(18, 5).fg, 7);
    // The highlight covers columns 19 to 61, including the blanks around the title. The option
    // letters are not highlighted: column 19 of row 8 is the C, in colour 7.
    EXPECT_EQ(shown.at(19, 5).fg, 15);
    EXPECT_EQ(shown.at(61, 5).fg, 15);
    EXPECT_EQ(shown.at(62, 5).fg, 7);
    EXPECT_EQ(shown.at(19, 8).fg, 7);
    // Closed: the box area is blank, the rest of the screen as it was.
    expectBoxAreaBlank(g.screen);
    EXPECT_EQ(g.screen.at(16, 10).ch, U'#');
    EXPECT_EQ(g.screen.at(64, 10).ch, U'#');
}

TEST(OptionsMenu, EachLetterActsCaseInsensitively) {
    struct Case {
        int key;
        bool soundOn, waitAfterError, scoreLogging;
        SchemeKind scheme;
    };
    // Each row starts from the defaults of sound on, wait off, logging off and the Colour scheme,
    // so at most one field differs from them. The last four keys change nothing, yet they still
    // close the menu.
    const Case cases[] = {
        {'h', false, false, false, SchemeKind::Colour},
        {'H', false, false, false, SchemeKind::Colour},
        {'w', true, true, false, SchemeKind::Colour},
        {'L', true, false, true, SchemeKind::Colour},
        {'m', true, false, false, SchemeKind::Mono},
        {'P', true, false, false, SchemeKind::Portable},
        {'g', true, false, false, SchemeKind::Grey},
        {'x', true, false, false, SchemeKind::Colour},
        {'5', true, false, false, SchemeKind::Colour},
        {keys::Enter, true, false, false, SchemeKind::Colour},
        {keys::NoCommand, true, false, false, SchemeKind::Colour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TestGame g;
        setOptionDefaults(g.game, "QT41");
        g.platform.key(c.key);
        EXPECT_EQ(optionsMenu(g.game), '#');
        EXPECT_EQ(g.game.options.soundOn, c.soundOn);
        EXPECT_EQ(g.game.options.waitAfterError, c.waitAfterError);
        EXPECT_EQ(g.game.options.scoreLogging, c.scoreLogging);
        EXPECT_EQ(g.game.scheme.kind, c.scheme);
        EXPECT_EQ(g.game.names.fileSuffix, "SAV");
        EXPECT_EQ(g.platform.nowMs(), 0);  // no message, no pause
    }
}

TEST(OptionsMenu, ColourBackFromMonoClearsTheScreen) {
    TestGame g;
    setOptionDefaults(g.game, "QT41");
    g.platform.key('m');
    optionsMenu(g.game);
    // The fill comes after the switch to Mono, so only the return to Colour can have cleared it.
    // Rows 1 and 25 lie outside the box, which shows that the whole screen was wiped.
    fillScreen(g.screen, U'#');
    g.platform.key('c');
    optionsMenu(g.game);
    EXPECT_EQ(g.game.scheme.kind, SchemeKind::Colour);
    // Checks a colour of the scheme as well as its kind, so the colours themselves must have been
    // loaded again.
    EXPECT_EQ(g.game.scheme.routeColour, 12);
    EXPECT_EQ(g.screen.text(1, 1, 80), std::string(80, ' '));
    EXPECT_EQ(g.screen.text(1, 25, 80), std::string(80, ' '));
}

TEST(OptionsMenu, WithoutColourCAndGAreRefusedAndMonoSetsNoMode) {
    struct Case {
        int key;
        const char* message;
    };
    const Case cases[] = {
        {'c', "That is not possible on a mono screen"},
        {'G', "That is not possible with a mono adaptor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TestGame g;
        // The display type has to be set before setOptionDefaults, which reads it to choose
        // between the Colour and Mono schemes.
        g.platform.setColour(false);
        setOptionDefaults(g.game, "QT41");
        fillScreen(g.screen, U'#');
        g.platform.key(c.key);
        optionsMenu(g.game);
        EXPECT_EQ(g.game.scheme.kind, SchemeKind::Mono);
        const std::string text = c.message;
        EXPECT_EQ(g.platform.shown().text(1, 24, static_cast<int>(text.size()) + 1), text + " ");
        // 143 is 128 + 15, the blink flag plus foreground 15; the screen keeps the two apart, so
        // they are checked one by one.
        EXPECT_EQ(g.platform.shown().at(1, 24).fg, 15);   // the Mono error colour, 143:
        EXPECT_TRUE(g.platform.shown().at(1, 24).blink);  // bright and blinking
        EXPECT_EQ(g.platform.nowMs(), 2000);              // the after-message pause
        EXPECT_EQ(g.screen.rowText(24), std::string(80, ' '));
    }
    // Mono and Portable on a display without colour set no mode: the screen stays.
    for (int key : {'m', 'p'}) {
        TestGame g;
        g.platform.setColour(false);
        setOptionDefaults(g.game, "QT41");
        fillScreen(g.screen, U'#');
        g.platform.key(key);
        optionsMenu(g.game);
        EXPECT_EQ(g.screen.text(1, 1, 80), std::string(80, '#'));
        expectBoxAreaBlank(g.screen);
    }
}

// Outside the box Esc opens this menu, so inside it must neither close the box nor open a second
// one. Both are read and dropped, and the h at 300 ms does the work.
TEST(OptionsMenu, EscInsideTheBoxIsIgnored) {
    TestGame g;
    fillScreen(g.screen, U'#');
    g.platform.key(keys::Esc, 100);
    g.platform.key(keys::Esc, 200);
    g.platform.key('h', 300);
    EXPECT_EQ(optionsMenu(g.game), '#');
    EXPECT_FALSE(g.game.options.soundOn);
    EXPECT_EQ(g.platform.nowMs(), 300);
    EXPECT_EQ(g.platform.keysLeft(), 0u);
    expectBoxShown(g.platform.shown(), expectedBox("SAV", waitRowOff, logRowOff));
}

TEST(OptionsMenu, WAndLRowsNameTheChangeToCome) {
    TestGame g;
    g.platform.key('w');
    optionsMenu(g.game);
    // The key arrives later than the call, so the menu has to wait and the platform records the
    // box. The rows are drawn before the key acts, which is why the L row still reads as off here
    // although logging is on afterwards.
    g.platform.key('l', 100);
    fillScreen(g.screen, U'#');
    optionsMenu(g.game);
    expectBoxShown(g.platform.shown(), expectedBox("SAV", waitRowOn, logRowOff));
    g.platform.key('w', 200);
    fillScreen(g.screen, U'#');
    optionsMenu(g.game);
    expectBoxShown(g.platform.shown(), expectedBox("SAV", waitRowOn, logRowOn));
    EXPECT_FALSE(g.game.options.waitAfterError);  // two W's: back as it was
    EXPECT_TRUE(g.game.options.scoreLogging);
}

// The Esc is not taken as an answer and the h goes to the menu, so only the y at 300 ms reaches
// the question.
TEST(OptionsMenu, InterruptedYesNoQuestionIsAskedAgain) {
    TestGame g;
    const std::string q = "Do you want to save your present position (";
    g.platform.key(keys::Esc, 100);
    g.platform.key('h', 200);
    g.platform.key('y', 300);
    EXPECT_EQ(askYesNo(g.game, q), 'Y');
    EXPECT_FALSE(g.game.options.soundOn);
    // The question was on row 24 again while the answer was awaited, the box gone.
    EXPECT_EQ(g.platform.shown().text(1, 24, 50), q + "Y/N) ? ");
    EXPECT_EQ(g.platform.shown().text(17, 4, 47), std::string(47, ' '));
}

TEST(SuffixEntry, PromptOverTheLastRowOfTheBox) {
    TestGame g;
    g.platform.key('n');
    g.platform.keys("ab", 100);
    // Enter comes 100 ms after the letters, so the recorded screen is the one with ab typed and
    // the entry still open.
    g.platform.key(keys::Enter, 200);
    optionsMenu(g.game);
    const Screen& shown = g.platform.shown();
    EXPECT_EQ(shown.text(17, 18, 47), "│ Enter 3-letter file name suffix:  ab        │");
    EXPECT_TRUE(shown.cursorVisible());
    // The prompt text starts at column 19 and ends at 50. Two blanks follow, a and b stand at 53
    // and 54, and the cursor waits at 55.
    EXPECT_EQ(shown.cursorColumn(), 55);
    EXPECT_EQ(shown.cursorRow(), 18);
    EXPECT_FALSE(g.screen.cursorVisible());
    expectBoxAreaBlank(g.screen);
}

TEST(SuffixEntry, LettersAndDigitsBecomeTheSuffix) {
    struct Case {
        const char* typed;
        const char* suffix;
    };
    // Accepted text is put in capitals, cut to three characters and filled up with blanks: abcd
    // gives ABC, and x gives X and two blanks. Leading blanks are dropped, and an entry with
    // nothing else in it keeps the old suffix.
    const Case cases[] = {
        {"ab", "AB "},  {"x", "X  "}, {"abcd", "ABC"}, {"  q1 ", "Q1 "}, {"7", "7  "},
        {"Zz9", "ZZ9"}, {"", "SAV"},  {"    ", "SAV"}, {"!ab", "AB "},  // the "!" opens a further
                                                                        // menu (closed by z below)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TestGame g;
        g.platform.key('n');
        g.platform.keys(c.typed);
        g.platform.key(keys::Enter);
        // The z must be queued after Enter, because the further menu opens only once the line is
        // finished.
        if (c.typed[0] == '!') g.platform.key('z');
        optionsMenu(g.game);
        EXPECT_EQ(g.game.names.fileSuffix, c.suffix);
        EXPECT_EQ(g.game.names.savedGameName, std::string("QT41.") + c.suffix);
        EXPECT_EQ(g.platform.keysLeft(), 0u);
        EXPECT_EQ(g.platform.nowMs(), 0);
    }
}

TEST(SuffixEntry, AnythingElseIsRefusedAndTheSuffixStays) {
    // The suffix becomes part of a file name, so separators and dots must not get in. One wrong
    // character refuses the whole entry; a.b is not reduced to its letters. A blank between
    // letters is refused too, though blanks at the end are accepted.
    const char* refused[] = {"../x", "/", "a.b", "a b", "ab/", "-x", "*", "x~", "a\\b"};
    for (const char* typed : refused) {
        SCOPED_TRACE(typed);
        TestGame g;
        // A suffix other than the default is set, so that keeping it can be told from falling back
        // to SAV.
        g.game.names.fileSuffix = "K9 ";
        g.game.names.savedGameName = "QT41.K9 ";
        g.platform.key('n');
        g.platform.keys(typed);
        g.platform.key(keys::Enter);
        optionsMenu(g.game);
        EXPECT_EQ(g.game.names.fileSuffix, "K9 ");
        EXPECT_EQ(g.game.names.savedGameName, "QT41.K9 ");
        const std::string message = "Suffix must be letters or digits";
        EXPECT_EQ(g.platform.shown().text(1, 24, 33), message + " ");
        EXPECT_EQ(g.platform.shown().at(1, 24).fg, 12);
        EXPECT_EQ(g.platform.nowMs(), 2000);
        expectBoxAreaBlank(g.screen);
    }
}

TEST(SuffixEntry, ControlCharactersNeverPass) {
    // The line editor drops control characters as they are typed ...
    TestGame g;
    g.platform.key('n');
    // 3, 9 and 31 are dropped and 127 deletes the b, which leaves a. The braces around the letters
    // make them int, since a list in a range-for needs a single type.
    for (int k : {int{'a'}, 3, 9, int{'b'}, 31, 127})
        g.platform.key(k);
    g.platform.key(keys::Enter);
    optionsMenu(g.game);
    EXPECT_EQ(g.game.names.fileSuffix, "A  ");  // 127 rubbed out the b
    // ... and the check refuses them should any reach it.
    for (const char* text : {"\x01", "a\tb", "ab\x7f", "a\r", "\x1b"})
        EXPECT_FALSE(suffixTextAcceptable(text)) << text;
    // The check does not limit the length; ten characters pass here, and the cut to three happens
    // elsewhere. Trailing blanks pass as well.
    for (const char* text : {"ab", "AB1", "x  ", "abcdefghij"})
        EXPECT_TRUE(suffixTextAcceptable(text)) << text;
    EXPECT_FALSE(suffixTextAcceptable(""));
    // A leading blank is refused here, but the line editor already drops such blanks, so typed
    // text does not run into this rule.
    EXPECT_FALSE(suffixTextAcceptable(" ab"));
    // These are the two UTF-8 bytes of one accented letter, both above 127.
    EXPECT_FALSE(suffixTextAcceptable("\xc3\xa9"));  // letters beyond ASCII
}

}  // namespace
}  // namespace quillory
