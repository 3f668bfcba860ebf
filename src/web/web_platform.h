#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "platform/platform.h"

namespace quillory::web {

// The game's platform in a web page. The page keeps the keys and the presses that the
// player gives it, draws the cells that present() hands over, and sounds the tones; the
// waits hand control back to the page's event loop (they suspend the game), so that the
// tab uses no processor while the game waits.
class WebPlatform : public Platform {
  public:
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
    void toneOff() override;
    bool hasColour() override { return true; }
    bool hasMouse() override { return true; }

    // Lets the page draw and take input for a moment: for work that would otherwise hold
    // the page for longer than a frame (a replay at full speed).
    void yieldToPage();

  private:
    // The screen as the page reads it: per cell the code point, and the colours packed as
    // text colour | background << 4 | blink << 7.
    std::array<uint32_t, Screen::columns * Screen::rows> chars_{};
    std::array<uint8_t, Screen::columns * Screen::rows> looks_{};
};

// Packs one cell's colours as the page reads them.
inline uint8_t packedLook(const Cell& cell) {
    return static_cast<uint8_t>((cell.fg & 15) | (cell.bg & 7) << 4 | (cell.blink ? 0x80 : 0));
}

}  // namespace quillory::web
