// The reason a hint gives: named by the planner's own judgement, with its figures, in
// words that fit the screen, and from what the player can see only.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "autopilot/autopilot_platform.h"
#include "autopilot/picture.h"
#include "autopilot/reasons.h"
#include "core/command_step.h"
#include "core/main_loop.h"
#include "core/minute_tick.h"
#include "support/played_hour.h"
#include "support/start_up.h"

namespace quillory::autopilot {
namespace {

// A shift of seed 1965 played by the autopilot through the real command step; at every
// minute up to `last` the hint's reason as it stood before the minute's commands.
struct Judged {
    int minute;
    Hint hint;
    Railway railway;
};

std::vector<Judged> judgedShift(int last) {
    HeadlessPlatform headless;
    headless.setKeepScreens(false);
    AutopilotPlatform pilot{headless};
    Random random{1};
    testing::answerStartUp(headless);
    auto game = std::make_unique<Game>(pilot, random);
    pilot.watch(game->railway);
    startUp(*game, 1965);
    Railway& railway = game->railway;
    std::vector<Judged> judged;
    while (railway.timeNow <= last && !railway.shiftOver) {
        judged.push_back({railway.timeNow, hintWithReason(railway), railway});
        do {
            commandStep(*game);
        } while (!game->minuteDone);
        if (!railway.shiftOver) tickAndTell(*game);
    }
    return judged;
}

const std::vector<Judged>& shift() {
    static const std::vector<Judged> judged = judgedShift(240);
    return judged;
}

const Judged& at(int minute) {
    const auto& all = shift();
    const auto it =
        std::find_if(all.begin(), all.end(), [&](const Judged& j) { return j.minute == minute; });
    EXPECT_NE(it, all.end()) << minute;
    return *it;
}

// Railway states of the shift and the reason each gives, with the look ahead's figures.
TEST(HintReason, TheReasonEachStateGives) {
    struct Case {
        int minute;
        ReasonKind kind;
        std::string suggestion;
        std::string train;
        std::string judgement;
        int points, standing;
    };
    const Case cases[] = {
        {0, ReasonKind::MoveSavesWaiting, "move 1-57 from CB1 to MCW",
         "1-57, passenger for Portland, 30 minutes in hand",
         "Waiting here costs no points in the next hour but 22 minutes of trains standing", 0, 22},
        {5, ReasonKind::NotYetDue, "wait", "1-57, passenger for Portland, 28 minutes in hand",
         "1-57 needs orders at MCW in 2 minutes; nothing to move before", 0, 0},
        {43, ReasonKind::MoveSavesPoints, "move 1-57 from CL1 to AL1",
         "1-57, passenger for Portland, 28 minutes in hand",
         "Waiting here costs about 5 points in the next hour; the line to AL1 is clear", 5, 27},
        {61, ReasonKind::MoveNoWorse, "move 2-807 from CB1 to WA1",
         "2-807, manifest for Bakersfield (SP), 87 minutes in hand",
         "Moving now is no worse than waiting; the line to WA1 is clear", 0, 0},
        {66, ReasonKind::NoFreeTrack, "wait", "H5465, light helpers for Bakersfield (SP)",
         "H5465 waits at TE2: no track it may go to is open", 0, 0},
        // The cut-off would leave trains standing fewer minutes in all, but one of them longer.
        {131, ReasonKind::HeldBackDelays, "wait",
         "3-808, manifest for Houston (SP), 78 minutes in hand",
         "Moving 3-808 to SU3 would hold up H5465 about 8 minutes", 0, -5},
        {132, ReasonKind::HelpersOff, "move 3-808 from SU2 to SU3",
         "3-808, manifest for Houston (SP), 78 minutes in hand",
         "Its helpers come off at Summit: they need the move to SU3", 0, 7},
        {161, ReasonKind::HeldBackDelays, "wait", "X 905, manifest for Barstow, 90 minutes in hand",
         "Moving X 905 to WF1 would hold up H7006 about 24 minutes", 0, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minute);
        const Judged& j = at(c.minute);
        const Reason& why = j.hint.reason;
        EXPECT_EQ(why.kind, c.kind);
        EXPECT_EQ(describe(j.hint.decision), c.suggestion);
        EXPECT_EQ(j.hint.train, c.train);
        EXPECT_EQ(j.hint.judgement, c.judgement);
        EXPECT_EQ(why.points, c.points);
        EXPECT_EQ(why.standing, c.standing);
        EXPECT_EQ(why.horizon, Effort{}.horizon);
    }
}

// At every minute: the reason comes from the very judgement that decides (the same
// decision with it and without), names the train of the move, its figures agree with the
// kind the judgement names, and its words fit their rows.
TEST(HintReason, AgreesWithTheDecisionAtEveryMinute) {
    std::vector<ReasonKind> seen;
    for (const Judged& j : shift()) {
        SCOPED_TRACE(j.minute);
        const Picture picture = buildPicture(j.railway);
        Planner planner = hintPlanner();
        Reason why;
        const Decision decided = planner.decide(picture, {}, &why);
        EXPECT_EQ(decided, hintPlanner().decide(picture));
        EXPECT_EQ(decided, j.hint.decision);
        EXPECT_EQ(why, j.hint.reason);
        seen.push_back(why.kind);
        if (!decided.wait) {
            EXPECT_EQ(why.block, decided.move.from);
            EXPECT_EQ(why.to, decided.move.to);
        }
        switch (why.kind) {
        case ReasonKind::MoveSavesPoints:
        case ReasonKind::HeldBackCosts:
            EXPECT_GT(why.points, 0);
            break;
        case ReasonKind::MoveSavesWaiting:
        case ReasonKind::HeldBackStanding:
            EXPECT_EQ(why.points, 0);
            EXPECT_GT(why.standing, 0);
            break;
        case ReasonKind::HeldBackDelays:
            EXPECT_NE(why.otherTrain, 0);
            EXPECT_GT(why.otherMinutes, 0);
            break;
        case ReasonKind::NotYetDue:
            EXPECT_GT(why.dueIn, 0);
            break;
        default:
            break;
        }
        const bool isMove = why.kind <= ReasonKind::HelpersOff;
        EXPECT_EQ(isMove, !decided.wait);
        EXPECT_LE(j.hint.judgement.size(), 80u) << j.hint.judgement;
        EXPECT_LE(j.hint.train.size(), 76u) << j.hint.train;
        EXPECT_EQ(j.hint.judgement.find('{'), std::string::npos) << j.hint.judgement;
    }
    // Every kind of moving and of waiting for a train turns up in these four hours; of
    // holding a move back, the one that would hold up another train (the other three do not
    // in this shift).
    for (ReasonKind kind :
         {ReasonKind::MoveSavesPoints, ReasonKind::MoveSavesWaiting, ReasonKind::MoveNoWorse,
          ReasonKind::HelpersOff, ReasonKind::HeldBackDelays, ReasonKind::NoFreeTrack,
          ReasonKind::NotYetDue, ReasonKind::NothingDue})
        EXPECT_NE(std::find(seen.begin(), seen.end(), kind), seen.end()) << static_cast<int>(kind);
}

// The points that ? ? quotes against what the move does: from the whole railway (every
// train, not the picture) the next hour played twice through the model's own move and
// minute, the autopilot deciding every minute, once with the move and once with its train
// held back for the look ahead's hold; the points at the hour (the score less what the late
// trains owe) differ by the figure quoted, within 2 points. In these states the look
// ahead's habits alone said 5, 4, 4, 4 and 4 points; played on by the autopilot, holding
// the train back costs 5, 3, none (at 0234 ? ? says trains stand longer instead), 1 and 5.
TEST(HintReason, ThePointsQuotedAreWhatTheHourBrings) {
    constexpr int tolerance = 2;
    const Effort effort;
    for (const int minute : {43, 67, 154, 212, 222}) {
        SCOPED_TRACE(minute);
        const Judged& j = at(minute);
        const Hint hint = explainHint(j.railway, j.hint);
        const Reason& why = hint.reason;
        ASSERT_FALSE(hint.decision.wait);
        ASSERT_NE(why.to, 0);
        const Move move{j.railway.block(why.block).train, why.block, why.to};
        const int with = testing::playedOn(j.railway, &move, 0, 0, effort.horizon);
        const int without =
            testing::playedOn(j.railway, nullptr, why.block, effort.holdMinutes, effort.horizon);
        EXPECT_NEAR(why.points, with - without, tolerance) << hint.judgement;
        if (why.points > 0) {
            EXPECT_EQ(why.kind, ReasonKind::MoveSavesPoints);
            EXPECT_NE(hint.judgement.find(std::to_string(why.points) + " point"), std::string::npos)
                << hint.judgement;
        } else {
            EXPECT_NE(why.kind, ReasonKind::MoveSavesPoints);
        }
        // The decision and the train are the first ?'s.
        EXPECT_EQ(hint.decision, j.hint.decision);
        EXPECT_EQ(hint.train, j.hint.train);
    }
}

// Every kind has its one text.
TEST(HintReason, EveryKindHasOneText) {
    for (int k = 0; k <= static_cast<int>(ReasonKind::NothingDue); ++k)
        EXPECT_EQ(std::count_if(std::begin(reasonTexts), std::end(reasonTexts),
                                [&](const ReasonText& r) { return static_cast<int>(r.kind) == k; }),
                  1)
            << k;
}

// The reason, like the move, comes from what the player can see: trains not yet listed
// arriving later or not at all change nothing in it.
TEST(HintReason, WhatThePlayerCannotSeeDoesNotChangeIt) {
    const Judged& j = at(161);
    Railway other = j.railway;
    int changed = 0;
    for (int t = 1; t <= trainCapacity; ++t) {
        Train& train = other.train(t);
        if (train.schedTime == 0 || train.schedTime + train.lateness <= other.timeNow + 60)
            continue;
        bool onLine = false;
        for (int b = 1; b <= other.blockCount; ++b)
            onLine = onLine || other.block(b).train == t;
        if (onLine) continue;
        train.lateness = static_cast<int16_t>(train.lateness + 37);
        if (++changed % 3 == 0) train.schedTime = 0;
    }
    ASSERT_GT(changed, 5);
    const Hint hint = hintWithReason(other);
    EXPECT_EQ(hint.reason, j.hint.reason);
    EXPECT_EQ(hint.judgement, j.hint.judgement);
}

}  // namespace
}  // namespace quillory::autopilot
