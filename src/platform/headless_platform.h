#pragma once
#include <deque>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace quillory {

// Thrown when the game waits for input that the script will never give.
struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("headless script exhausted") {}
};

// A platform for tests, benchmarks and soak runs: a virtual clock that jumps instead
// of sleeping, scripted keys and clicks that become available at virtual times, and
// a log of tones.
class HeadlessPlatform : public Platform {
  public:
    struct Tone {
        int64_t atMs;
        int hertz;  // 0: tone off
    };

    // Scripted input, available from virtual time atMs on (default: at once).
    void key(int code, int64_t atMs = 0);
    void keys(std::string_view text, int64_t atMs = 0);
    void click(int column, int row, int64_t atMs = 0);

    void setColour(bool on) { colour_ = on; }
    void setMouse(bool on) { mouse_ = on; }
    void setSeed(uint64_t seed) { seed_ = seed; }
    // Whether shown() and prompts() keep copies of the screens (the default). Benchmarks
    // and soak runs turn it off: a copy of the whole screen at every present then costs
    // more than drawing it.
    void setKeepScreens(bool keep) { keepScreens_ = keep; }

    const std::vector<Tone>& tones() const { return tones_; }
    int presentCount() const { return presents_; }
    // The screen as it was last shown (before the latest wait or pause); with screens
    // kept only.
    const Screen& shown() const { return shown_; }
    // The screens shown while the game waited for input with no time limit, in order;
    // with screens kept only.
    struct Prompt {
        int64_t atMs;
        Screen screen;
    };
    const std::vector<Prompt>& prompts() const { return prompts_; }
    size_t keysLeft() const { return keys_.size(); }
    size_t clicksLeft() const { return clicks_.size(); }

    // Called with the screen before the script is consulted: at every wait for input
    // (ms < 0: no time limit), every pause (input false) and every key the game reads.
    // A soak run checks the game there and may script more input.
    std::function<void(const Screen& screen, int ms, bool input)> onWait;

    void present(const Screen& screen) override;
    bool waitForInput(const Screen& screen, int ms) override;
    void delayMs(const Screen& screen, int ms) override;
    bool keyWaiting() override;
    int readKey(const Screen& screen) override;
    bool clickWaiting() override;
    std::optional<Click> takeClick() override;
    int64_t nowMs() override { return now_; }
    uint64_t clockSeed() override { return seed_; }
    void toneOn(int hertz) override { tones_.push_back({now_, hertz}); }
    void toneOff() override { tones_.push_back({now_, 0}); }
    bool hasColour() override { return colour_; }
    bool hasMouse() override { return mouse_; }
    bool waitsInRealTime() override { return false; }

  private:
    struct Event {
        int64_t atMs;
        int key;  // -1 for a click
        Click click;
    };
    bool ready(const std::deque<Event>& q) const { return !q.empty() && q.front().atMs <= now_; }
    int64_t nextEventTime() const;

    std::deque<Event> keys_;
    std::deque<Event> clicks_;
    std::vector<Tone> tones_;
    Screen shown_;
    std::vector<Prompt> prompts_;
    int64_t now_ = 0;
    uint64_t seed_ = 1;
    int presents_ = 0;
    bool colour_ = true;
    bool mouse_ = false;
    bool keepScreens_ = true;
};

}  // namespace quillory
