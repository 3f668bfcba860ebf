#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/block.h"
#include "model/events.h"
#include "model/shift_observer.h"
#include "model/train.h"

namespace quillory {

// Where a train was at the end of one minute, in the railway's own terms.
enum class RunState : uint8_t {
    Running,        // moving along its route
    Standing,       // standing with a timer still running: work, uncoupling, drawing up
    WaitingOrders,  // standing with its timer run out: waiting for the dispatcher
    Outside,        // on its entry track, not yet due
    HeldOutside,    // on its entry track and kept out this minute: its first block was taken
};

struct RunMinute {
    int16_t block = 0;
    int16_t timer = 0;
    int16_t allowance = 0;  // negative: minutes lost so far
    RunState state = RunState::Running;
};

// One appearance of a train: from being called to its entry track (or standing on the line
// when the shift began, or forming as light helpers) to leaving the line or the shift's end.
// Light helpers reuse their train numbers, so one train number can have many runs.
struct TrainRun {
    int train = 0;
    std::string symbol;  // trailing blanks removed
    bool isSF = false;
    TrainClass trainClass = TrainClass::Passenger;
    int speedClass = 0;
    int origin = 0;  // terminal numbers
    int destination = 0;
    std::string originName;
    std::string destinationName;
    SimTime first = 0;               // the minute of minutes[0]
    std::vector<RunMinute> minutes;  // one per minute from `first` on, while the run lasts
    bool left = false;               // gone from the line before the shift ended
    SimTime leftAt = 0;              // the first minute it was no longer seen
    int pointsLost = 0;
    int pointsGained = 0;

    SimTime last() const { return static_cast<SimTime>(first + minutes.size() - 1); }
    bool eastbound() const { return directionOfRun(origin, destination) == East; }
};

struct ScoreChange {
    SimTime minute = 0;
    int points = 0;  // negative: lost
    std::string reason;
    int train = 0;  // 0: none
    int run = -1;   // index into runs(), or -1
};

enum class ShiftEnd : uint8_t { RunToEnd, Quit };

// The shift as it happened, kept in memory while it runs: fed with the railway's state at
// the start, at the end of every minute and at the end, and with every score change.
// It never reads the screen.
class ShiftHistory : public ShiftObserver {
  public:
    // The line as it stands when the shift begins or a saved shift resumes.
    void start(const Railway& railway);
    // After the minute tick: the positions at the minute the clock now shows.
    void endOfMinute(const Railway& railway) override;
    // Score changes among the events, at the minute the clock shows.
    void happened(const Railway& railway, const Event& event) override;
    void scoreChange(SimTime minute, int points, std::string reason, int train);
    // The shift is over (run to its end or quit): the final positions replace those of the
    // minute it ended in. Call it when the last minute is played, before the rating: the
    // charges for the trains still on the line may follow as score changes.
    void finish(const Railway& railway, ShiftEnd end);

    SimTime shiftStart() const { return shiftStart_; }
    SimTime startMinute() const { return startMinute_; }  // the minute it began or resumed
    SimTime endMinute() const { return endMinute_; }
    SimTime shiftEnd() const { return shiftEnd_; }
    bool finished() const { return finished_; }
    ShiftEnd howEnded() const { return end_; }
    int startScore() const { return startScore_; }
    int scoreAtStart() const { return scoreAtStart_; }  // differs for a resumed shift
    // The score at the last sighting, with the changes told since.
    int finalScore() const { return finalScore_; }

    const std::vector<TrainRun>& runs() const { return runs_; }
    const std::vector<ScoreChange>& scoreChanges() const { return changes_; }
    // The place code of every block (index 0 unused), as the railway named them.
    const std::vector<std::string>& placeCodes() const { return placeCodes_; }

    // One train as the history needs to see it: the only view of the railway it takes.
    struct TrainSighting {
        int block = 0;  // 0: not on the line nor on an entry track
        RunState state = RunState::Running;
        int16_t timer = 0;
        int16_t allowance = 0;
        int16_t lateness = 0;
        int16_t speedClass = 0;
        std::array<char, 5> symbol{};  // as the train carries it, padded with blanks
    };
    struct Sighting {
        SimTime minute = 0;
        int score = 0;
        std::array<TrainSighting, trainCapacity + 1> trains{};
    };

  private:
    void record(const Railway& railway, bool replaceLast);
    TrainRun newRun(const Railway& railway, int train, SimTime minute) const;

    std::vector<TrainRun> runs_;
    std::vector<ScoreChange> changes_;
    std::vector<std::string> placeCodes_;
    // The run each train number is on now, or -1.
    std::array<int, trainCapacity + 1> openRun_{};
    std::array<int16_t, trainCapacity + 1> lateness_{};
    Sighting sighting_;
    SimTime shiftStart_ = 0;
    SimTime startMinute_ = 0;
    SimTime endMinute_ = 0;
    SimTime shiftEnd_ = 720;
    SimTime lastRecorded_ = -10000;
    int startScore_ = 70;
    int scoreAtStart_ = 70;
    int finalScore_ = 70;
    bool started_ = false;
    bool finished_ = false;
    ShiftEnd end_ = ShiftEnd::RunToEnd;
};

// Text for a minute of the shift's day: "0545"; the evening before shows as "2350".
std::string minuteText(int minute);

}  // namespace quillory
