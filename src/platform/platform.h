#pragma once
#include <cstdint>
#include <optional>

#include "platform/screen.h"

namespace quillory {

// Key codes the platform delivers: printable ASCII as itself, and these controls.
namespace keys {
inline constexpr int CtrlA = 1;
inline constexpr int Backspace = 8;
inline constexpr int Enter = 13;
inline constexpr int CtrlS = 19;
inline constexpr int Esc = 27;
// A key that has no meaning in the game (function and cursor keys, other controls).
inline constexpr int NoCommand = 0x100;
}  // namespace keys

// A left-button press at a text cell, 1-based.
struct Click {
    int column = 0;
    int row = 0;
    bool operator==(const Click&) const = default;
};

// The game's only window on the outside world. Keys and clicks are queued apart,
// so discarding keys never eats a click and a click never reads as a key.
class Platform {
  public:
    virtual ~Platform() = default;

    // Shows the screen (only what changed since the last time needs to be sent).
    virtual void present(const Screen& screen) = 0;
    // Presents the screen, then blocks until a key or a click is waiting or ms have
    // passed (ms < 0: no time limit). Returns whether input is waiting. Input the game
    // ignores (releases, motion, other buttons, resizes) neither ends nor shortens it.
    virtual bool waitForInput(const Screen& screen, int ms) = 0;
    // Presents the screen, then pauses ms whatever is typed; typed input stays queued.
    virtual void delayMs(const Screen& screen, int ms) = 0;

    virtual bool keyWaiting() = 0;
    // Takes the next key, waiting for one if none is queued.
    virtual int readKey(const Screen& screen) = 0;
    virtual bool clickWaiting() = 0;
    // Takes the pending left-button press: the cell of the last press since the last take.
    virtual std::optional<Click> takeClick() = 0;

    // Monotonic milliseconds.
    virtual int64_t nowMs() = 0;
    // A seed for the random generator taken from the clock.
    virtual uint64_t clockSeed() = 0;

    virtual void toneOn(int hertz) = 0;
    virtual void toneOff() = 0;

    virtual bool hasColour() = 0;
    virtual bool hasMouse() = 0;

    // Whether its waits and pauses take real time (a terminal's do; a headless platform's
    // clock jumps instead), so that a program may be ended in the middle of one.
    virtual bool waitsInRealTime() { return true; }
};

}  // namespace quillory
