// Where the points went: the record replayed to a minute, and the autopilot playing on from
// there with its own moves, for the trains that lost the most.
#include "app/coach.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "autopilot/autopilot_platform.h"
#include "autopilot/lookahead.h"
#include "core/main_loop.h"
#include "core/rating.h"
#include "platform/headless_platform.h"
#include "replay/daily_shift.h"
#include "replay/replay.h"

namespace quillory {

namespace {

// The trial's outcome is known: the game is left there.
struct TrialOver {};

// The keys of the record up to the hand-over, then none but the autopilot's: a platform
// with no keys behind it, whose clock runs on from the record's last reading.
class HandOverPlatform : public Platform {
  public:
    explicit HandOverPlatform(ReplayPlatform& replay) : replay_(replay) {
        after_.setKeepScreens(false);
    }
    void handOver() { now_ = &after_; }

    void present(const Screen& screen) override { now_->present(screen); }
    bool waitForInput(const Screen& screen, int ms) override {
        return now_->waitForInput(screen, ms);
    }
    void delayMs(const Screen& screen, int ms) override { now_->delayMs(screen, ms); }
    bool keyWaiting() override { return now_->keyWaiting(); }
    int readKey(const Screen& screen) override { return now_->readKey(screen); }
    bool clickWaiting() override { return now_->clickWaiting(); }
    std::optional<Click> takeClick() override { return now_->takeClick(); }
    int64_t nowMs() override {
        if (now_ == &after_) return lastReplayMs_ + after_.nowMs();
        lastReplayMs_ = replay_.nowMs();
        return lastReplayMs_;
    }
    uint64_t clockSeed() override { return now_->clockSeed(); }
    void toneOn(int) override {}
    void toneOff() override {}
    // What the terminal of the record reported, after the hand-over too.
    bool hasColour() override { return replay_.hasColour(); }
    bool hasMouse() override { return replay_.hasMouse(); }
    bool waitsInRealTime() override { return false; }

  private:
    ReplayPlatform& replay_;
    HeadlessPlatform after_;
    Platform* now_ = &replay_;
    int64_t lastReplayMs_ = 0;
};

// The record's files up to the hand-over; after it nothing is read and every write is taken.
class HandOverFiles : public Files {
  public:
    explicit HandOverFiles(ReplayFiles& replay) : replay_(replay) {}
    void handOver() { handedOver_ = true; }
    ReadStatus read(const std::string& name, size_t maxBytes, std::string& contents) override {
        if (!handedOver_) return replay_.read(name, maxBytes, contents);
        contents.clear();
        return ReadStatus::Missing;
    }
    bool replace(const std::string& name, const std::string& contents) override {
        return handedOver_ || replay_.replace(name, contents);
    }
    AppendStatus append(const std::string& name, const std::string& text) override {
        return handedOver_ ? AppendStatus::Done : replay_.append(name, text);
    }

  private:
    ReplayFiles& replay_;
    bool handedOver_ = false;
};

// The autopilot, noting its first decision and its first move.
class TrialPilot : public autopilot::AutopilotPlatform {
  public:
    TrialPilot(Platform& behind, CoachTrial& trial) : AutopilotPlatform(behind), trial_(trial) {}
    const Railway* railway = nullptr;

  protected:
    void decisionEnded() override {
        const autopilot::Decision& d = lastDecision();
        if (!decided_) trial_.first = d;
        decided_ = true;
        if (!d.wait && trial_.moveMinute < 0) {
            trial_.move = d;
            trial_.moveMinute = railway->timeNow;
        }
    }

  private:
    CoachTrial& trial_;
    bool decided_ = false;
};

bool costsPoints(EventKind kind) {
    return kind == EventKind::PointsLost || kind == EventKind::RouteNotClear;
}

// Watches the trial: checks the record's railway until the hand-over, counts the run's
// points all along, and ends the game once the outcome is known.
class TrialWatch : public ShiftObserver {
  public:
    TrialWatch(CoachTrial& trial, const ShiftHistory& history, const TrainRun& run, int minute,
               int giveUpAbove, int64_t workAllowed, ReplayPlatform& replay, HandOverPlatform& keys,
               HandOverFiles& files, TrialPilot& pilot)
        : trial_(trial), history_(history), run_(run), minute_(minute), giveUpAbove_(giveUpAbove),
          workAllowed_(workAllowed), replay_(replay), keys_(keys), files_(files), pilot_(pilot) {}

    void handOverIfDue(const Railway& railway) {
        if (trial_.reached || railway.timeNow < minute_) return;
        trial_.reached = true;
        workAtStart_ = autopilot::lookaheadMinutesPlayed();
        keys_.handOver();
        files_.handOver();
        pilot_.railway = &railway;
        pilot_.watch(railway);
    }

    void endOfMinute(const Railway& railway) override {
        if (!trial_.reached) {
            replay_.endOfMinute(railway);
            handOverIfDue(railway);
            return;
        }
        ++trial_.minutesPlayed;
        // A train's delay is charged as it leaves, a point a minute beyond its time in hand,
        // which only goes down on the way: once the minutes lost and the points already
        // charged come to more than the limit, the trial has failed.
        const Train& train = railway.train(run_.train);
        if (giveUpAbove_ >= 0 && train.trainClass != TrainClass::LightHelpers &&
            trial_.lost + std::max(0, -train.allowance) > giveUpAbove_)
            giveUp();
        // The record's shift ended here (quit, or the record stops): so does the trial.
        if (railway.timeNow >= history_.endMinute() && history_.howEnded() == ShiftEnd::Quit)
            over(railway);
        trial_.work = autopilot::lookaheadMinutesPlayed() - workAtStart_;
        if (trial_.work >= workAllowed_) throw TrialOver();
    }

    void happened(const Railway& railway, const Event& event) override {
        if (event.train != run_.train || railway.timeNow < run_.first) return;
        if (costsPoints(event.kind)) {
            trial_.lost += event.points;
            if (trial_.reached && giveUpAbove_ >= 0 && trial_.lost > giveUpAbove_) giveUp();
        }
        if (event.kind == EventKind::TrainLeft && trial_.reached) {
            trial_.complete = true;
            throw TrialOver();
        }
    }

    [[noreturn]] void giveUp() {
        trial_.gaveUp = true;
        throw TrialOver();
    }

    // The shift is over after the hand-over: the rating's charges, then the end.
    void over(const Railway& railway) {
        if (!trial_.reached) return;
        if (shiftIsRated(railway))
            for (const Event& charge : rateRailway(railway).charges)
                if (charge.train == run_.train && costsPoints(charge.kind))
                    trial_.lost += charge.points;
        trial_.complete = true;
        throw TrialOver();
    }

  private:
    CoachTrial& trial_;
    const ShiftHistory& history_;
    const TrainRun& run_;
    int minute_;
    int giveUpAbove_;
    int64_t workAllowed_;
    int64_t workAtStart_ = 0;
    ReplayPlatform& replay_;
    HandOverPlatform& keys_;
    HandOverFiles& files_;
    TrialPilot& pilot_;
};

}  // namespace

CoachTrial playFromMinute(const Record& record, const ShiftHistory& history, int run, int minute,
                          int giveUpAbove, int64_t workAllowed) {
    CoachTrial trial;
    const TrainRun& train = history.runs().at(static_cast<size_t>(run));
    RecordCursor cursor(record, "the record");
    ReplayPlatform replay(cursor);
    ReplayFiles replayFiles(cursor);
    HandOverPlatform keys(replay);
    HandOverFiles files(replayFiles);
    TrialPilot pilot(keys, trial);
    Random random;
    auto game = std::make_unique<Game>(pilot, random, files);
    TrialWatch watch(trial, history, train, minute, giveUpAbove, workAllowed, replay, keys, files,
                     pilot);
    game->observers.push_back(&watch);
    prepareGameFor(record.header, *game);
    GameStages stages;
    stages.startedUp = [&watch](Game& started) { watch.handOverIfDue(started.railway); };
    stages.shiftOver = [&watch](Game& over) { watch.over(over.railway); };
    try {
        runGame(*game, record.header.seed, stages);
        // The record played to its end without a hand-over: what it lost is the run's.
        trial.complete = true;
    } catch (const TrialOver&) {
    } catch (const RecordEnded&) {
        trial.complete = !trial.reached;
    } catch (const ScriptExhausted&) {
        // The game asked for a key that only a person gives: the trial tells nothing.
        trial.complete = false;
    }
    return trial;
}

namespace {

// The minute of the run's last charge, or -1.
int chargedAt(const ShiftHistory& history, int run) {
    int at = -1;
    for (const ScoreChange& c : history.scoreChanges())
        if (c.run == run && c.points < 0) at = std::max<int>(at, c.minute);
    return at;
}

// The points the run had lost by the minute, or owed for the minutes beyond its time in
// hand: what no play from that minute on can save.
int lostBy(const ShiftHistory& history, int run, int minute) {
    const TrainRun& train = history.runs()[static_cast<size_t>(run)];
    int lost = 0;
    for (const ScoreChange& c : history.scoreChanges())
        if (c.run == run && c.points < 0 && c.minute <= minute) lost -= c.points;
    const int at = minute - train.first;
    if (train.trainClass != TrainClass::LightHelpers && at >= 0 &&
        static_cast<size_t>(at) < train.minutes.size())
        lost += std::max(0, -train.minutes[static_cast<size_t>(at)].allowance);
    return lost;
}

// The search for one run, within its share of the budget.
class Search {
  public:
    Search(const Record& record, const ShiftHistory& history, int run, int64_t work, int replays)
        : record_(record), history_(history), run_(run),
          points_(history.runs()[static_cast<size_t>(run)].pointsLost), workLeft_(work),
          replaysLeft_(replays) {}

    enum class Outcome { Saves, DoesNot, OutOfBudget };

    Outcome tryMinute(int minute) {
        if (workLeft_ <= 0 || replaysLeft_ <= 0) return Outcome::OutOfBudget;
        --replaysLeft_;
        CoachTrial trial = playFromMinute(record_, history_, run_, minute, points_ / 2, workLeft_);
        workLeft_ -= trial.work;
        if (trial.reached && trial.complete && 2 * trial.lost <= points_) {
            if (!best_ || minute > bestMinute_) {
                best_ = std::make_unique<CoachTrial>(std::move(trial));
                bestMinute_ = minute;
            }
            return Outcome::Saves;
        }
        if (!trial.reached || trial.complete || trial.gaveUp) return Outcome::DoesNot;
        return Outcome::OutOfBudget;
    }

    // From the last minute before the charge by which the train had not yet lost half its
    // points, steps back, each step twice as long as the one before, to a minute from which
    // the autopilot saves half; then halves the gap to the next minute tried after it that
    // does not, to the last minute that does.
    CoachNote run(int firstStep) {
        CoachNote note;
        note.run = run_;
        note.points = points_;
        const TrainRun& train = history_.runs()[static_cast<size_t>(run_)];
        const int charge = chargedAt(history_, run_);
        const int earliest = std::max<int>(train.first, history_.startMinute());
        const int latest = std::min<int>(charge, history_.endMinute()) - 1;
        if (charge < 0) return note;
        // From a minute by which it had lost more than half already, nothing saves half.
        int last = latest;
        while (last >= earliest && 2 * lostBy(history_, run_, last) > points_)
            --last;
        if (last < earliest) return note;
        int saves = -1;
        int failsAt = last + 1;
        for (int step = 0;; step = step == 0 ? std::max(firstStep, 1) : step * 2) {
            const int minute = std::max(earliest, last - step);
            const Outcome o = tryMinute(minute);
            if (o == Outcome::OutOfBudget) break;
            if (o == Outcome::Saves) {
                saves = minute;
                break;
            }
            failsAt = minute;
            if (minute == earliest) break;
        }
        while (saves >= 0 && failsAt - saves > 1) {
            const int mid = saves + (failsAt - saves) / 2;
            const Outcome o = tryMinute(mid);
            if (o == Outcome::OutOfBudget) break;
            (o == Outcome::Saves ? saves : failsAt) = mid;
        }
        if (!best_) return note;
        note.found = true;
        note.minute = bestMinute_;
        note.saves = points_ - best_->lost;
        if (best_->moveMinute >= 0) {
            note.moveMinute = best_->moveMinute;
            note.moveTrain = best_->move.move.train;
            note.moveSymbol = best_->move.symbol;
            note.moveFrom = best_->move.fromCode;
            note.moveTo = best_->move.toCode;
        }
        return note;
    }

    int64_t workLeft() const { return workLeft_; }
    int replaysLeft() const { return replaysLeft_; }

  private:
    const Record& record_;
    const ShiftHistory& history_;
    int run_;
    int points_;
    int64_t workLeft_;
    int replaysLeft_;
    std::unique_ptr<CoachTrial> best_;
    int bestMinute_ = -1;
};

}  // namespace

std::vector<CoachNote> coachShift(const Record& record, const ShiftHistory& history,
                                  const CoachBudget& budget) {
    std::vector<int> losers;
    const auto& runs = history.runs();
    for (size_t r = 0; r < runs.size(); ++r)
        if (runs[r].pointsLost > budget.overPoints) losers.push_back(static_cast<int>(r));
    std::stable_sort(losers.begin(), losers.end(), [&runs](int a, int b) {
        return runs[static_cast<size_t>(a)].pointsLost > runs[static_cast<size_t>(b)].pointsLost;
    });
    if (losers.size() > static_cast<size_t>(std::max(budget.trains, 0)))
        losers.resize(static_cast<size_t>(std::max(budget.trains, 0)));
    std::vector<CoachNote> notes;
    int64_t work = budget.work;
    int replays = budget.replays;
    // The largest loss first, with all that is left: the budget is what the report may
    // cost, and the trains it cannot reach are said to be so.
    for (int run : losers) {
        Search search(record, history, run, work, replays);
        notes.push_back(search.run(budget.firstStep));
        work = search.workLeft();
        replays = search.replaysLeft();
    }
    return notes;
}

}  // namespace quillory
