#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/learn_steps.h"
#include "autopilot/planner.h"
#include "core/game.h"
#include "model/shift_observer.h"
#include "platform/forwarding_platform.h"

namespace quillory::learn {

// The shift of quillory --learn, chosen by measuring the first hour (FirstHour) of seeds 1
// to 20000: the median seed has seven trains in it; of the seeds with trains both ways and
// helpers within reach of Summit none has fewer than three, and this is one of the eight
// with three: 1-57 waiting at SU1 to come down the hill, 2-808 with helpers at CB2
// climbing towards it, 1-807 at ED1 near Bakersfield, the work train on WFH until 0917,
// and no train entering before 0117.
inline constexpr uint64_t learnSeed = 6605;

// The first hour of a shift, as the seed was chosen by: the trains on the line at 0000
// (the work train on its siding aside), those due to enter before 0100, and whether a
// train with helpers stands within reach of Summit (Woodford to Tehachapi).
struct FirstHour {
    int onLine = 0;
    int entering = 0;
    int eastbound = 0;
    int westbound = 0;
    bool helpersNearSummit = false;
    int workTrainDue = -1;  // when the work train leaves Woodford; -1 when none runs
    int trains() const { return onLine + entering; }
};
FirstHour firstHourOf(const Railway& railway);

// A text of the table with its {names} filled in; the keys' brackets stay.
struct Fill {
    std::string train, from, to, east, west, free, time, minutes, step, steps;
};
std::string filledText(std::string_view text, const Fill& fill);
// One run of a text as it is written on the line: plain or a key, lit.
struct Run {
    std::string text;
    bool key = false;
};
std::vector<Run> runsOf(std::string_view filled);
// The text as the player reads it: the brackets of the keys gone.
std::string shownText(std::string_view filled);

// The guide: a platform in front of the keyboard that shows a step at a time on the
// message line, in place of "Press space bar for movement" (and on the notice line below
// it, how far it has come), and watches the game until the player has done what the step
// asks. The record of the shift is made in front of it, so it holds what the game read and
// replays without the guide. The game's screen is never written: the guide writes on the
// copy it shows.
//
// At the command prompt a step that explains (or asks for a move that can be made at
// once) holds the clock: the prompt waits for the player with no time limit, as every
// other prompt of the game does. A step that needs the line to move on (a meet, helpers
// climbing to Summit) lets the minutes run as in any shift.
//
// Esc at the command prompt leaves the guide: the key is the guide's and the game never
// sees it. From then on the shift is a normal one, and Esc opens the options menu again.
// At every other prompt (the move dialogue, the questions), and at the last step, whose
// line names it as the options menu's key, Esc does what it always does.
class Guide : public ForwardingPlatform, public ShiftObserver {
  public:
    explicit Guide(Platform& keyboard) : ForwardingPlatform(keyboard) {}

    // The game it watches; until it is given, everything passes through.
    void watch(const Game& game) { game_ = &game; }

    // Whether it shows its steps: from the first command prompt until the last step is
    // done, Esc, or the end of the shift.
    bool guiding() const;
    bool left() const { return left_; }
    bool finished() const { return finished_; }
    // The step shown (at the last command prompt), and the line shown for it.
    std::optional<Step> step() const { return current_; }
    const std::string& line() const { return line_; }
    bool done(Step s) const { return done_[static_cast<size_t>(s)]; }
    int stepsDone() const;
    // Whether the clock stands for the step shown.
    bool holdsClock() const;

    void present(const Screen& screen) override;
    bool waitForInput(const Screen& screen, int ms) override;
    void delayMs(const Screen& screen, int ms) override;
    bool keyWaiting() override;
    int readKey(const Screen& screen) override;

    void endOfMinute(const Railway& railway) override;
    void happened(const Railway& railway, const Event& event) override;

  private:
    struct Look {
        Situation situation = Situation::Now;
        bool skip = false;  // nothing of the step is left to do on this shift
        Fill fill;
        autopilot::Move move;  // the autopilot's move that the line names (Move)
    };
    Look lookAt(Step s) const;
    const GuideText* textFor(Step s, Situation situation) const;
    // What the screen shows now, as far as a step ends on it.
    void noteScreen(const Screen& screen);
    // At the command prompt: the moves made since the last command, the steps ended, the
    // step to show and its line.
    void atCommandPrompt();
    void end(Ends what, int train = 0);
    void chooseStep();
    bool overlays(const Screen& screen) const;
    const Screen& shown(const Screen& screen);
    void takeBlocks();
    void noteMoves();

    const Game* game_ = nullptr;
    bool started_ = false;
    bool left_ = false;
    bool finished_ = false;
    std::array<bool, stepCount> done_{};
    std::optional<Step> current_;
    const GuideText* text_ = nullptr;
    std::string line_;
    std::string notice_;  // how far the guide has come, as the step was chosen
    int16_t paceAtStart_ = 0;
    // The blocks as they were when the last command began, to see the moves it made.
    struct BlockSeen {
        uint8_t state = 0;
        int16_t train = 0;
    };
    std::vector<BlockSeen> blocks_;
    // The autopilot's moves that the line named and the rules refused, in this minute: not
    // named again (its picture of the line may differ from the line).
    autopilot::Move named_;
    bool triedNamed_ = false;  // the move dialogue of this command is on the named train
    std::vector<autopilot::Move> refusedMoves_;
    int refusedMinute_ = -1;
    std::optional<int> pending_;  // a key taken from behind while looking for Esc
    Screen shown_;
};

}  // namespace quillory::learn
