/*
 * Drives commandStep with timed keys and clicks on a simulated clock and checks what one call does
 * to the game, the screen and the time. A call either runs out the minute's waits and sets
 * minuteDone, or takes one key or click and returns, in most cases with the minute still open.
 * Times are therefore exact milliseconds, and what is left in the queue shows how much input the
 * call took.
 */
#include "core/command_step.h"

#include <gtest/gtest.h>

#include "core/move_scenario.h"

namespace quillory {
namespace {

using testing::MoveScenario;

TEST(CommandStep, AnIdleMinuteLastsItsWaitsAndThePause) {
    struct Case {
        int minuteWait;
        int64_t ms;
    };
    // A minute is minuteWait + 1 waits of 100 ms and a pause of 200 ms: for 20 that is 21 * 100 +
    // 200 = 2300.
    for (const Case& c : {Case{20, 2300}, Case{5, 800}, Case{100, 10300}}) {
        SCOPED_TRACE(c.minuteWait);
        MoveScenario g;
        g.game.minuteWait = static_cast<int16_t>(c.minuteWait);
        Railway before = g.state;
        commandStep(g.game);
        EXPECT_EQ(g.platform.nowMs(), c.ms);
        EXPECT_TRUE(g.game.minuteDone);
        EXPECT_EQ(g.state, before);
        EXPECT_EQ(MoveScenario::trimmed(g.screen.rowText(24)), "");
    }
}

TEST(CommandStep, TheMovementPromptIsShownWhileWaiting) {
    MoveScenario g;
    g.platform.key('x', 1000);
    commandStep(g.game);
    EXPECT_EQ(g.shownMessage(), "Press space bar for movement");
    EXPECT_EQ(g.platform.shown().at(1, 24).fg, g.game.scheme.highlightColour);
}

TEST(CommandStep, AKeyEndsTheWaitAtOnce) {
    MoveScenario g;
    g.platform.key('x', 750);
    commandStep(g.game);
    // 750 lies inside a 100 ms wait, so the key cuts that wait short instead of being noticed at
    // 800.
    EXPECT_EQ(g.platform.nowMs(), 750);
    EXPECT_FALSE(g.game.minuteDone);
    EXPECT_EQ(g.platform.keysLeft(), 0u);
}

TEST(CommandStep, AKeyAfterTheLastWaitIsLeftForTheNextMinute) {
    MoveScenario g;
    // The last of the 21 waits ends at 2100, so this key falls in the closing pause, which does
    // not read keys.
    g.platform.key('x', 2101);
    commandStep(g.game);
    EXPECT_TRUE(g.game.minuteDone);
    EXPECT_EQ(g.platform.nowMs(), 2300);
    EXPECT_EQ(g.platform.keysLeft(), 1u);
}

TEST(CommandStep, SpeedKeysAndTheirLimits) {
    struct Case {
        int before;
        char key;
        int after;
    };
    // A step is 5 and the range is 5 to 9995. From 7, "+" would give 2 and is held at 5.
    const Case cases[] = {
        {20, '+', 15}, {7, '+', 5},       {5, '+', 5},       {5, '-', 10},
        {20, '-', 25}, {9990, '-', 9995}, {9995, '-', 9995}, {9995, '+', 9990},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + c.key);
        MoveScenario g;
        g.game.minuteWait = static_cast<int16_t>(c.before);
        g.platform.key(c.key);
        commandStep(g.game);
        EXPECT_EQ(g.game.minuteWait, c.after);
        EXPECT_FALSE(g.game.minuteDone);
        EXPECT_EQ(g.platform.nowMs(), 0);
    }
}

TEST(CommandStep, QuitEndsTheShiftInEitherCase) {
    for (char key : {'Q', 'q'}) {
        MoveScenario g;
        g.platform.key(key);
        commandStep(g.game);
        EXPECT_TRUE(g.state.shiftOver);
        // Quitting closes the minute as well, so a caller that repeats commandStep until
        // minuteDone stops too.
        EXPECT_TRUE(g.game.minuteDone);
    }
}

TEST(CommandStep, OtherDiagramSwitchesAndClearsTheScreen) {
    for (char key : {'D', 'd'}) {
        MoveScenario g;
        // Text is put on the diagram first, so that an empty row 10 afterwards proves the
        // clearing.
        g.screen.gotoXY(10, 10);
        g.screen.write("track");
        g.platform.key(key);
        commandStep(g.game);
        EXPECT_EQ(g.game.diagram, Diagram::West);
        EXPECT_EQ(MoveScenario::trimmed(g.screen.rowText(10)), "");
        g.platform.key(key);
        commandStep(g.game);
        EXPECT_EQ(g.game.diagram, Diagram::East);
    }
}

TEST(CommandStep, ArrivalsWaitForAKeyThenClear) {
    MoveScenario g;
    g.platform.key('a');
    // The list outlasts the 2300 ms of an idle minute, and the key that ends it is used up there,
    // not read as the next command.
    g.platform.key('z', 5000);
    commandStep(g.game);
    EXPECT_EQ(g.platform.nowMs(), 5000);
    EXPECT_EQ(g.shownMessage(), "Press any key to continue");
    EXPECT_EQ(g.platform.keysLeft(), 0u);
    EXPECT_FALSE(g.game.minuteDone);
    EXPECT_EQ(MoveScenario::trimmed(g.screen.rowText(24)), "");
}

TEST(CommandStep, KeysWithoutACommandDoNothing) {
    // A letter, a digit, a function key and the options menu's answer "#".
    for (int key : {int{'x'}, int{'7'}, keys::NoCommand, int{'#'}}) {
        SCOPED_TRACE(key);
        MoveScenario g;
        // With a train on the line, a key that moved it or charged it would show up in the
        // comparison of states.
        g.put(8, blk::KJ1, BlockState::Standing, 0);
        g.platform.key(key);
        Railway before = g.state;
        commandStep(g.game);
        EXPECT_EQ(g.state, before);
        EXPECT_EQ(g.platform.nowMs(), 0);
        EXPECT_EQ(g.platform.keysLeft(), 0u);
        EXPECT_EQ(MoveScenario::trimmed(g.screen.rowText(24)), "");
    }
}

TEST(CommandStep, ClicksOnTheCommandLabels) {
    MoveScenario g;
    g.game.mouse.mousePresent = true;
    g.platform.click(67, 1);  // "-"
    commandStep(g.game);
    EXPECT_EQ(g.game.minuteWait, 25);
    // A click still pending would be carried out again by the next call.
    EXPECT_FALSE(g.game.mouse.clickPending);
    g.platform.click(75, 1);  // "+"
    commandStep(g.game);
    EXPECT_EQ(g.game.minuteWait, 20);
    g.platform.click(20, 2);  // D
    commandStep(g.game);
    EXPECT_EQ(g.game.diagram, Diagram::West);
    g.platform.click(38, 2);  // Q
    commandStep(g.game);
    EXPECT_TRUE(g.state.shiftOver);
    EXPECT_FALSE(g.game.mouse.clickPending);
}

TEST(CommandStep, AClickOnTheArrivalsLabelIsTakenAndAnotherEndsTheList) {
    MoveScenario g;
    g.game.mouse.mousePresent = true;
    g.platform.click(16, 3);
    // The second click is spent on ending the list. With a mouse present, the prompt's wording
    // offers the click too.
    g.platform.click(50, 12, 3000);
    commandStep(g.game);
    EXPECT_EQ(g.platform.nowMs(), 3000);
    EXPECT_EQ(g.shownMessage(), "Press any key or click the mouse to continue");
    EXPECT_FALSE(g.game.mouse.clickPending);
    EXPECT_FALSE(g.platform.clickWaiting());
}

TEST(CommandStep, AClickBesideEveryLabelOpensTheMoveDialog) {
    MoveScenario g;
    g.game.mouse.mousePresent = true;
    g.platform.click(66, 1);  // one column left of "-"
    // Enter gives the dialog an empty answer, which ends it; the unchanged wait of 20 shows that
    // "-" at column 67 was not hit.
    g.platform.key(keys::Enter, 1000);
    commandStep(g.game);
    EXPECT_EQ(g.shownMessage(), "Move from:");
    EXPECT_EQ(g.game.minuteWait, 20);
    EXPECT_FALSE(g.game.mouse.clickPending);
    EXPECT_EQ(g.platform.nowMs(), 1000);
}

}  // namespace
}  // namespace quillory
