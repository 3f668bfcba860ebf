/*
 * Each test queues keys or clicks on a fake platform, some with the millisecond at which they
 * arrive, calls one message function, and then checks the clock, the screen and the input left
 * over. Input has to be queued before the call, because the call itself waits for it. Two views of
 * the display matter: g.screen is the state after the call, while g.platform.shown() keeps what
 * was visible during the last wait. The second is needed because prompts such as showError and
 * pressAnyKey blank row 24 before they return.
 */
#include "ui/messages.h"

#include <gtest/gtest.h>

#include "display/primitives.h"
#include "support/test_game.h"

namespace quillory {
namespace {

using testing::TestGame;

std::string blankRow() { return std::string(80, ' '); }

TEST(ShowError, StaysTwoSecondsThenTheLineIsBlank) {
    TestGame g;
    g.platform.keys("abc");  // typed keys do not cut the pause short
    showError(g.game, "That isn't possible");
    EXPECT_EQ(g.platform.nowMs(), 2000);
    EXPECT_EQ(g.screen.rowText(24), blankRow());
    // The pause runs on the clock alone and reads no keyboard, so all three keys stay queued for
    // the next reader.
    EXPECT_EQ(g.platform.keysLeft(), 3u);
}

// Four keys are queued: x and the space at 100 ms are read without effect, + at 5000 ends the
// wait, and z at 6000 is never reached, which leaves one key.
TEST(ShowError, WithWaitAfterErrorOnlyPlusEndsIt) {
    TestGame g;
    g.game.mouse.mousePresent = true;
    g.game.options.waitAfterError = true;
    g.platform.click(5, 24, 0);
    g.platform.keys("x ", 100);
    g.platform.key('+', 5000);
    g.platform.keys("z", 6000);
    showError(g.game, "No such place");
    EXPECT_EQ(g.platform.nowMs(), 5000);
    EXPECT_EQ(g.screen.rowText(24), blankRow());
    EXPECT_EQ(g.screen.rowText(25), blankRow());
    EXPECT_EQ(g.platform.keysLeft(), 1u);
    EXPECT_TRUE(g.platform.clickWaiting());  // the click is left alone
}

TEST(ShowError, ErrorColourOnRow24WhileItIsShown) {
    TestGame g;
    showError(g.game, "Nothing to move");
    const Screen& shown = g.platform.shown();
    // The message has 15 characters; the 16th cell read proves that nothing follows it.
    EXPECT_EQ(shown.text(1, 24, 16), "Nothing to move ");
    EXPECT_EQ(shown.at(1, 24).fg, 12);
}

TEST(Beep, ToneThenSilenceThenPause) {
    TestGame g;
    // The tone starts at 0, is switched off by a 0 hertz entry at 250 ms, and a further 100 ms of
    // rest brings the clock to 350.
    beep(g.game, 440, 250);
    ASSERT_EQ(g.platform.tones().size(), 2u);
    EXPECT_EQ(g.platform.tones()[0].hertz, 440);
    EXPECT_EQ(g.platform.tones()[1].atMs, 250);
    EXPECT_EQ(g.platform.tones()[1].hertz, 0);
    EXPECT_EQ(g.platform.nowMs(), 350);

    // With the sound off the whole call is skipped, waiting time included, so the clock stays at
    // 0.
    TestGame quiet;
    quiet.game.options.soundOn = false;
    beep(quiet.game, 138, 400);
    EXPECT_TRUE(quiet.platform.tones().empty());
    EXPECT_EQ(quiet.platform.nowMs(), 0);
}

TEST(ReadPlaceText, LineEditing) {
    struct Case {
        std::vector<int> keys;
        const char* result;
    };
    // Backspace and CtrlS drop the last character, Esc and CtrlA the whole line, leading blanks
    // and unknown codes are ignored, and text stops at ten characters. A leading ! is left out of
    // the result and opens the options menu only after Enter, which is why z comes last in those
    // rows.
    const Case cases[] = {
        {{' ', ' ', ' ', 'b', 's', 'p', keys::Enter}, "bsp"},
        {{'k', 'j', 'x', keys::Backspace, '1', keys::Enter}, "kj1"},
        {{'k', 'j', 'x', keys::CtrlS, '2', keys::Enter}, "kj2"},
        {{'a', 'b', keys::Esc, 's', 'n', keys::Enter}, "sn"},
        {{'a', 'b', keys::CtrlA, 'w', 'f', 'h', keys::Enter}, "wfh"},
        {{'a', 1000, keys::NoCommand, 3, 'b', keys::Enter}, "ab"},
        {{'!', keys::Enter, 'z'}, ""},  // z closes the options menu
        {{'!', 's', 'n', keys::Enter, 'z'}, "sn"},
        {{'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 'a', 'b', keys::Enter}, "1234567890"},
        {{keys::Enter}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        TestGame g;
        for (int k : c.keys)
            g.platform.key(k);
        g.screen.gotoXY(12, 24);
        EXPECT_EQ(readPlaceText(g.game), c.result);
        EXPECT_FALSE(g.screen.cursorVisible());
    }
}

TEST(ReadPlaceText, EchoesAtTheCursorUpToColumn80) {
    TestGame g;
    g.screen.gotoXY(75, 24);
    g.platform.keys("abcdefgh\r");
    // From column 75 six cells remain, so g and h are not echoed. Row 23 would hold the f had the
    // screen scrolled, and row 25 would hold text had the line wrapped.
    readPlaceText(g.game);
    EXPECT_EQ(g.screen.text(75, 24, 6), "abcdef");
    EXPECT_EQ(g.screen.at(80, 23).ch, U' ');
    EXPECT_EQ(g.screen.text(1, 25, 3), "   ");
}

TEST(ReadPlaceText, BackspaceRemovesTheEcho) {
    TestGame g;
    g.screen.gotoXY(12, 24);
    g.platform.keys("abc");
    g.platform.key(keys::Backspace);
    g.platform.key(keys::Enter);
    EXPECT_EQ(readPlaceText(g.game), "ab");
    EXPECT_EQ(g.screen.text(12, 24, 3), "ab ");
}

TEST(PressAnyKey, ConsumesEveryTypedKey) {
    TestGame g;
    // One key would end the wait, but all three that arrive at 500 ms are taken, so none is left
    // to answer a later prompt.
    g.platform.keys("abc", 500);
    pressAnyKey(g.game);
    EXPECT_EQ(g.platform.keysLeft(), 0u);
    EXPECT_EQ(g.platform.nowMs(), 500);
    EXPECT_EQ(g.screen.rowText(24), blankRow());
}

TEST(PressAnyKey, PromptDependsOnTheMouse) {
    for (bool mouse : {false, true}) {
        TestGame g;
        g.game.mouse.mousePresent = mouse;
        g.platform.key('x', 100);
        pressAnyKey(g.game);
        const std::string prompt =
            mouse ? "Press any key or click the mouse to continue" : "Press any key to continue";
        EXPECT_EQ(g.platform.shown().text(1, 24, static_cast<int>(prompt.size()) + 1),
                  prompt + " ");
        EXPECT_EQ(g.platform.shown().at(1, 24).fg, 15);
        EXPECT_EQ(g.screen.rowText(24), blankRow());
    }
}

TEST(PressAnyKey, AClickEndsItAndIsConsumed) {
    TestGame g;
    g.game.mouse.mousePresent = true;
    g.platform.click(3, 3, 700);
    g.platform.key('k', 900);
    pressAnyKey(g.game);
    // The click at 700 ms comes before the key at 900, so the key is still queued.
    EXPECT_EQ(g.platform.nowMs(), 700);
    EXPECT_FALSE(g.game.mouse.clickPending);
    EXPECT_EQ(g.platform.keysLeft(), 1u);
}

TEST(ClickedLetter, LetterUnderTheClickOrABlank) {
    struct Case {
        int column, row;
        char letter;
    };
    // The text starts at column 39, so column 41 is offset 2, the N. A cell beside the text or on
    // another row gives a blank, and the click is used up even then.
    const Case cases[] = {{39, 24, 'Y'}, {40, 24, '/'}, {41, 24, 'N'},
                          {42, 24, ' '}, {38, 24, ' '}, {39, 23, ' '}};
    for (const Case& c : cases) {
        TestGame g;
        g.game.mouse.clickPending = true;
        g.game.mouse.clickColumn = static_cast<int16_t>(c.column);
        g.game.mouse.clickRow = static_cast<int16_t>(c.row);
        EXPECT_EQ(clickedLetter(g.game, 39, 24, "Y/N"), c.letter);
        EXPECT_FALSE(g.game.mouse.clickPending);
    }
}

TEST(YesNo, PromptLayoutAndAnswers) {
    TestGame g;
    // The x is no answer, so the question is put again; the small y is then returned as a capital.
    g.platform.keys("xy");
    const char answer = askYesNo(g.game, "Do you want to save your present position (");
    EXPECT_EQ(answer, 'Y');
    EXPECT_EQ(g.platform.keysLeft(), 0u);
    EXPECT_EQ(g.screen.rowText(24), blankRow());
}

TEST(YesNo, QuestionTextAndHotLetters) {
    TestGame g;
    g.platform.keys("n");
    const std::string q = "Do you want to save your present position (";
    // Unlike askYesNo, this leaves the prompt on the screen. The question fills columns 1 to 43,
    // which puts Y at 44 and N at 46.
    EXPECT_EQ(askYesNoOnce(g.game, q), 'N');
    EXPECT_EQ(g.screen.text(1, 24, 50), q + "Y/N) ? ");
    EXPECT_EQ(g.screen.at(44, 24).fg, 15);
    EXPECT_EQ(g.screen.at(45, 24).fg, 7);
    EXPECT_EQ(g.screen.at(46, 24).fg, 15);
    EXPECT_EQ(g.screen.at(47, 24).fg, 7);
}

TEST(YesNo, ClicksAnswerOnTheLetters) {
    TestGame g;
    g.game.mouse.mousePresent = true;
    const std::string q = "Do you want to continue a saved game (";
    g.platform.click(40, 24, 10);  // the "/": asks again
    g.platform.click(41, 24, 20);  // "N"
    EXPECT_EQ(askYesNo(g.game, q), 'N');
    EXPECT_EQ(g.platform.nowMs(), 20);
}

TEST(YesNo, ExtraAnswers) {
    TestGame g;
    g.platform.keys("~");
    // The third argument lists characters accepted besides Y and N.
    EXPECT_EQ(askYesNo(g.game, "Q (", "~"), '~');
}

TEST(ReadCommandKey, EscOpensTheOptionsMenu) {
    TestGame g;
    g.platform.key(keys::Esc);
    g.platform.key('z');  // any other letter closes the menu
    // The caller receives the menu's own return value, '#', and never sees the Esc.
    EXPECT_EQ(readCommandKey(g.game), '#');
    EXPECT_EQ(g.platform.keysLeft(), 0u);
}

TEST(ShowTitle, HeadingInTitleColours) {
    TestGame g;
    g.screen.write("junk");
    showTitle(g.game, "Tehachapi route, California, 1965");
    const std::string heading = "Quillory - Tehachapi route, California, 1965";
    EXPECT_EQ(g.screen.text(1, 1, static_cast<int>(heading.size()) + 1), heading + " ");
    EXPECT_EQ(g.screen.at(1, 1).fg, 15);
    EXPECT_EQ(g.screen.at(1, 1).bg, 1);
    // The title background ends with the text and does not run on to the edge of the row.
    EXPECT_EQ(g.screen.at(static_cast<int>(heading.size()) + 1, 1).bg, 0);
    EXPECT_EQ(g.screen.cursorRow(), 3);
    EXPECT_EQ(g.screen.cursorColumn(), 1);
    EXPECT_EQ(g.screen.textColour(), 7);
}

}  // namespace
}  // namespace quillory
