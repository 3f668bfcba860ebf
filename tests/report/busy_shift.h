#pragma once
// A busy shift on the headless platform with the benchmarks' dispatcher at the keyboard,
// played through the game's own start-up, minutes and end, with a shift history fed from
// the railway's state after every minute tick. Until the simulation reports its score
// changes as events, they are taken from the message line at the wait that shows them.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../../bench/scripted_dispatcher.h"
#include "core/main_loop.h"
#include "core/minute_tick.h"
#include "core/rating.h"
#include "display/diagrams.h"
#include "history/shift_history.h"
#include "movement/command_step.h"
#include "report/shift_report.h"
#include "support/start_up.h"
#include "ui/messages.h"

namespace quillory::testing {

class ScoreWatcher {
  public:
    ScoreWatcher(const GameState& state, ShiftHistory& history)
        : state_(state), history_(history), seen_(state.score) {}

    // At every wait: a score that moved since the last one is a change to tell the history.
    void look(const Screen& screen) {
        const int delta = state_.score - seen_;
        if (delta == 0) return;
        seen_ = state_.score;
        // The rating puts the final score in place of the points: no change of the shift.
        if (screen.text(1, 22, 15) == "Your rating is ") return;
        const std::string line = trimmed(screen.text(1, messageRow, 80));
        int points = 0;
        std::string reason;
        if (parse(line, "You lose ", " point", &points, &reason)) {
            points = -points;
        } else if (!parse(line, "You gain ", " bonus point", &points, &reason)) {
            points = 0;
        }
        if (points == delta) {
            history_.scoreChange(state_.timeNow, points, reason, trainNamed(reason));
            return;
        }
        // A route that was not clear costs its point silently, after its message.
        history_.scoreChange(state_.timeNow, -1, "route not clear", 0);
        if (points != 0 && points == delta + 1)
            history_.scoreChange(state_.timeNow, points, reason, trainNamed(reason));
        else if (delta != -1)
            history_.scoreChange(state_.timeNow, delta + 1, "unexplained", 0);
    }

  private:
    static std::string trimmed(std::string text) {
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text;
    }
    static bool parse(const std::string& line, std::string_view head, std::string_view unit,
                      int* points, std::string* reason) {
        if (line.rfind(head, 0) != 0) return false;
        size_t at = head.size();
        int n = 0;
        while (at < line.size() && line[at] >= '0' && line[at] <= '9')
            n = n * 10 + (line[at++] - '0');
        if (line.compare(at, unit.size(), unit) != 0) return false;
        const size_t forAt = line.find(" for ", at);
        if (forAt == std::string::npos) return false;
        *points = n;
        *reason = line.substr(forAt + 5);
        return true;
    }
    // The train a reason names by its symbol ("delaying train 2-SP en route").
    int trainNamed(const std::string& reason) const {
        for (int t = 1; t <= trainCapacity; ++t) {
            const std::string symbol = trimmed(state_.train(t).symbol);
            if (symbol.empty()) continue;
            const size_t at = reason.find(symbol);
            if (at == std::string::npos) continue;
            const size_t end = at + symbol.size();
            if (at > 0 && reason[at - 1] == ' ' && (end == reason.size() || reason[end] == ' ') &&
                onTheLine(t))
                return t;
        }
        return 0;
    }
    bool onTheLine(int t) const {
        for (int b = 1; b <= state_.blockCount; ++b)
            if (state_.block(b).train == t) return true;
        return false;
    }

    const GameState& state_;
    ShiftHistory& history_;
    int seen_;
};

struct BusyShift {
    std::unique_ptr<Game> game;
    Random random;
};

// Plays the shift of `seed` to its end; with a history, feeds it all along.
inline void playBusyShift(bench::DispatcherPlatform& platform, uint64_t seed,
                          ShiftHistory* history, BusyShift& shift,
                          std::vector<GameState>* minutes = nullptr) {
    platform.setKeepScreens(false);
    answerStartUp(platform);
    platform.key('q', int64_t{1} << 40);  // the finish prompt, long after the shift
    shift.game = std::make_unique<Game>(platform, shift.random);
    Game& game = *shift.game;
    platform.watch(game.state);
    std::unique_ptr<ScoreWatcher> watcher;
    startUp(game, seed);
    if (history != nullptr) {
        history->start(game.state);
        watcher = std::make_unique<ScoreWatcher>(game.state, *history);
        platform.onWait = [&watcher](const Screen& screen, int, bool) { watcher->look(screen); };
    }
    // The game's own minutes, as runShift plays them, with the history told of each.
    GameState& s = game.state;
    if (minutes != nullptr) minutes->push_back(s);
    while (!s.shiftOver) {
        s.alertPending = false;
        drawCurrentDiagram(game);
        if (s.alertPending) beep(game, 440, 250);
        do {
            commandStep(game);
            if (!s.minuteDone) drawCurrentDiagram(game);
        } while (!s.minuteDone);
        if (!s.shiftOver) {
            minuteTick(game);
            if (history != nullptr) history->endOfMinute(s);
            if (minutes != nullptr) minutes->push_back(s);
        }
    }
    if (history != nullptr)
        history->finish(s, s.timeNow < s.shiftEnd ? ShiftEnd::Quit : ShiftEnd::RunToEnd);
    endShift(game);  // the rating's charges still reach the history
    platform.onWait = nullptr;
}

// The heading of the page as the summary on exit words it.
inline ReportHeading headingOf(const BusyShift& shift, const ShiftHistory& history,
                               uint64_t seed) {
    const GameState& s = shift.game->state;
    const int score = history.finalScore();
    ReportHeading heading;
    heading.seed = seed;
    heading.playedAt = "2026-12-25 01:42";
    if (s.timeNow > s.shiftStart + 360)
        heading.outcome = "Your rating is " + std::string(ratingText(s.score)) + " Score is " +
                          std::to_string(s.score) + "%";
    else
        heading.outcome = "Not rated: quit at " + minuteText(s.timeNow);
    const int change = score - history.startScore();
    heading.points = (change > 0 ? "Points gained: " : "Points lost: ") + std::to_string(std::abs(change));
    return heading;
}

}  // namespace quillory::testing
