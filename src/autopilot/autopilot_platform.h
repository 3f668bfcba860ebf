#pragma once
#include <deque>
#include <functional>
#include <vector>

#include "autopilot/planner.h"
#include "model/railway.h"
#include "platform/forwarding_platform.h"
#include "platform/headless_platform.h"

namespace quillory::autopilot {

// The autopilot at the keyboard: a platform in front of the real one. When the game waits
// at "Press space bar for movement" it decides from its own picture of the line and
// types the move as a player would (the space bar, then the place codes with Enter, each
// at its own prompt); with nothing to do it types nothing and the minute ends. Everything
// else passes through to the platform behind it.
//
// A watcher (a platform behind whose waits take real time, or one made watched) sees the
// mode and the watcher's keys on the message line in place of the command prompt, and
// sees each move typed: every key of the place codes comes after a pause that follows the
// pace of the game (a tenth of the minute's wait, from 30 to 200 ms), so that the codes
// appear at "Move from: " and "Move to: " as a person's would. The game gets the same keys
// in the same order either way; only the time between them differs.
//
// The watcher keeps the keys that only look or set the pace: at the command prompt D, A, +,
// - and Esc (and Q, which ends the shift) reach the game, T hands the shift over at that
// command, and every other key and every click is ignored while the autopilot dispatches.
// While a move is being typed, the watcher's keys and clicks wait until it is done. At the
// game's other prompts (the arrivals, the options, a question) they pass through.
class AutopilotPlatform : public ForwardingPlatform {
  public:
    explicit AutopilotPlatform(Platform& behind, Effort effort = {});
    // The railway it reads to build its picture; until it is given, everything passes
    // through.
    void watch(const Railway& game) { game_ = &game; }

    // Whether a watcher is shown the mode and the moves as they are typed; by default when
    // the platform behind waits in real time.
    void setWatched(bool watched) { watched_ = watched; }
    bool watched() const { return watched_; }

    // From the next command on the player has the shift: nothing more is typed.
    void handOver() { handOverAsked_ = true; }
    bool dispatching() const { return dispatching_; }
    // Called once when the shift has been handed over, at the command prompt.
    std::function<void()> onHandOver;
    // Called once at the first command prompt, when it begins to dispatch.
    std::function<void()> onTakeOver;

    int movesTyped() const { return movesTyped_; }
    int decisions() const { return decisions_; }
    const Decision& lastDecision() const { return last_; }

    void present(const Screen& screen) override {
        screen_ = &screen;
        behind_.present(forWatcher(screen));
    }
    bool waitForInput(const Screen& screen, int ms) override;
    void delayMs(const Screen& screen, int ms) override {
        screen_ = &screen;
        behind_.delayMs(forWatcher(screen), ms);
    }
    bool keyWaiting() override;
    int readKey(const Screen& screen) override;
    bool clickWaiting() override;
    std::optional<Click> takeClick() override;

  protected:
    // Around every decision; a measuring tool times them here.
    virtual void decisionStarted() {}
    virtual void decisionEnded() {}

  private:
    enum class Stage { Idle, From, To };
    // Answers the prompt on the screen; true when keys are queued.
    bool answer(const Screen& screen, int ms);
    // Queues the keys; `paced` for a place code and its Enter, which a watcher sees typed.
    void type(const std::string& text, bool paced);
    // The screen as the watcher is shown it: at the command prompt, while the autopilot
    // dispatches, the mode and the watcher's keys on the message line.
    const Screen& forWatcher(const Screen& screen);
    // The game's screen says "Press space bar for movement" and the autopilot has the shift.
    bool filtering() const;
    // Takes the watcher's keys and clicks waiting behind: queues the first one the game may
    // have, or the hand-over for T, and drops the rest.
    void takeWatcherInput();
    void handOverNow();

    Platform& behind_ = inner_;  // the platform behind, as the base holds it
    const Railway* game_ = nullptr;
    const Screen* screen_ = nullptr;  // the game's screen, as last shown
    Planner planner_;
    std::deque<int> typed_;
    bool pacedKeys_ = false;  // the keys typed_ holds are a place code and its Enter
    bool watched_ = false;
    int keyPauseMs_ = 200;
    Screen modeLine_;  // the game's screen with the mode in place of the command prompt
    Stage stage_ = Stage::Idle;
    Decision current_;
    Decision last_;
    int minute_ = -100000;
    std::vector<Move> triedThisMinute_;
    bool dispatching_ = true;
    bool handOverAsked_ = false;
    bool tookOver_ = false;
    int movesTyped_ = 0;
    int decisions_ = 0;
};

// The planner of the hints. A player following them makes one move at a time, and
// slower than the autopilot: the hint is the move that gains most over holding its train
// back (Choice::MostGain), judged by a look ahead whose dispatcher makes one move a minute.
Planner hintPlanner();

// The move the autopilot would suggest now, for a hint: changes nothing.
Decision suggest(const Railway& game);

// The same, with the reason for it in words (reasons.h): the same decision as `suggest`.
struct Hint {
    Decision decision;
    Reason reason;
    std::string train;      // the train the reason is about
    std::string judgement;  // why
};
Hint hintWithReason(const Railway& game);

// The hint with the points of its reason as the autopilot's own play gives them (`playOn`:
// the next hour played on with the move and with its train held back) rather than as the
// look ahead's simple habits do, and the kind of reason named again from them; what ? asks
// for the second time. A reason that quotes no move is as it was.
Hint explainHint(const Railway& game, const Hint& hint);

// The keyboard under a shift the autopilot dispatches headless at full speed: no screens
// kept, no mouse, the start-up answered as a player would (no saved game, no Dispatcher's
// List, whose draws would change the shift) and Q at the finish, long after the shift.
void prepareHeadlessKeyboard(HeadlessPlatform& keyboard);

}  // namespace quillory::autopilot
