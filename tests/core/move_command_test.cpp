/*
 * Scripts key presses and mouse clicks into the move command, runs it through commandStep or
 * typeMove, and then checks the messages, detail rows, clock, score and railway state. The trains
 * are put on their blocks first, because the command reads the line as it stands when the move is
 * typed. Many cases occupy the destination with a second train: a move that gets past the
 * operating rules then ends at "That route is not clear" and costs a point, 70 to 69, while a rule
 * refusal leaves 70. Message and score together therefore show which check stopped the move. The
 * clock shows whether a message appeared, since its pause lasts 2000 ms.
 */
#include "core/move_dialog.h"

#include <gtest/gtest.h>

#include "core/move_scenario.h"

namespace quillory {
namespace {

using namespace testing;

constexpr const char* notPossible = "That isn't possible";
// Used as proof that the earlier checks let the move through, since it is expected where a train
// has been put in the way on purpose.
constexpr const char* notClear = "That route is not clear";

// Starts a move with the keys typed, then leaves the "Move to: " prompt empty a few
// seconds later, so that the screen can be read as the player saw it at that prompt.
void openMoveTo(MoveScenario& g, std::string_view from) {
    g.platform.keys(" ");
    g.platform.keys(from);
    g.platform.key(keys::Enter);
    // This Enter falls due at 5000 ms, so a command that ends here without a message leaves the
    // clock at 5000. The details are wiped when the command ends, so tests read them with
    // shownRow, while screen.rowText gives the screen as it is afterwards.
    g.platform.key(keys::Enter, 5000);
    commandStep(g.game);
}

// ---- Places --------------------------------------------------------------------------

TEST(MoveDialog, TypedPlacesAreLookedUpInEitherCase) {
    struct Case {
        const char* typed;
        int block;
    };
    // The four inputs cover lower case, a terminal code, leading spaces and mixed case. As the
    // start of a move, "sn" means the arrival track; as a destination the same code leads to the
    // departure track, which the terminal test below checks.
    for (const Case& c : {Case{"kj1", blk::KJ1}, Case{"sn", blk::SN_ARR}, Case{"  su3", blk::SU3},
                          Case{"Teh", blk::TEH}}) {
        SCOPED_TRACE(c.typed);
        MoveScenario g;
        g.makeTrain(8, TrainClass::Manifest, portland, chicago);
        g.put(8, c.block, BlockState::Standing, 0);
        openMoveTo(g, c.typed);
        EXPECT_EQ(g.shownMessage(), "Move to:");
        EXPECT_EQ(g.shownRow(22), "→ 1-808: manifest from Portland to Chicago");
    }
}

TEST(MoveDialog, PlacesThatCannotBeTyped) {
    // Main line, entry tracks and nonsense.
    for (const char* typed : {"ml", "ter", "XYZ"}) {
        SCOPED_TRACE(typed);
        MoveScenario g;
        g.platform.keys(" ");
        g.platform.keys(typed);
        g.platform.key(keys::Enter);
        Railway before = g.state;
        commandStep(g.game);
        EXPECT_EQ(g.shownMessage(), "No such place");
        // The keys were all due at time 0, so the 2000 ms are the message pause alone.
        EXPECT_EQ(g.platform.nowMs(), 2000);
        EXPECT_EQ(g.state, before);
    }
}

TEST(MoveDialog, FourCharactersAskAgainAndNothingTypedEnds) {
    MoveScenario g;
    g.makeTrain(8, TrainClass::Manifest, portland, chicago);
    g.put(8, blk::KJ1, BlockState::Standing, 0);
    // The space opens the command and KJ1X is one character too long, so the first prompt asks
    // again. The space that openMoveTo types next then lands in that second answer and is skipped,
    // as in "  su3" above. One commandStep handles both attempts.
    g.platform.keys(" KJ1X");
    g.platform.key(keys::Enter);
    openMoveTo(g, "KJ1");
    EXPECT_EQ(g.shownRow(22), "→ 1-808: manifest from Portland to Chicago");
    // The empty answer at "Move to: " ended the command quietly and cleared the details.
    EXPECT_EQ(g.platform.nowMs(), 5000);
    EXPECT_EQ(MoveScenario::trimmed(g.screen.rowText(22)), "");
    EXPECT_EQ(MoveScenario::trimmed(g.screen.rowText(23)), "");
    EXPECT_EQ(g.platform.keysLeft(), 0u);

    // Enter at the first prompt ends the command at once: no message pause, so the clock stays at
    // 0.
    MoveScenario empty;
    empty.platform.keys(" ");
    empty.platform.key(keys::Enter);
    commandStep(empty.game);
    EXPECT_EQ(empty.platform.nowMs(), 0);
    EXPECT_EQ(empty.platform.keysLeft(), 0u);
}

TEST(MoveDialog, OnlyAStandingOrBoundTrainCanBeMoved) {
    for (BlockState st : {BlockState::Free, BlockState::Reserved, BlockState::Passing}) {
        SCOPED_TRACE(static_cast<int>(st));
        MoveScenario g;
        g.makeTrain(8, TrainClass::Manifest, portland, chicago);
        // A free block holds no train, so it gets train 0; the other two states keep train 8,
        // which shows that the block's state decides and not just the presence of a train.
        g.put(st == BlockState::Free ? 0 : 8, blk::MA1, st, 3);
        Railway before = g.state;
        g.typeMove("MA1", "ED1");
        EXPECT_EQ(g.shownMessage(), "Nothing to move");
        EXPECT_EQ(g.state, before);
        // What remains is E, D, 1 and Enter: the command stopped after the first place and left
        // the second one unread.
        EXPECT_EQ(g.platform.keysLeft(), 4u);  // "Move to: " was never asked
    }
    // A train still running into its destination can be sent on from there.
    MoveScenario g;
    g.makeTrain(8, TrainClass::Manifest, portland, chicago);
    g.put(8, blk::MA1, BlockState::Destination, 3);
    // With ED1 taken, "not clear" is the answer of a move that got beyond the "Nothing to move"
    // check.
    g.put(9, blk::ED1, BlockState::Standing, 0);
    g.typeMove("MA1", "ED1");
    EXPECT_EQ(g.shownMessage(), notClear);
}

TEST(MoveDialog, TrainsLeaveThroughTheSecondTrackOfATerminal) {
    // The typed code names the terminal, and secondTrack is the block the move must really end on.
    // If the command aimed at the first track, which is free, it would not be refused as unclear.
    struct Case {
        int from;
        int destination;
        const char* typed;
        int secondTrack;
    };
    const Case cases[] = {
        {blk::KJ1, bakersfieldSF, "BSF", blk::BSF_DEP},
        {blk::KJ1, portland, "bsp", blk::BSP_DEP},
        {blk::MJ1, chicago, "SN", blk::SN_DEP},
        {blk::CM1, trona, "ch", blk::CH_DEP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        MoveScenario g;
        // The origin only has to differ from the destination: Portland for the Chicago train,
        // Chicago for the others.
        g.makeTrain(8, TrainClass::Manifest, c.destination == chicago ? portland : chicago,
                    c.destination);
        g.put(8, c.from, BlockState::Standing, 0);
        // The first track is free; only the second track is in the way.
        g.put(9, c.secondTrack, BlockState::Standing, 0);
        g.typeMove(c.from == blk::KJ1 ? "KJ1" : c.from == blk::MJ1 ? "MJ1" : "CM1", c.typed);
        EXPECT_EQ(g.shownMessage(), notClear);
        EXPECT_EQ(g.state.score, 69);
    }
}

// ---- Train details ---------------------------------------------------------------------

TEST(TrainDetails, DirectionSymbolClassAndTerminals) {
    struct Case {
        TrainClass cls;
        const char* symbol;
        int origin;
        int destination;
        int block;
        const char* row22;
    };
    // The symbol is padded to five characters, so "58" and "1-57" put the colon in the same column
    // as "2-808". The arrow depends on the block as well as the destination, as the two coal cases
    // show.
    const Case cases[] = {
        {TrainClass::Passenger, "58", losAngelesSP, portland, blk::MJ1,
         "← 58   : passenger from Los Angeles (SP) to Portland"},
        {TrainClass::Priority, "1-57", portland, losAngelesSP, blk::KJ1,
         "→ 1-57 : priority from Portland to Los Angeles (SP)"},
        // The coal train bound for Bakersfield first runs east, from Chaffee to Mojave.
        {TrainClass::Coal, "2-808", trona, bakersfieldSF, blk::CH_ARR,
         "→ 2-808: coal from Trona to Bakersfield (SF)"},
        {TrainClass::Coal, "2-808", trona, bakersfieldSF, blk::MJ1,
         "← 2-808: coal from Trona to Bakersfield (SF)"},
        {TrainClass::WorkTrain, "W5312", woodford, woodford, blk::WFH,
         "→ W5312: work train from Woodford to Woodford"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row22);
        MoveScenario g;
        g.makeTrain(8, c.cls, c.origin, c.destination, 90, c.symbol);
        g.put(8, c.block, BlockState::Standing, 0);
        openMoveTo(g, g.block(c.block).code);
        EXPECT_EQ(g.shownRow(22), c.row22);
    }
}

TEST(TrainDetails, TimeInHandLostAndWaiting) {
    struct Case {
        // Minutes in hand when positive, minutes already lost when negative; zero has a wording of
        // its own.
        int allowance;
        BlockState state;
        int timer;
        bool helpers;
        int block;
        const char* row23;
    };
    // The values sit on both sides of each limit. An allowance of 1439 is shown and 1440 is not. A
    // timer of 1 is not mentioned, 2 is, and 1440 is not. A train in state Destination gets no
    // "Will be here" text even with a timer of 5, because it is still running in.
    const Case cases[] = {
        {90, BlockState::Standing, 0, false, blk::TE1, "90 minutes waiting time remaining."},
        {-7, BlockState::Standing, 0, false, blk::TE1, "7 minutes lost so far."},
        {0, BlockState::Standing, 0, false, blk::TE1, "No waiting time remaining."},
        {1439, BlockState::Standing, 1, false, blk::TE1, "1439 minutes waiting time remaining."},
        {1440, BlockState::Standing, 5, false, blk::TE1, "Will be here for 5 more minutes."},
        {30, BlockState::Standing, 2, false, blk::TE1,
         "30 minutes waiting time remaining. Will be here for 2 more minutes."},
        {30, BlockState::Standing, 1440, false, blk::TE1, "30 minutes waiting time remaining."},
        {30, BlockState::Destination, 5, false, blk::TE1, "30 minutes waiting time remaining."},
        // Helpers on: the stay at the station comes first, except at Summit itself.
        {30, BlockState::Standing, 5, true, blk::TE1,
         "30 minutes waiting time remaining. Will be here for 5 more minutes."},
        {30, BlockState::Standing, 0, true, blk::TE1,
         "30 minutes waiting time remaining.  Helpers to be removed at Summit"},
        {-3, BlockState::Standing, 5, true, blk::SU2,
         "3 minutes lost so far.  Helpers to be removed at Summit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row23);
        MoveScenario g;
        g.makeTrain(8, TrainClass::Manifest, portland, chicago, c.allowance);
        // Must come after makeTrain, as the set is given to a train that already exists.
        if (c.helpers) g.giveHelpers(8, 3);
        g.put(8, c.block, c.state, c.timer);
        openMoveTo(g, g.block(c.block).code);
        EXPECT_EQ(g.shownRow(23), c.row23);
    }
}

TEST(TrainDetails, LightHelpersShowNoTimes) {
    MoveScenario g;
    g.makeTrain(33, TrainClass::LightHelpers, tehachapi, bakersfieldSP, 90, "H5376");
    // The timer of 14 and the allowance of 90 would each put a text on row 23 for an ordinary
    // train, so the blank row comes from the train's class.
    g.put(33, blk::SU3, BlockState::Standing, 14);
    openMoveTo(g, "SU3");
    EXPECT_EQ(g.shownRow(22), "← H5376: light helpers from Tehachapi to Bakersfield (SP)");
    EXPECT_EQ(g.shownRow(23), "");
}

// ---- Operating rules -------------------------------------------------------------------

struct RuleCase {
    const char* name;
    // Place codes as the player types them; the tests also pass them to lookupPlace to find the
    // blocks.
    const char* from;
    const char* to;
    const char* message;  // nullptr: a wrong route, which is charged without a refusal text
};

// A move that breaks the rule named, with every rule before it kept.
void expectRefusal(MoveScenario& g, const RuleCase& c, int scoreAfter) {
    Railway before = g.state;
    g.typeMove(c.from, c.to);
    if (c.message != nullptr) {
        EXPECT_EQ(g.shownMessage(), c.message);
    }
    EXPECT_EQ(g.state.score, scoreAfter);
    // The score has been checked on its own just above, so it is evened out here. The comparison
    // then proves that the lost point is the only trace the refused move left on the railway.
    before.score = g.state.score;
    EXPECT_EQ(g.state, before);
    // Both places were read, so the refusal came after the "Move to: " answer and not at the first
    // prompt.
    EXPECT_EQ(g.platform.keysLeft(), 0u);
}

TEST(OperatingRules, WorkMustBeDoneWhereTheTrainHasIt) {
    // The work train has work at Rowen and at Cliff and is bound west.
    const RuleCase cases[] = {
        {"past both", "WF1", "BV1", "This train has work to do at Cliff"},
        {"past Rowen", "WF1", "CL1", "This train has work to do at Rowen"},
        {"back past Rowen", "CL2", "WF2", "This train has work to do at Rowen"},
        {"to Rowen", "WF1", "RO1", notClear},
        {"away from Rowen", "RO1", "AL1", "This train has work to do at Cliff"},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        MoveScenario g;
        Train& w = g.makeTrain(28, TrainClass::WorkTrain, woodford, bakersfieldSP, 240, "W5312");
        // Stops and dwells are paired by position: stop 57 goes with dwell 20, stop 53 with dwell
        // 30.
        w.workStop = {57, 53};
        w.workDwell = {20, 30};
        g.put(28, lookupPlace(g.state, c.from), BlockState::Standing, 0);
        // Every destination is taken, so that a move that keeps the rules ends at the last one.
        for (const char* p : {"BV1", "CL1", "RO1", "AL1", "WF2"})
            if (std::string_view(p) != c.from)
                g.put(9, lookupPlace(g.state, p), BlockState::Standing, 0);
        // Only the move to Rowen itself breaks no rule, so it alone reaches the route check and
        // pays the point.
        expectRefusal(g, c, c.message == notClear ? 69 : 70);
    }
}

TEST(OperatingRules, WorkAtMarcel) {
    for (bool eastbound : {true, false}) {
        MoveScenario g;
        g.makeTrain(28, TrainClass::WorkTrain, woodford, eastbound ? chicago : bakersfieldSP);
        // The first slot is empty and the second holds the stop, so the check has to look at the
        // second even when the first is 0. Running the case both ways shows that it works for
        // either direction.
        g.train(28).workStop = {0, 70};
        g.train(28).workDwell = {0, 15};
        const RuleCase c =
            eastbound ? RuleCase{"east", "WA1", "CB1", "This train has work to do at Marcel"}
                      : RuleCase{"west", "CB1", "WA1", "This train has work to do at Marcel"};
        g.put(28, lookupPlace(g.state, c.from), BlockState::Standing, 0);
        expectRefusal(g, c, 70);
    }
}

TEST(OperatingRules, HelpersAtSummit) {
    struct Case {
        RuleCase rule;
        bool sidingFull;
        // Whether the train on SU2 still has its helpers. It matters only when the siding is full.
        bool su2Pushed;
        int scoreAfter;
    };
    // The second case breaks two rules at once and expects the "beyond Summit" text, which fixes
    // the order: that rule is checked before the one about the full siding.
    const Case cases[] = {
        {{"beyond Summit", "TE1", "MO1", "Helpers must be removed at Summit"}, false, false, 70},
        {{"beyond, siding full", "TE1", "MO1", "Helpers must be removed at Summit"},
         true,
         true,
         70},
        {{"to Summit, siding full", "TE1", "SU1", "You must first clear Summit helper siding"},
         true,
         true,
         70},
        {{"to Tehachapi, siding full", "CB1", "TE2", "You must first clear Summit helper siding"},
         true,
         true,
         70},
        // The train on SU2 has had its helpers taken off: the siding will clear by itself.
        {{"siding full, SU2 without helpers", "TE1", "SU1", notClear}, true, false, 69},
        {{"to Summit", "TE1", "SU1", notClear}, false, false, 69},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule.name);
        MoveScenario g;
        g.makeTrain(8, TrainClass::Manifest, portland, chicago);
        g.giveHelpers(8, 3);
        g.put(8, lookupPlace(g.state, c.rule.from), BlockState::Standing, 0);
        // Full means that both SU2 and SU3 are taken. Train 9 on SU2 has helpers only if su2Pushed
        // is set, and that alone turns a refusal at 70 into an unclear route at 69.
        if (c.sidingFull) {
            g.makeTrain(9, TrainClass::Coal, portland, chicago);
            if (c.su2Pushed) g.giveHelpers(9, 4);
            g.put(9, blk::SU2, BlockState::Standing, 0);
            g.put(33, blk::SU3, BlockState::Standing, 10);
        }
        // Both tracks are taken in every case, so the moves to SU1 and TE2 that expect the siding
        // message also show that this rule is checked before the route.
        g.put(10, blk::SU1, BlockState::Standing, 0);
        g.put(10, blk::TE2, BlockState::Standing, 0);
        expectRefusal(g, c.rule, c.scoreAfter);
    }
}

TEST(OperatingRules, LightHelpersMayRunBeyondSummit) {
    MoveScenario g;
    g.makeTrain(33, TrainClass::LightHelpers, tehachapi, chicago);
    g.giveHelpers(33, 3);  // a stale set on a light-helpers train is not checked
    g.put(33, blk::TE1, BlockState::Standing, 0);
    // HelpersAtSummit refuses the same move from TE1 to MO1 at 70 points. Here it has to reach the
    // occupied MO1 and cost a point instead.
    g.put(10, blk::MO1, BlockState::Standing, 0);
    expectRefusal(g, {"light", "TE1", "MO1", notClear}, 69);
}

TEST(OperatingRules, WrongRoutesCostAPoint) {
    struct Case {
        RuleCase rule;
        int destination;
    };
    const Case cases[] = {
        {{"eastbound sent west", "MA1", "KJ1", nullptr}, chicago},
        {{"westbound sent east", "MA1", "ED1", nullptr}, portland},
        {{"SP train to the SF yard", "KJ1", "BSF", nullptr}, portland},
        {{"SF train to the SP yard", "KJ1", "BSP", nullptr}, bakersfieldSF},
        {{"Barstow train on the Los Angeles line", "MJ1", "AN1", nullptr}, chicago},
        {{"Los Angeles train to Sanborn", "MJ1", "SN", nullptr}, losAngelesSP},
        {{"Los Angeles train to PD2", "DE1", "PD2", nullptr}, losAngelesSP},
        {{"Los Angeles train to Wash", "VI1", "WS", nullptr}, losAngelesSP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule.name);
        MoveScenario g;
        g.makeTrain(8, TrainClass::Manifest, c.destination == portland ? chicago : portland,
                    c.destination);
        g.put(8, lookupPlace(g.state, c.rule.from), BlockState::Standing, 0);
        // The destination is taken too: a wrong route is charged once, not refused as unclear.
        const int to = lookupPlace(g.state, c.rule.to);
        // lookupPlace gives the first track of a terminal, but a leaving train is sent to the
        // second one, which is the next block. That is the track to occupy; elsewhere it is the
        // block itself.
        g.put(9, g.block(to).kind == BlockKind::TerminalTrack ? to + 1 : to, BlockState::Standing,
              0);
        expectRefusal(g, c.rule, 69);
        // An unclear route would also leave 69 points, so the score alone cannot tell the two
        // apart; the message has to.
        EXPECT_NE(g.shownMessage(), notClear);
    }
}

TEST(OperatingRules, TracksOfOneStationAreNeverAWrongWay) {
    // KJ1 to KJ2 would be the wrong way for one of these two destinations if it counted as travel.
    // Both must get the "not clear" answer of a move that broke no rule.
    for (int destination : {portland, chicago}) {
        MoveScenario g;
        g.makeTrain(8, TrainClass::Manifest, chicago, destination);
        g.put(8, blk::KJ1, BlockState::Standing, 0);
        g.put(9, blk::KJ2, BlockState::Standing, 0);
        expectRefusal(g, {"KJ1 to KJ2", "KJ1", "KJ2", notClear}, 69);
    }
}

TEST(OperatingRules, AMoveThatKeepsEveryRuleGoesToTheRouteRules) {
    // PD1 has no route rules of its own.
    MoveScenario g;
    g.makeTrain(8, TrainClass::Manifest, portland, losAngelesSP);
    g.put(8, blk::PD1, BlockState::Standing, 0);
    // Nothing stands on VI1. The refusal is free of charge, unlike an unclear route, so the score
    // stays at 70.
    expectRefusal(g, {"PD1 to VI1", "PD1", "VI1", notPossible}, 70);
    EXPECT_EQ(g.platform.nowMs(), 2000);
}

// ---- Clicks ----------------------------------------------------------------------------

TEST(MoveDialog, ClicksNameBothPlaces) {
    MoveScenario g;
    g.game.mouse.mousePresent = true;
    // A click is matched to a place on the diagram being shown, so this has to be set before the
    // command runs.
    g.game.diagram = Diagram::West;  // the West screen, where KJ1 and KJ2 are
    g.makeTrain(8, TrainClass::Manifest, portland, chicago);
    g.put(8, blk::KJ1, BlockState::Standing, 0);
    g.put(9, blk::KJ2, BlockState::Standing, 0);
    g.platform.click(15, 5);        // KJ1: opens the dialog and names the start
    g.platform.click(20, 5, 1000);  // KJ1 again at "Move to: ": not an answer
    g.platform.click(16, 6, 2000);  // KJ2
    commandStep(g.game);
    EXPECT_EQ(g.shownMessage(), notClear);
    // The last click came at 2000 ms and the message pause added 2000. Had the repeated click on
    // KJ1 been taken as an answer, the command would have ended sooner.
    EXPECT_EQ(g.platform.nowMs(), 4000);
    // A click left pending could be taken up by the next command step as a new one.
    EXPECT_FALSE(g.game.mouse.clickPending);
}

TEST(MoveDialog, AClickOnNoPlaceEndsTheMoveQuietly) {
    MoveScenario g;
    g.game.mouse.mousePresent = true;
    g.game.diagram = Diagram::West;
    g.makeTrain(8, TrainClass::Manifest, portland, chicago);
    g.put(8, blk::KJ1, BlockState::Standing, 0);
    g.platform.click(15, 5);
    g.platform.click(40, 20, 1000);
    Railway before = g.state;
    commandStep(g.game);
    // The clock stops at the time of the second click: no pause was added, so no message was
    // shown.
    EXPECT_EQ(g.platform.nowMs(), 1000);
    EXPECT_EQ(g.state, before);
    EXPECT_FALSE(g.game.mouse.clickPending);
    EXPECT_EQ(MoveScenario::trimmed(g.screen.rowText(22)), "");
}

TEST(MoveDialog, TheOtherDiagramBox) {
    // At "Move from: " it switches the diagram.
    MoveScenario g;
    g.game.mouse.mousePresent = true;
    g.screen.gotoXY(5, 10);
    // Leftover text on a diagram row; it must be gone after the switch, which shows that the old
    // picture was cleared.
    g.screen.write("track");
    g.platform.click(2, 3);  // 201 on the East screen
    commandStep(g.game);
    EXPECT_EQ(g.game.diagram, Diagram::West);
    EXPECT_EQ(MoveScenario::trimmed(g.screen.rowText(10)), "");
    EXPECT_FALSE(g.game.mouse.clickPending);

    // At "Move to: " it is no place to go to.
    MoveScenario h;
    h.game.mouse.mousePresent = true;
    h.game.diagram = Diagram::West;
    h.makeTrain(8, TrainClass::Manifest, portland, chicago);
    h.put(8, blk::KJ1, BlockState::Standing, 0);
    h.platform.click(15, 5);
    h.platform.click(80, 22, 1000);  // 202
    Railway before = h.state;
    commandStep(h.game);
    EXPECT_EQ(h.shownMessage(), notPossible);
    // The box answers the prompt as an impossible place and must not switch the diagram in the
    // middle of a move.
    EXPECT_EQ(h.game.diagram, Diagram::West);
    EXPECT_EQ(h.state.blocks, before.blocks);
}

// ---- Helpers off at Summit -------------------------------------------------------------

TEST(HelpersOff, AnSPTrainsHelpersBecomeTheLowestFreeLightHelpers) {
    MoveScenario g;
    g.makeTrain(8, TrainClass::Manifest, portland, chicago);
    g.giveHelpers(8, 3, "5376");
    g.put(8, blk::SU2, BlockState::Standing, 0);
    // With 31 and 32 taken, 33 is the lowest free number for this train's helpers.
    g.train(31).lightHelperSet = 1;  // running light
    g.train(32).lightHelperSet = 2;
    // A filler symbol that the move must replace with H and the set's engine number, giving H5376.
    g.train(33).symbol = "HSPHe";
    g.train(33).trainClass = TrainClass::LightHelpers;
    // Has to start from the same seed as the scenario's own generator, so that the test can work
    // out the draw in advance.
    Random expected{1};
    // The draw is 0 to 7, which makes the uncoupling time 12 to 19 minutes, the limits checked
    // below.
    const int uncoupling = 12 + expected(8);

    g.typeMove("SU2", "SU3");

    EXPECT_EQ(g.platform.nowMs(), 0);  // no message
    EXPECT_EQ(g.train(8).helperSet, 0);
    EXPECT_EQ(g.train(33).lightHelperSet, 3);
    // The minus sign marks a set held by a light-helpers train, here number 33.
    EXPECT_EQ(g.state.helperSets[3].holder, -33);
    EXPECT_EQ(g.train(33).symbol, "H5376");
    EXPECT_EQ(g.train(33).speedClass, 2);
    EXPECT_EQ(g.block(blk::SU2).state, BlockState::Standing);
    EXPECT_EQ(g.block(blk::SU2).train, 8);
    EXPECT_EQ(g.block(blk::SU2).timer, uncoupling);
    EXPECT_EQ(g.block(blk::SU3).state, BlockState::Standing);
    EXPECT_EQ(g.block(blk::SU3).train, 33);
    // One draw serves both tracks: the train and its former helpers are held for the same time.
    EXPECT_EQ(g.block(blk::SU3).timer, uncoupling);
    EXPECT_GE(uncoupling, 12);
    EXPECT_LE(uncoupling, 19);
    // The next numbers agree only if both generators have drawn equally often, so an extra draw
    // anywhere in the move would fail here.
    EXPECT_EQ(g.random(1 << 30), expected(1 << 30));  // exactly one draw was made
    EXPECT_EQ(MoveScenario::trimmed(g.screen.rowText(22)), "");
}

TEST(HelpersOff, AnSFTrainsHelpersUseTheSFNumbersEitherWayRound) {
    MoveScenario g;
    g.makeTrain(8, TrainClass::Manifest, bakersfieldSF, chicago);
    g.train(8).isSF = true;
    // The blank in front of 912 is part of the number and is kept, so the symbol becomes "H 912",
    // again five characters.
    g.giveHelpers(8, 14, " 912");
    // The helpers may come off although the timer still has 4 minutes to run; the uncoupling time
    // then applies to both tracks.
    g.put(8, blk::SU3, BlockState::Standing, 4);
    g.train(37).lightHelperSet = 11;
    g.train(38).lightHelperSet = 12;
    g.typeMove("SU3", "SU2");
    EXPECT_EQ(g.train(39).lightHelperSet, 14);
    EXPECT_EQ(g.state.helperSets[14].holder, -39);
    EXPECT_EQ(g.train(39).symbol, "H 912");
    EXPECT_EQ(g.block(blk::SU2).train, 39);
    EXPECT_EQ(g.block(blk::SU2).timer, g.block(blk::SU3).timer);
    // Number 31 was free as well, but it belongs to the range used for the SP train above and must
    // not be taken.
    EXPECT_EQ(g.train(31).lightHelperSet, 0);
}

TEST(HelpersOff, Refusals) {
    struct Case {
        const char* name;
        BlockState state;
        bool helpers;
        int helpersOffAt;
        bool otherTrackTaken;
        bool allNumbersInUse;
        const char* message;
    };
    // Each case leaves the later obstacles in place, so its message shows the order of the checks:
    // the train's state, its helpers and where they come off, then the other track, and the free
    // numbers last.
    const Case cases[] = {
        {"still running in", BlockState::Destination, true, 85, true, true, notPossible},
        {"no helpers", BlockState::Standing, false, 85, true, true, notPossible},
        {"helpers come off elsewhere", BlockState::Standing, true, 79, true, true, notPossible},
        {"other track taken", BlockState::Standing, true, 85, true, true,
         "That track is already occupied"},
        {"no number left", BlockState::Standing, true, 85, false, true,
         "Too many helpers already on line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoveScenario g;
        g.makeTrain(8, TrainClass::Manifest, portland, chicago);
        if (c.helpers) g.giveHelpers(8, 3);
        g.train(8).helpersOffAt = static_cast<int16_t>(c.helpersOffAt);
        g.put(8, blk::SU2, c.state, 0);
        // The track is only reserved, with no train standing there, and still counts as occupied.
        if (c.otherTrackTaken) g.put(9, blk::SU3, BlockState::Reserved, 3);
        if (c.allNumbersInUse)
            for (int h = 31; h <= 36; ++h)
                g.train(h).lightHelperSet = static_cast<int16_t>(h - 30);
        Railway before = g.state;
        g.typeMove("SU2", "SU3");
        EXPECT_EQ(g.shownMessage(), c.message);
        // The score is part of the state, so these refusals cost nothing.
        EXPECT_EQ(g.state, before);
    }
}

}  // namespace
}  // namespace quillory
