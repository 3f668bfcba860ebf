#include "server/verify.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "autopilot/autopilot_platform.h"
#include "autopilot/hand_over.h"
#include "core/command_step.h"
#include "core/main_loop.h"
#include "core/rating.h"
#include "display/primitives.h"
#include "display/status_line.h"
#include "history/shift_history.h"
#include "platform/forwarding_platform.h"
#include "platform/headless_platform.h"
#include "replay/headless_replay.h"
#include "replay/replay.h"
#include "report/shift_report.h"

namespace quillory::server {

namespace {

std::string seconds(int64_t ms) { return std::to_string((ms + 500) / 1000) + " s"; }

// The replay gave up at its deadline.
struct OutOfTime {};
// The server stops: the autopilot's shift is given up.
struct Stopped {};

// In front of the autopilot's keyboard: once `stopping` is set, the shift is given up at the
// game's next wait or key.
class UntilStopped : public ForwardingPlatform {
  public:
    UntilStopped(Platform& inner, const std::atomic<bool>* stopping)
        : ForwardingPlatform(inner), stopping_(stopping) {}
    bool waitForInput(const Screen& screen, int ms) override {
        check();
        return inner_.waitForInput(screen, ms);
    }
    void delayMs(const Screen& screen, int ms) override {
        check();
        inner_.delayMs(screen, ms);
    }
    bool keyWaiting() override {
        check();
        return inner_.keyWaiting();
    }

  private:
    void check() const {
        if (stopping_ != nullptr && stopping_->load(std::memory_order_relaxed)) throw Stopped();
    }
    const std::atomic<bool>* stopping_;
};
// The record is refused before its replay ends, for this reason.
struct Refused {
    std::string reason;
};

// The replay platform that also holds the record to the game's own waits: a wait that
// ended because its time was up, and a fixed pause, must have taken that time in the
// record. A run of the same answer is one line with the time of its first, so the waits
// are summed into the earliest time the record can have reached, and every line that
// has a time of its own is held to it.
class PacedReplay : public ReplayPlatform {
  public:
    explicit PacedReplay(RecordCursor& cursor) : ReplayPlatform(cursor) {}

    bool waitForInput(const Screen& screen, int ms) override {
        const int64_t from = std::max(earliest_, lastMs_);
        const bool input = ReplayPlatform::waitForInput(screen, ms);
        if (!input && ms >= 0) waited(from, ms);
        return input;
    }
    void delayMs(const Screen& screen, int ms) override {
        const int64_t from = std::max(earliest_, lastMs_);
        ReplayPlatform::delayMs(screen, ms);
        waited(from, ms);
    }

    // Every answer as it is taken.
    void taken(const Answer& a) {
        if (&a == last_) {
            repeat_ = true;
            return;
        }
        last_ = &a;
        repeat_ = false;
        lastMs_ = a.atMs;
        hold(a);
    }

    const Railway* railway = nullptr;  // for the clock in the reason
    std::string tooFast;               // the first line that came sooner than the game waits

  private:
    void waited(int64_t from, int ms) {
        earliest_ = from + std::max(ms, 0);
        if (!repeat_ && last_ != nullptr) hold(*last_);
    }
    void hold(const Answer& a) {
        // The clock's readings are whole milliseconds, and a suspended program's time is
        // left out of them: a little leeway.
        constexpr int64_t leeway = 50;
        if (!tooFast.empty() || a.atMs + leeway >= earliest_) return;
        tooFast = "the record is faster than the game waits: line " + std::to_string(a.line) +
                  " is at " + std::to_string(a.atMs) + " ms, but the game's waits take until " +
                  std::to_string(earliest_) + " ms (at " +
                  clockText(railway ? railway->timeNow : 0) + ")";
    }

    const Answer* last_ = nullptr;
    bool repeat_ = false;
    int64_t lastMs_ = 0;
    int64_t earliest_ = 0;
};

// The files of the replay, with what the daily shift's start-up may not do: continue a
// saved game, or make the Dispatcher's List.
class StartWatch : public Files {
  public:
    explicit StartWatch(Files& inner) : inner_(inner) {}
    ReadStatus read(const std::string& name, size_t maxBytes, std::string& contents) override {
        const ReadStatus status = inner_.read(name, maxBytes, contents);
        if (status == ReadStatus::Ok && !started) readSomething = true;
        return status;
    }
    bool replace(const std::string& name, const std::string& contents) override {
        if (!started) madeList = true;
        return inner_.replace(name, contents);
    }
    AppendStatus append(const std::string& name, const std::string& text) override {
        return inner_.append(name, text);
    }
    bool started = false;
    bool readSomething = false;
    bool madeList = false;

  private:
    Files& inner_;
};

// No disk: the autopilot's shift of the day finds no saved game and writes nothing.
class NoFiles : public Files {
  public:
    ReadStatus read(const std::string&, size_t, std::string& contents) override {
        contents.clear();
        return ReadStatus::Missing;
    }
    bool replace(const std::string&, const std::string&) override { return true; }
    AppendStatus append(const std::string&, const std::string&) override {
        return AppendStatus::Done;
    }
};

}  // namespace

int64_t fastestMinuteMs() { return int64_t{fastestMinuteWait + 1} * 100 + 200; }

int64_t clockSlackMs(int64_t spanMs) { return 10'000 + spanMs / 50; }

std::string checkBeforeReplay(const Record& record, const TicketFacts& ticket, int64_t arrivalMs) {
    if (record.header.seed != ticket.seed)
        return "the record's seed " + std::to_string(record.header.seed) +
               " is not the seed of its ticket";
    int64_t minutes = 0;
    int64_t lastMs = 0;
    for (const Answer& a : record.answers) {
        if (a.kind == AnswerKind::Minute) ++minutes;
        lastMs = a.atMs;
    }
    const int64_t window = arrivalMs - ticket.issuedMs;
    const int64_t fastest = minutes * fastestMinuteMs();
    if (window + clockSlackMs(fastest) < fastest)
        return "the record arrived " + seconds(std::max<int64_t>(window, 0)) +
               " after its ticket was issued, but its " + std::to_string(minutes) +
               " minutes take at least " + seconds(fastest) + " at the game's fastest pace";
    if (lastMs > window + clockSlackMs(window))
        return "the record's own times (" + seconds(lastMs) + ") do not fit between its " +
               "ticket's issue and its arrival (" + seconds(std::max<int64_t>(window, 0)) + ")";
    return {};
}

std::string replayAndCheck(const Record& record, ShiftFacts& facts,
                           std::chrono::steady_clock::time_point deadline) {
    RecordCursor cursor(record, "record");
    Random random;
    ReplayFiles replayFiles(cursor);
    StartWatch files(replayFiles);
    PacedReplay paced(cursor);
    auto game = std::make_unique<Game>(paced, random, files);
    paced.railway = &game->railway;
    game->observers.push_back(&paced);
    ShiftHistory history;
    long answers = 0;
    bool handOverKey = false;
    cursor.onAnswer = [&](const Answer& a) {
        paced.taken(a);
        if (a.kind == AnswerKind::Key) {
            if (a.value == '?') ++facts.hints;
            if (a.value == autopilot::handOverKey) handOverKey = true;
        }
        if ((++answers & 1023) == 1 && std::chrono::steady_clock::now() > deadline)
            throw OutOfTime();
    };
    Railway& railway = game->railway;
    // The daily shift's start-up asks nothing: a record whose start read a saved game or
    // made the list is refused before its first minute.
    GameStages stages;
    stages.startedUp = [&](Game& started) {
        files.started = true;
        if (files.readSomething || railway.timeNow != railway.shiftStart)
            throw Refused{"the record continues a saved game: a daily shift is ranked only when "
                          "it is played from its start"};
        if (files.madeList)
            throw Refused{"the record makes the Dispatcher's List, which the daily shift does "
                          "not offer"};
        history.start(railway);
        started.observers.push_back(&history);
    };
    // Before the rating, whose charges for the trains still on the line reach it too.
    stages.shiftOver = [&](Game&) {
        if (!history.finished())
            history.finish(railway, railway.timeNow < railway.shiftEnd ? ShiftEnd::Quit
                                                                       : ShiftEnd::RunToEnd);
    };
    try {
        if (replayToEnd(*game, cursor, stages) == ReplayEnd::CutShort) {
            const int at = railway.timeNow > railway.shiftEnd ? railway.shiftEnd : railway.timeNow;
            return "the record stops at " + clockText(at) +
                   " (cut short): a shift is taken when it was played to its end or quit with Q";
        }
    } catch (const Refused& refused) {
        return refused.reason;
    } catch (const ReplayError& wrong) {
        std::string what = wrong.what();
        if (what.rfind("record: ", 0) == 0) what.erase(0, 8);
        return "the record does not replay: " + what;
    } catch (const OutOfTime&) {
        return "the record took too long to verify; send it again later";
    }
    if (!paced.tooFast.empty()) return paced.tooFast;
    for (const RecordCursor::DispatcherNote& note : cursor.dispatchers())
        if (note.autopilot)
            return "the autopilot dispatched in this shift (from " + clockText(note.minute) +
                   "): the board is for shifts a person dispatched";
    if (handOverKey)
        return "the autopilot handed this shift over: the board is for shifts a "
               "person dispatched";

    facts.endClock = railway.timeNow > railway.shiftEnd ? railway.shiftEnd : railway.timeNow;
    // The rating and the points as the rating screen and the summary of --check give them.
    const ShiftResult end = shiftResult(railway);
    facts.rated = end.rated;
    facts.result = end.result;
    facts.points = end.points;
    if (facts.rated) {
        facts.score = end.rating.percentage;
        std::string words(ratingText(end.rating.percentage));
        facts.rating = words.substr(0, words.find_first_of(".!"));
    } else {
        facts.score = railway.score;
        facts.rating = "not rated";
    }
    for (const ScoreChange& change : history.scoreChanges())
        (change.points < 0 ? facts.pointsLost : facts.pointsGained) +=
            change.points < 0 ? -change.points : change.points;
    ReportHeading heading;
    heading.seed = record.header.seed;
    heading.playedAt = record.header.started;
    heading.outcome = facts.result;
    heading.points = facts.points;
    facts.page = renderShiftReport(history, heading);
    return {};
}

std::optional<AutopilotLine> playAutopilotShift(uint64_t seed, const std::atomic<bool>* stopping) {
    HeadlessPlatform keyboard;
    autopilot::prepareHeadlessKeyboard(keyboard);
    UntilStopped watched(keyboard, stopping);
    autopilot::AutopilotPlatform pilot(watched);
    NoFiles files;
    Random random;
    auto game = std::make_unique<Game>(pilot, random, files);
    pilot.watch(game->railway);
    try {
        runGame(*game, seed);
    } catch (const Stopped&) {
        return std::nullopt;
    }
    const ShiftRating rating = rateRailway(game->railway);
    return AutopilotLine{rating.percentage, ratingLine(rating)};
}

}  // namespace quillory::server
