// The railway runs the same on its own as inside the whole game: a busy shift is played
// through the real game loop on the headless platform, and the same moves are fed minute
// by minute to the model alone, with no screen and no platform.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/main_loop.h"
#include "model/blocks.h"
#include "model/minute_tick.h"
#include "movement/move_rules.h"
#include "platform/headless_platform.h"
#include "support/start_up.h"

namespace quillory {
namespace {

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

bool refusedOrCharged(const Events& events) {
    for (const Event& e : events)
        if (e.kind == EventKind::PointsLost || e.kind == EventKind::RouteNotClear ||
            e.kind == EventKind::MoveRefused)
            return true;
    return false;
}

// What the player reads on the message line for each thing the railway reports.
std::vector<std::string> messagesOf(const Events& events) {
    std::vector<std::string> out;
    for (const Event& e : events) {
        const std::string n = std::to_string(e.points);
        const std::string s = e.points > 1 ? "s" : "";
        switch (e.kind) {
        case EventKind::PointsLost:
            out.push_back("You lose " + n + " point" + s + " for " + e.text);
            break;
        case EventKind::PointsGained:
            out.push_back("You gain " + n + " bonus point" + s + " for " + e.text);
            break;
        case EventKind::RouteNotClear:
            out.push_back("That route is not clear");
            break;
        case EventKind::MoveRefused:
            out.push_back(e.text);
            break;
        default:
            break;
        }
    }
    for (std::string& m : out)
        m = trimmed(m);  // as the row is read back
    return out;
}

// A dispatcher at the keyboard of the whole game that writes down every move it types
// and every message the game shows. It moves a waiting train to the farthest place ahead (within
// forty blocks) that the rules grant (tried on a copy of the line), and every seventh time it asks
// for the first place they refuse instead, so that refusals and lost points come too.
class TypingDispatcher : public HeadlessPlatform {
  public:
    struct Move {
        int minute, from, to;
    };
    const Railway* railway = nullptr;
    std::vector<Move> moves;
    std::vector<std::string> messages;

    bool waitForInput(const Screen& screen, int ms) override {
        const bool commandPrompt =
            trimmed(screen.rowText(24)).rfind("Press space bar for movement", 0) == 0;
        if (railway != nullptr && keysLeft() == 0) {
            if (ms >= 0 && commandPrompt) typeMove();
            if (ms < 0) key(screen.rowText(24).rfind("Press Q to finish", 0) == 0 ? 'q' : ' ');
        }
        return HeadlessPlatform::waitForInput(screen, ms);
    }
    void delayMs(const Screen& screen, int ms) override {
        if (ms == 2000) messages.push_back(trimmed(screen.rowText(24)));  // the message pause
        HeadlessPlatform::delayMs(screen, ms);
    }

  private:
    static bool placeCode(const Block& b) {
        return b.code[0] >= 'A' && b.code[0] <= 'Z' && b.code != "ter";
    }

    void typeMove() {
        const Railway& s = *railway;
        if (s.timeNow != minute_) {
            minute_ = s.timeNow;
            tried_.clear();
        }
        const bool wantRefusal = ++asked_ % 7 == 0;
        for (int from = 1; from <= s.blockCount; ++from) {
            const Block& b = s.block(from);
            if (b.state != BlockState::Standing || b.timer != 0 || b.train == 0) continue;
            if (isEntryTrack(from) || isDepartureTrack(s, from) || !placeCode(b)) continue;
            const bool east = isEastbound(s, from);
            for (int step = 40; step >= 1; --step) {
                const int to = east ? from + step : from - step;
                if (to < 1 || to > s.blockCount) continue;
                if (!placeCode(s.block(to)) || isEntryTrack(to) || tried(from, to)) continue;
                if (!wantRefusal && s.block(to).state != BlockState::Free) continue;
                Railway trial = s;
                Random draws;
                Events events;
                orderMove(trial, draws, events, from, to);
                if (refusedOrCharged(events) != wantRefusal) continue;
                tried_.push_back({from, to});
                moves.push_back({s.timeNow, from, to});
                keys(" " + trimmed(b.code) + "\r" + trimmed(s.block(to).code) + "\r", nowMs());
                return;
            }
        }
    }
    bool tried(int from, int to) const {
        for (const auto& [f, t] : tried_)
            if (f == from && t == to) return true;
        return false;
    }

    int minute_ = -10000;
    int asked_ = 0;
    std::vector<std::pair<int, int>> tried_;
};

struct MinuteEnds : ShiftObserver {
    std::vector<Railway> states;
    void endOfMinute(const Railway& railway) override { states.push_back(railway); }
};

TEST(ModelAlone, RunsAsInTheWholeGame) {
    TypingDispatcher platform;
    platform.setKeepScreens(false);
    testing::answerStartUp(platform);
    Random random;
    auto game = std::make_unique<Game>(platform, random);
    MinuteEnds ends;
    game->observers.push_back(&ends);
    startUp(*game, 1);
    const Railway start = game->railway;
    const Random startRandom = random;
    platform.railway = &game->railway;
    runShift(*game);
    const std::vector<std::string> shown = platform.messages;
    endShift(*game);

    ASSERT_EQ(ends.states.size(), 721u);
    ASSERT_GT(platform.moves.size(), 150u);

    Railway railway = start;
    Random draws = startRandom;
    Events events;
    size_t next = 0;
    for (size_t minute = 0; minute < ends.states.size(); ++minute) {
        while (next < platform.moves.size() && platform.moves[next].minute == railway.timeNow) {
            const TypingDispatcher::Move& m = platform.moves[next++];
            orderMove(railway, draws, events, m.from, m.to);
        }
        minuteTick(railway, events);
        ASSERT_TRUE(railway == ends.states[minute]) << "after the minute to " << railway.timeNow;
    }
    EXPECT_EQ(next, platform.moves.size());
    EXPECT_EQ(messagesOf(events), shown);

    int refusals = 0, losses = 0, gains = 0, cutOffs = 0;
    for (const Event& e : events) {
        refusals += e.kind == EventKind::MoveRefused || e.kind == EventKind::RouteNotClear;
        losses += e.kind == EventKind::PointsLost;
        gains += e.kind == EventKind::PointsGained;
        cutOffs += e.kind == EventKind::HelpersCutOff;
    }
    EXPECT_GT(refusals, 10);
    EXPECT_GT(losses, 5);
    EXPECT_GT(gains, 0);
    EXPECT_GT(cutOffs, 0);
}

}  // namespace
}  // namespace quillory
