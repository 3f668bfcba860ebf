#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/screen.h"
#include "terminal/terminal_mapping.h"

struct screen;  // the terminal library's screen

namespace quillory {

// The game on a real terminal, through ncursesw.
//
// Output: the 80 x 25 screen is drawn at the top left; only cells that changed since
// the last time are sent. A terminal smaller than 80 x 25 shows a message naming the
// size needed instead, and every call waits until the terminal has been enlarged.
// Input: keys are taken raw (a typed Ctrl-C is a key, never a signal) and decoded into
// the codes of platform.h; left-button presses are taken from the terminal's mouse
// reports. Every wait blocks in poll(): no time is spent while nothing happens.
// The terminal is restored on every way out: the destructor, shutdown(), exit(),
// an escaping exception, and SIGINT, SIGTERM and SIGHUP (which end the program with
// status 128 + the signal number at the next wait).
// Suspension: a typed Ctrl-Z and a SIGTSTP from outside both restore the terminal and
// stop the program; when it goes on, the terminal is taken back and repainted whole.
// The game never learns of it: Ctrl-Z is no key, no wait ends because of it, and the
// time spent stopped is left out of nowMs(), so that a wait for input or a fixed pause
// that was under way resumes with the time it had left.
// A terminal that cannot place the cursor or clear the screen is refused before
// anything is sent to it or its mode is changed.
class TerminalPlatform : public Platform {
  public:
    struct Options {
        int inFd = 0;
        int outFd = 1;
        // The terminal type; empty: $TERM.
        std::string termType;
        // Takes the locale from the environment (setlocale); off for tests.
        bool setLocale = true;
        // Installs the handlers of SIGINT, SIGTERM, SIGHUP, SIGWINCH and SIGTSTP; off for
        // tests, which run in a process that is not the terminal's.
        bool handleSignals = true;
        // Stops the program while it is suspended, with the terminal restored, and
        // returns when the program goes on. Empty: SIGTSTP, as the terminal itself would
        // stop the job; without handleSignals, Ctrl-Z is only dropped. Tests stand a
        // pause in for it.
        std::function<void()> stop;
    };

    TerminalPlatform();
    explicit TerminalPlatform(const Options& options);
    ~TerminalPlatform() override;
    TerminalPlatform(const TerminalPlatform&) = delete;
    TerminalPlatform& operator=(const TerminalPlatform&) = delete;

    // Restores the terminal; later calls do nothing.
    void shutdown();

    void present(const Screen& screen) override;
    bool waitForInput(const Screen& screen, int ms) override;
    void delayMs(const Screen& screen, int ms) override;
    bool keyWaiting() override;
    int readKey(const Screen& screen) override;
    bool clickWaiting() override;
    std::optional<Click> takeClick() override;
    int64_t nowMs() override;
    uint64_t clockSeed() override;
    void toneOn(int hertz) override;
    void toneOff() override {}
    bool hasColour() override { return colourMode_ != term::ColourMode::None; }
    bool hasMouse() override { return mouse_; }

    term::ColourMode colourMode() const { return colourMode_; }
    bool unicode() const { return unicode_; }

  private:
    // What stands in one terminal cell after blink emulation.
    struct Drawn {
        Cell cell;
        bool hidden = false;
        bool valid = false;
    };

    void startColours();
    void startMouse();
    bool tooSmall() const;
    // Draws the screen, or the size message when the terminal is too small.
    void draw();
    void drawCell(int column, int row, const Cell& cell, bool hidden);
    void drawSizeMessage();
    // Forgets what the terminal shows, so that the next draw repaints everything.
    void invalidate();
    // Waits until the terminal is at least 80 x 25 again; returns the milliseconds spent.
    int64_t waitUntilLargeEnough();

    enum class Until { Input, Key, Time };
    // The one waiting loop: returns when the condition holds or at the deadline
    // (-1: none). Returns whether the condition held.
    bool waitFor(Until until, int64_t deadline);
    // Blocks in poll() for at most ms (-1: no limit) on the terminal and the signal pipe;
    // then takes in whatever arrived.
    void pollOnce(int ms);
    // Takes every key and mouse report the terminal has ready into the queues; returns
    // how many values the library delivered.
    int pump();
    void onMouse();
    void onResize();
    // After a resize: forget the terminal's contents, and wait while it is too small.
    void afterResize();
    // Ends the program if a signal or a hang-up asked for it; suspends it if Ctrl-Z or
    // SIGTSTP asked for that, and carries out a resize.
    void checkEnd();
    // Restores the terminal, stops, and on going on takes the terminal back and repaints
    // it; the time spent is added to stoppedMs_.
    void suspend(bool typed);
    // The stop itself, as the terminal would make it: typed, the whole job stops.
    void stopProcess(bool typed);
    [[noreturn]] void endProgram(int status);
    bool blinkEmulated() const { return !blinkAttribute_ && hasBlinkingCells_; }
    bool blinkVisible();

    Options options_;
    ::screen* term_ = nullptr;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
    bool active_ = false;

    term::ColourMode colourMode_ = term::ColourMode::None;
    bool blinkAttribute_ = false;
    bool unicode_ = false;
    bool asciiOnly_ = false;
    bool mouse_ = false;

    Screen shown_;
    std::array<std::array<Drawn, Screen::columns>, Screen::rows> drawn_{};
    bool hasBlinkingCells_ = false;
    bool blinkPhaseVisible_ = true;
    int cursorState_ = -1;
    bool showingSizeMessage_ = false;
    bool resizeNeedsRedraw_ = false;
    bool zeroSize_ = false;
    // Time spent waiting for a large enough terminal; a wait's deadline moves on by it.
    int64_t pausedMs_ = 0;
    // Time spent suspended, which the game's clock (nowMs) leaves out.
    int64_t stoppedMs_ = 0;
    // Whether Ctrl-Z can suspend the game (not where SIGTSTP was ignored from the start).
    bool canSuspend_ = false;

    std::deque<int> keys_;
    std::optional<Click> click_;
    term::KeyDecoder decoder_;
    bool hungUp_ = false;
};

}  // namespace quillory
