#include "autopilot/autopilot_platform.h"

#include <string_view>

#include "autopilot/hand_over.h"
#include "autopilot/picture.h"

namespace quillory::autopilot {

namespace {

constexpr int messageRow = 24;
constexpr std::string_view commandPrompt = "Press space bar for movement";
constexpr std::string_view fromPrompt = "Move from: ";
constexpr std::string_view toPrompt = "Move to: ";

bool shows(const Screen& screen, std::string_view prompt) {
    return screen.text(1, messageRow, static_cast<int>(prompt.size())) == prompt;
}

}  // namespace

AutopilotPlatform::AutopilotPlatform(Platform& behind, Effort effort)
    : ForwardingPlatform(behind), planner_(effort) {}

void AutopilotPlatform::type(const std::string& text) {
    for (char c : text)
        typed_.push_back(static_cast<unsigned char>(c));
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

bool AutopilotPlatform::filtering() const {
    return dispatching_ && game_ != nullptr && stage_ == Stage::Idle && typed_.empty() &&
           screen_ != nullptr && shows(*screen_, commandPrompt);
}

void AutopilotPlatform::handOverNow() {
    handOverAsked_ = false;
    dispatching_ = false;
    stage_ = Stage::Idle;
    typed_.push_back(handOverKey);
    if (onHandOver) onHandOver();
}

void AutopilotPlatform::takeWatcherInput() {
    while (behind_.clickWaiting())
        behind_.takeClick();
    while (typed_.empty() && behind_.keyWaiting()) {
        const int key = behind_.readKey(*screen_);
        if (key == 'T' || key == 't')
            handOverNow();
        else if (watcherKey(key))
            typed_.push_back(key);
    }
}

bool AutopilotPlatform::answer(const Screen& screen, int ms) {
    if (shows(screen, commandPrompt) && ms >= 0) {
        if (!tookOver_) {
            tookOver_ = true;
            if (onTakeOver) onTakeOver();
        }
        // A move that did not get as far as its second prompt was refused on the way.
        stage_ = Stage::Idle;
        if (handOverAsked_) {
            handOverNow();
            return true;
        }
        takeWatcherInput();
        if (!typed_.empty()) return true;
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
        type(" ");
        return true;
    }
    if (stage_ == Stage::From && ms < 0 && shows(screen, fromPrompt)) {
        stage_ = Stage::To;
        type(current_.fromCode + "\r");
        return true;
    }
    if (stage_ == Stage::To && ms < 0 && shows(screen, toPrompt)) {
        stage_ = Stage::Idle;
        type(current_.toCode + "\r");
        return true;
    }
    return false;
}

bool AutopilotPlatform::waitForInput(const Screen& screen, int ms) {
    screen_ = &screen;
    if (typed_.empty() && dispatching_ && game_ != nullptr && answer(screen, ms)) {
        behind_.present(screen);
        return true;
    }
    if (!typed_.empty()) {
        behind_.present(screen);
        return true;
    }
    if (!filtering() || ms < 0) return behind_.waitForInput(screen, ms);
    // The minute runs out while the autopilot waits: input it ignores neither ends nor
    // shortens the wait.
    const int64_t end = behind_.nowMs() + ms;
    for (;;) {
        const int64_t left = end - behind_.nowMs();
        if (left <= 0 || !behind_.waitForInput(screen, static_cast<int>(left))) return false;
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
        behind_.waitForInput(screen, -1);
        takeWatcherInput();
    }
    if (!typed_.empty()) {
        const int k = typed_.front();
        typed_.pop_front();
        return k;
    }
    return behind_.readKey(screen);
}

bool AutopilotPlatform::clickWaiting() {
    if (!typed_.empty() || stage_ != Stage::Idle) return false;
    if (filtering()) {
        takeWatcherInput();
        return false;
    }
    return behind_.clickWaiting();
}

std::optional<Click> AutopilotPlatform::takeClick() {
    if (!typed_.empty() || stage_ != Stage::Idle || filtering()) return std::nullopt;
    return behind_.takeClick();
}

Decision suggest(const Railway& game) {
    Planner planner;
    return planner.decide(buildPicture(game));
}

}  // namespace quillory::autopilot
