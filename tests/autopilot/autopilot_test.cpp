// The autopilot: it plans on what a player can see, types only moves the game takes,
// and dispatches a shift well.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "autopilot/autopilot_platform.h"
#include "autopilot/picture.h"
#include "autopilot/planner.h"
#include "core/command_step.h"
#include "core/main_loop.h"
#include "core/minute_tick.h"
#include "model/blocks.h"
#include "model/place_codes.h"
#include "model/points.h"
#include "platform/screen_layout.h"
#include "support/start_up.h"

namespace quillory::autopilot {
namespace {

constexpr int messagePauseMs = 2000;

// A game after the real start-up with the autopilot at the keyboard, played minute by
// minute through the command step; every message the game shows for its pause is kept.
struct PilotedGame {
    HeadlessPlatform headless;
    AutopilotPlatform pilot{headless, Effort{40, 24, 10}};
    Random random{1};
    std::unique_ptr<Game> game;
    std::vector<std::string> messages;

    explicit PilotedGame(uint64_t seed) {
        headless.setKeepScreens(false);
        testing::answerStartUp(headless);
        game = std::make_unique<Game>(pilot, random);
        pilot.watch(game->railway);
        startUp(*game, seed);
        headless.onWait = [this](const Screen& screen, int ms, bool input) {
            if (!input && ms == messagePauseMs) messages.push_back(screen.rowText(messageRow));
        };
    }
    void playUntil(int minute) {
        Railway& railway = game->railway;
        while (railway.timeNow < minute && !railway.shiftOver) {
            do {
                commandStep(*game);
            } while (!game->minuteDone);
            if (!railway.shiftOver) tickAndTell(*game);
        }
    }
};

bool startsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Everything the player cannot see differs: the trains not yet listed on the arrivals
// screen come at other times or not at all. The picture, and so the decision, is the same.
TEST(AutopilotFairPlay, WhatThePlayerCannotSeeDoesNotChangeTheDecision) {
    PilotedGame played(1965);
    played.playUntil(150);
    const Railway& seen = played.game->railway;

    Railway other = seen;
    std::vector<bool> shown(trainCapacity + 1, false);
    for (int b = 1; b <= other.blockCount; ++b) {
        const int t = other.block(b).train;
        if (t == 0) continue;
        const Train& train = other.train(t);
        const bool listed = train.schedTime + train.lateness <= other.timeNow + 60;
        if (!isEntryTrack(b) || listed) shown[static_cast<size_t>(t)] = true;
    }
    int changed = 0;
    for (int t = 1; t <= trainCapacity; ++t) {
        if (shown[static_cast<size_t>(t)]) continue;
        Train& train = other.train(t);
        if (train.schedTime == 0) continue;
        // Later, and every third one cancelled.
        train.lateness = static_cast<int16_t>(train.lateness + 37);
        if (++changed % 3 == 0) train.schedTime = 0;
    }
    ASSERT_GT(changed, 10);

    EXPECT_EQ(buildPicture(seen), buildPicture(other));
    const Decision decision = suggest(seen);
    EXPECT_EQ(decision, suggest(other));

    // What the player does see does count: a train on the line with less time in hand.
    Railway visible = seen;
    for (int b = 1; b <= visible.blockCount; ++b) {
        const Block& block = visible.block(b);
        if (!isEntryTrack(b) && block.train != 0) {
            visible.train(block.train).allowance = static_cast<int16_t>(-200);
            break;
        }
    }
    EXPECT_NE(buildPicture(seen), buildPicture(visible));
}

// A move refused once in a minute is not chosen again in that minute.
TEST(AutopilotRefusals, ARefusedMoveIsNotChosenAgain) {
    PilotedGame played(7);
    // The first minute from 0100 at which some train is to be moved.
    Planner planner;
    played.playUntil(60);
    while (planner.decide(buildPicture(played.game->railway)).wait)
        played.playUntil(played.game->railway.timeNow + 1);
    const Picture picture = buildPicture(played.game->railway);
    std::vector<Move> refused;
    std::set<std::tuple<int, int, int>> chosen;
    for (int k = 0; k < 6; ++k) {
        const Decision d = planner.decide(picture, refused);
        if (d.wait) break;
        EXPECT_TRUE(chosen.insert({d.move.train, d.move.from, d.move.to}).second)
            << describe(d) << " chosen again";
        refused.push_back(d.move);
    }
    EXPECT_FALSE(chosen.empty());
}

// The game refuses a move that the autopilot's (here out of date) picture allows: the
// move is typed once, refused, and not typed again in that minute; the minute still ends.
TEST(AutopilotRefusals, ARefusedMoveIsNotTypedAgainInTheMinute) {
    PilotedGame played(1965);
    played.playUntil(60);
    Railway& real = played.game->railway;
    Decision first = suggest(real);
    while (first.wait) {
        played.playUntil(real.timeNow + 1);
        first = suggest(real);
    }
    // The autopilot keeps looking at the line as it was; in the game the track it wants
    // is taken.
    const Railway stale = real;
    played.pilot.watch(stale);
    Block& target = real.block(first.move.to);
    target.state = BlockState::Reserved;
    target.train = static_cast<int16_t>(first.move.train == 1 ? 2 : 1);

    std::vector<Move> typed;
    int seen = played.pilot.decisions();
    played.headless.onWait = [&](const Screen& screen, int ms, bool input) {
        if (!input && ms == messagePauseMs) played.messages.push_back(screen.rowText(messageRow));
        if (played.pilot.decisions() != seen) {
            seen = played.pilot.decisions();
            if (!played.pilot.lastDecision().wait)
                typed.push_back(played.pilot.lastDecision().move);
        }
    };
    const int minute = real.timeNow;
    do {
        commandStep(*played.game);
    } while (!played.game->minuteDone);
    EXPECT_EQ(real.timeNow, minute);
    ASSERT_FALSE(typed.empty());
    EXPECT_EQ(typed.front(), first.move);
    EXPECT_EQ(std::count(typed.begin(), typed.end(), first.move), 1);
    int refusals = 0;
    for (const std::string& m : played.messages)
        if (startsWith(m, "That route is not clear") || startsWith(m, "That isn't possible"))
            ++refusals;
    EXPECT_GE(refusals, 1);
}

// Whole hours dispatched by the autopilot: every move it types is taken (no refusal, no
// point lost for a wrong or blocked route), none is typed twice in a minute, and the
// trains keep time.
TEST(AutopilotShift, DispatchesWithoutRefusalsAndKeepsTheScore) {
    PilotedGame played(1965);
    std::set<std::tuple<int, int, int, int>> typed;
    int repeats = 0;
    int lastDecisions = 0;
    played.headless.onWait = [&](const Screen& screen, int ms, bool input) {
        if (!input && ms == messagePauseMs) played.messages.push_back(screen.rowText(messageRow));
        if (played.pilot.decisions() != lastDecisions) {
            lastDecisions = played.pilot.decisions();
            const Decision& d = played.pilot.lastDecision();
            if (!d.wait &&
                !typed.insert({played.game->railway.timeNow, d.move.train, d.move.from, d.move.to})
                     .second)
                ++repeats;
        }
    };
    played.playUntil(360);
    EXPECT_EQ(repeats, 0);
    EXPECT_GT(played.pilot.movesTyped(), 60);
    for (const std::string& m : played.messages) {
        EXPECT_FALSE(startsWith(m, "That isn't possible")) << m;
        EXPECT_FALSE(startsWith(m, "That route is not clear")) << m;
        EXPECT_FALSE(startsWith(m, "Nothing to move")) << m;
        EXPECT_FALSE(startsWith(m, "No such place")) << m;
        EXPECT_EQ(m.find("wrong route"), std::string::npos) << m;
    }
    // The score after six hours, less what the late trains still on the line will cost.
    const Railway& railway = played.game->railway;
    int owed = 0;
    for (int b = 1; b <= railway.blockCount; ++b) {
        const Block& block = railway.block(b);
        if (block.train != 0 && !isEntryTrack(b)) owed += lateCharge(railway.train(block.train));
    }
    EXPECT_GE(railway.score - owed, 70);
}

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Watched, the autopilot shows its mode where the command prompt stood and types each move
// at the game's pace, a key at a time; the game gets the same keys as when nobody watches.
TEST(AutopilotWatched, ShowsTheModeAndEachMoveAsItIsTyped) {
    PilotedGame alone(1965);
    PilotedGame watched(1965);
    watched.pilot.setWatched(true);
    int commandWaits = 0;
    std::vector<std::string> promptRows;  // at the command waits the autopilot sat out
    std::vector<std::string> typing;      // the message line before each key of a move
    watched.headless.onWait = [&](const Screen& screen, int ms, bool input) {
        const std::string row = trimmed(screen.rowText(messageRow));
        if (input && ms >= 0) {
            ++commandWaits;
            promptRows.push_back(row);
        }
        if (!input && startsWith(row, "Move ")) {
            EXPECT_EQ(ms, 200) << row;  // a tenth of the default wait of 2.1 s
            typing.push_back(row);
        }
    };
    alone.playUntil(120);
    watched.playUntil(120);

    EXPECT_EQ(alone.game->railway, watched.game->railway);
    EXPECT_EQ(alone.pilot.movesTyped(), watched.pilot.movesTyped());
    EXPECT_GT(watched.headless.nowMs(), alone.headless.nowMs());

    ASSERT_GT(commandWaits, 10);
    for (const std::string& row : promptRows)
        ASSERT_EQ(row,
                  "Autopilot dispatching  T take over  D screen  A arrivals  -/+ speed  Q quit");
    // Each prompt is seen empty, then with one more letter of the place code each time,
    // then whole before the Enter.
    int fromPrompts = 0;
    int toPrompts = 0;
    for (size_t i = 0; i < typing.size();) {
        const std::string prompt = startsWith(typing[i], "Move from:") ? "Move from:" : "Move to:";
        ASSERT_EQ(typing[i], prompt);
        (prompt == "Move from:" ? fromPrompts : toPrompts)++;
        size_t j = i + 1;
        while (j < typing.size() && typing[j] != "Move from:" && typing[j] != "Move to:") {
            const std::string before = j == i + 1 ? prompt + " " : typing[j - 1];
            EXPECT_EQ(typing[j].size(), before.size() + 1) << typing[j];
            EXPECT_TRUE(startsWith(typing[j], before)) << typing[j] << " after " << before;
            ++j;
        }
        const size_t codeLength = typing[j - 1].size() - prompt.size() - 1;
        EXPECT_TRUE(codeLength == 2 || codeLength == 3) << typing[j - 1];
        i = j;
    }
    ASSERT_GT(watched.pilot.movesTyped(), 5);
    EXPECT_EQ(fromPrompts, watched.pilot.movesTyped());
    EXPECT_EQ(toPrompts, watched.pilot.movesTyped());
}

// After the hand-over the player has the shift: the autopilot types nothing more.
TEST(AutopilotShift, HandsOverAtTheNextCommand) {
    PilotedGame played(1965);
    int handedOver = 0;
    played.pilot.onHandOver = [&] { ++handedOver; };
    played.pilot.handOver();
    played.playUntil(60);
    EXPECT_FALSE(played.pilot.dispatching());
    EXPECT_EQ(handedOver, 1);
    EXPECT_EQ(played.pilot.movesTyped(), 0);
}

}  // namespace
}  // namespace quillory::autopilot
