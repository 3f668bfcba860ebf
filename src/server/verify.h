#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "replay/record.h"

namespace quillory::server {

// The quickest a minute of the shift can pass in the game: at the fastest pace a minute
// ends with a wait of (fastestMinuteWait + 1) * 100 ms that no input ended, and the
// pause of 200 ms after it (core/command_step.cpp).
int64_t fastestMinuteMs();
// What the server's clock and the record's own times may differ by: clocks run at
// slightly different rates, and the record was sent a moment after it ended.
int64_t clockSlackMs(int64_t spanMs);

// What the board keeps of a ticket.
struct TicketFacts {
    uint64_t seed = 0;
    int64_t issuedMs = 0;
};

// The checks that need no replay, against the ticket and the server's clock: the seed, and
// the time from the ticket's issue to the record's arrival. Empty when the record passes,
// else why not.
std::string checkBeforeReplay(const Record& record, const TicketFacts& ticket, int64_t arrivalMs);

// What the replay derives: the only source of a score on the board.
struct ShiftFacts {
    bool rated = false;
    int score = 0;       // the rating's percentage; for a shift not rated, its points
    std::string rating;  // "excellent", ... or "not rated"
    std::string result;  // "Your rating is fair. Score is 58%" or "Not rated: quit at 0545"
    std::string points;  // "Points lost: 12", as the status line shows it at the end
    int pointsLost = 0;  // every loss through the shift, the end's charges included
    int pointsGained = 0;
    int hints = 0;     // ? pressed
    int endClock = 0;  // 1200, or the minute it was quit
    std::string page;  // the shift report page, as --report makes it
};

// Plays the record headless with the same replay as --replay --check, from the day's
// start-up, and checks that it is a whole daily shift of one sitting: it replays to its end
// without a divergence from its per-minute hashes, every wait that ended by time took the
// time the game waited, no saved game was continued and no Dispatcher's List made, the
// autopilot never dispatched, and the shift was played to its end or quit with Q.
// `deadline`: the replay gives up past it. Empty when the record passes (with `facts`
// filled in), else why not.
std::string replayAndCheck(const Record& record, ShiftFacts& facts,
                           std::chrono::steady_clock::time_point deadline);

// The autopilot's shift of the day, played headless as --autopilot --check plays it: its
// final percentage and the rating line; nothing when `stopping` is set before it ends (the
// server stops: the shift is given up at its next wait rather than played to its end).
struct AutopilotLine {
    int score = 0;
    std::string result;
};
std::optional<AutopilotLine> playAutopilotShift(uint64_t seed,
                                                const std::atomic<bool>* stopping = nullptr);

}  // namespace quillory::server
