/*
 * Sits between the game and the platform behind, and feeds the game keys from a queue as if they
 * were typed. A wait for input with an empty queue is where it acts: the text of the message line
 * and the sign of the wait tell which prompt is up, and a stage carries one move from the space
 * bar through its two place codes. The keys are then read out one at a time. The hints at the end
 * use the same planner and picture, but type nothing.
 */
#include "autopilot/autopilot_platform.h"

#include <algorithm>
#include <string_view>

#include "autopilot/hand_over.h"
#include "autopilot/picture.h"
#include "autopilot/reasons.h"
#include "movement/move_texts.h"
#include "platform/screen_layout.h"

namespace quillory::autopilot {

namespace {

// What the message line says while the autopilot dispatches: the mode, then the keys the
// watcher has (lit as the prompt is) with what each does.
struct ModePart {
    std::string_view text;
    bool lit;
};
constexpr ModePart modeLine[] = {
    {"Autopilot dispatching", true},
    {"  ", false},
    {"T", true},
    {" take over  ", false},
    {"D", true},
    {" screen  ", false},
    {"A", true},
    {" arrivals  ", false},
    {"-/+", true},
    {" speed  ", false},
    {"Q", true},
    {" quit", false},
};

// The pause before each key of a place code, from the game's pace: a tenth of the wait
// for a command.
int keyPause(int commandWaitMs) { return std::clamp(commandWaitMs / 10, 30, 200); }

}  // namespace

AutopilotPlatform::AutopilotPlatform(Platform& behind, Effort effort)
    : ForwardingPlatform(behind), planner_(effort), watched_(behind.waitsInRealTime()) {}

void AutopilotPlatform::type(const std::string& text, bool paced) {
    for (char c : text)
        typed_.push_back(static_cast<unsigned char>(c));
    // The flag covers the whole queue, not single keys.
    pacedKeys_ = paced;
}

const Screen& AutopilotPlatform::forWatcher(const Screen& screen) {
    if (!watched_ || !dispatching_ || !messageLineStartsWith(screen, commandPrompt)) return screen;
    // Drawn on a member copy, because a reference is returned. It holds until the next call, and
    // the game's own screen keeps its prompt, which the checks elsewhere look for.
    modeLine_ = screen;
    // Lit as the prompt, the rest as the blank line behind it.
    const Cell lit = screen.at(1, messageRow);
    const Cell plain = screen.at(Screen::columns, messageRow);
    modeLine_.gotoXY(1, messageRow);
    modeLine_.setBackground(plain.bg);
    modeLine_.setTextColour(plain.fg);
    modeLine_.clearToEndOfLine();
    modeLine_.gotoXY(1, messageRow);
    for (const ModePart& part : modeLine) {
        const Cell& look = part.lit ? lit : plain;
        modeLine_.setBackground(look.bg);
        // Adding 128 to the colour asks for blinking: a blinking 14 is set as 142.
        modeLine_.setTextColour(look.fg + (look.blink ? 128 : 0));
        modeLine_.write(part.text);
    }
    modeLine_.gotoXY(screen.cursorColumn(), screen.cursorRow());
    modeLine_.setCursorVisible(screen.cursorVisible());
    return modeLine_;
}

// The keys a watcher keeps: D, A, +, - and Esc only look or set the pace; Q ends the shift.
bool watcherKey(int key) {
    switch (key) {
    case 'D':
    case 'd':
    case 'A':
    case 'a':
    case '+':
    case '-':
    case 'Q':
    case 'q':
    case keys::Esc:
        return true;
    default:
        return false;
    }
}

// A queued key makes this false, which is what ends the loop in readKey.
bool AutopilotPlatform::filtering() const {
    return dispatching_ && game_ != nullptr && stage_ == Stage::Idle && typed_.empty() &&
           screen_ != nullptr && messageLineStartsWith(*screen_, commandPrompt);
}

void AutopilotPlatform::handOverNow() {
    handOverAsked_ = false;
    // Cleared before the key is queued, so that the prompt is shown unchanged and input passes
    // through from here on.
    dispatching_ = false;
    stage_ = Stage::Idle;
    typed_.push_back(handOverKey);
    if (onHandOver) onHandOver();
}

void AutopilotPlatform::takeWatcherInput() {
    while (behind_.clickWaiting())
        behind_.takeClick();
    // Stops at the first key queued, the hand-over included. Later keys stay with the platform
    // behind and keep their order.
    while (typed_.empty() && behind_.keyWaiting()) {
        const int key = behind_.readKey(forWatcher(*screen_));
        if (key == 'T' || key == 't')
            handOverNow();
        else if (watcherKey(key))
            typed_.push_back(key);
    }
}

// A wait of zero or more belongs to the command prompt, a negative one to the place prompts. False
// means nothing was queued, and the caller goes on to wait.
bool AutopilotPlatform::answer(const Screen& screen, int ms) {
    if (messageLineStartsWith(screen, commandPrompt) && ms >= 0) {
        if (!tookOver_) {
            tookOver_ = true;
            if (onTakeOver) onTakeOver();
        }
        // A move that did not get as far as its second prompt was refused on the way.
        stage_ = Stage::Idle;
        // A hand-over asked for in the middle of a move takes effect only here, at the next
        // command prompt.
        if (handOverAsked_) {
            handOverNow();
            return true;
        }
        takeWatcherInput();
        if (!typed_.empty()) return true;
        // Worked out now, since the place prompts come with a negative wait and give no pace. A
        // wait of 1000 ms gives 100, 200 ms is raised to 30, and 5000 ms is cut to 200.
        keyPauseMs_ = keyPause(ms);
        // Moves already tried are barred for the rest of the minute, or a refused one could be
        // chosen again without end. A new minute opens them again.
        if (game_->timeNow != minute_) {
            minute_ = game_->timeNow;
            triedThisMinute_.clear();
        }
        ++decisions_;
        decisionStarted();
        last_ = planner_.decide(buildPicture(*game_), triedThisMinute_);
        decisionEnded();
        if (last_.wait) return false;
        current_ = last_;
        triedThisMinute_.push_back(current_.move);
        stage_ = Stage::From;
        ++movesTyped_;
        // Only the space bar is queued. Each code waits for its own prompt, so a move refused
        // early leaves no stray letters to be read as commands.
        type(" ", false);
        return true;
    }
    if (stage_ == Stage::From && ms < 0 && messageLineStartsWith(screen, moveFromPrompt)) {
        stage_ = Stage::To;
        type(current_.fromCode + "\r", true);
        return true;
    }
    if (stage_ == Stage::To && ms < 0 && messageLineStartsWith(screen, moveToPrompt)) {
        // Idle already, though the code is still queued; until it has been read, the non-empty
        // queue holds back the watcher's input.
        stage_ = Stage::Idle;
        type(current_.toCode + "\r", true);
        return true;
    }
    return false;
}

bool AutopilotPlatform::waitForInput(const Screen& screen, int ms) {
    screen_ = &screen;
    if (typed_.empty() && dispatching_ && game_ != nullptr && answer(screen, ms)) {
        // The wait behind is skipped when keys are ready, so the screen has to be shown here.
        behind_.present(forWatcher(screen));
        return true;
    }
    if (!typed_.empty()) {
        behind_.present(forWatcher(screen));
        return true;
    }
    if (!filtering() || ms < 0) return behind_.waitForInput(forWatcher(screen), ms);
    // The minute runs out while the autopilot waits: input it ignores neither ends nor
    // shortens the wait.
    const int64_t end = behind_.nowMs() + ms;
    for (;;) {
        // Only the time left is waited for: if an ignored key arrives 300 ms into a 1000 ms wait,
        // the next wait is 700 ms.
        const int64_t left = end - behind_.nowMs();
        if (left <= 0 || !behind_.waitForInput(forWatcher(screen), static_cast<int>(left)))
            return false;
        takeWatcherInput();
        if (!typed_.empty()) return true;
    }
}

bool AutopilotPlatform::keyWaiting() {
    if (!typed_.empty()) return true;
    // In the middle of a move the watcher's keys wait.
    if (stage_ != Stage::Idle) return false;
    if (filtering()) {
        takeWatcherInput();
        return !typed_.empty();
    }
    return behind_.keyWaiting();
}

int AutopilotPlatform::readKey(const Screen& screen) {
    screen_ = &screen;
    while (typed_.empty() && filtering()) {
        behind_.waitForInput(forWatcher(screen), -1);
        takeWatcherInput();
    }
    if (!typed_.empty()) {
        // The watcher sees what is on the screen so far before the next key comes.
        if (pacedKeys_ && watched_) behind_.delayMs(screen, keyPauseMs_);
        const int k = typed_.front();
        typed_.pop_front();
        // The watcher's keys enter the queue without going through type, so a flag left set would
        // slow them too.
        if (typed_.empty()) pacedKeys_ = false;
        return k;
    }
    return behind_.readKey(forWatcher(screen));
}

bool AutopilotPlatform::clickWaiting() {
    if (!typed_.empty() || stage_ != Stage::Idle) return false;
    if (filtering()) {
        // Clears the ignored clicks from the platform behind, so there is none to report.
        takeWatcherInput();
        return false;
    }
    return behind_.clickWaiting();
}

std::optional<Click> AutopilotPlatform::takeClick() {
    if (!typed_.empty() || stage_ != Stage::Idle || filtering()) return std::nullopt;
    return behind_.takeClick();
}

Planner hintPlanner() {
    Effort effort;
    // The move being judged uses up its minute's single move, so the look ahead orders no other
    // train until the clock has ticked.
    effort.movesPerMinute = 1;
    return Planner{effort, Choice::MostGain};
}

Decision suggest(const Railway& game) {
    Planner planner = hintPlanner();
    return planner.decide(buildPicture(game));
}

Hint hintWithReason(const Railway& game) {
    Planner planner = hintPlanner();
    const Picture picture = buildPicture(game);
    Hint hint;
    // Asking for the reason only records figures along the way; the choice is made by the same
    // comparisons.
    hint.decision = planner.decide(picture, {}, &hint.reason);
    ReasonShown shown = reasonInWords(picture.line, hint.reason);
    hint.train = std::move(shown.train);
    hint.judgement = std::move(shown.judgement);
    return hint;
}

Hint explainHint(const Railway& game, const Hint& hint) {
    const Reason& was = hint.reason;
    const bool moving = was.kind == ReasonKind::MoveSavesPoints ||
                        was.kind == ReasonKind::MoveSavesWaiting ||
                        was.kind == ReasonKind::MoveNoWorse;
    const bool holding = was.kind == ReasonKind::HeldBackCosts ||
                         was.kind == ReasonKind::HeldBackStanding ||
                         was.kind == ReasonKind::HeldBackNoGain;
    // Other kinds, such as helpers coming off or no free track, do not rest on these points and
    // stay as they are.
    if (!moving && !holding) return hint;
    const Picture picture = buildPicture(game);
    // The train is looked up in a new picture, so the hint must still fit the line: its block has
    // to hold the same train.
    const Move move{picture.line.block(was.block).train, was.block, was.to};
    const PlayedOn played = playOn(picture, move);
    Hint explained = hint;
    Reason& why = explained.reason;
    // Counted in favour of the advice given. With -3 when moved and -5 when held, a hint to move
    // gets 2, while a hint to hold gets -2 and is named by its standing minutes instead, which are
    // still those of the first look ahead.
    why.points = moving ? played.moved - played.held : played.held - played.moved;
    if (moving)
        why.kind = why.points > 0     ? ReasonKind::MoveSavesPoints
                   : why.standing > 0 ? ReasonKind::MoveSavesWaiting
                                      : ReasonKind::MoveNoWorse;
    else
        why.kind = why.points > 0     ? ReasonKind::HeldBackCosts
                   : why.standing > 0 ? ReasonKind::HeldBackStanding
                                      : ReasonKind::HeldBackNoGain;
    ReasonShown shown = reasonInWords(picture.line, why);
    explained.train = std::move(shown.train);
    explained.judgement = std::move(shown.judgement);
    return explained;
}

void prepareHeadlessKeyboard(HeadlessPlatform& keyboard) {
    keyboard.setKeepScreens(false);
    keyboard.setMouse(false);
    keyboard.key('n', 1);                 // no saved game
    keyboard.key(' ', 2);                 // the traffic report
    keyboard.key('n', 3);                 // no Dispatcher's List
    // Shifted as int64_t, because 1 << 50 does not fit a 32-bit int.
    keyboard.key('q', int64_t{1} << 50);  // the finish, long after the shift
}

}  // namespace quillory::autopilot
