#pragma once
// A busy shift on the headless platform with the benchmarks' dispatcher at the keyboard,
// played through the game's own start-up, minutes and end, with a shift history fed from
// the railway's state after every minute tick and with the score changes among the events.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_step.h"
#include "core/main_loop.h"
#include "core/minute_tick.h"
#include "core/rating.h"
#include "display/diagrams.h"
#include "history/shift_history.h"
#include "report/shift_report.h"
#include "support/scripted_dispatcher.h"
#include "support/start_up.h"
#include "ui/messages.h"

namespace quillory::testing {

// The railway at every minute's end, for the tests that compare.
struct MinuteStates : ShiftObserver {
    std::vector<Railway>* states = nullptr;
    void endOfMinute(const Railway& railway) override { states->push_back(railway); }
};

struct BusyShift {
    std::unique_ptr<Game> game;
    Random random;
};

// Plays the shift of `seed` to its end; with a history, feeds it all along.
inline void playBusyShift(bench::DispatcherPlatform& platform, uint64_t seed, ShiftHistory* history,
                          BusyShift& shift, std::vector<Railway>* minutes = nullptr) {
    platform.setKeepScreens(false);
    answerStartUp(platform);
    platform.key('q', int64_t{1} << 40);  // the finish prompt, long after the shift
    shift.game = std::make_unique<Game>(platform, shift.random);
    Game& game = *shift.game;
    platform.watch(game.railway);
    MinuteStates states;
    states.states = minutes;
    if (history != nullptr) game.observers.push_back(history);
    if (minutes != nullptr) game.observers.push_back(&states);
    startUp(game, seed);
    Railway& railway = game.railway;
    if (history != nullptr) history->start(railway);
    if (minutes != nullptr) minutes->push_back(railway);
    runShift(game);
    if (history != nullptr)
        history->finish(railway,
                        railway.timeNow < railway.shiftEnd ? ShiftEnd::Quit : ShiftEnd::RunToEnd);
    endShift(game);  // the rating's charges still reach the history
    game.observers.clear();
}

// The heading of the page as the summary on exit words it.
inline ReportHeading headingOf(const BusyShift& shift, const ShiftHistory& history, uint64_t seed) {
    const Railway& railway = shift.game->railway;
    const int score = history.finalScore();
    ReportHeading heading;
    heading.seed = seed;
    heading.playedAt = "2026-12-25 01:42";
    if (railway.timeNow > railway.shiftStart + 360)
        heading.outcome = "Your rating is " + std::string(ratingText(railway.score)) +
                          " Score is " + std::to_string(railway.score) + "%";
    else
        heading.outcome = "Not rated: quit at " + minuteText(railway.timeNow);
    const int change = score - history.startScore();
    heading.points =
        (change > 0 ? "Points gained: " : "Points lost: ") + std::to_string(std::abs(change));
    return heading;
}

}  // namespace quillory::testing
