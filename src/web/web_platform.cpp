#include "web/web_platform.h"

#include <emscripten.h>

namespace quillory::web {

namespace {

// The page's side of the platform is the object `Module.web` (web/page/platform.js).
// clang-format off
EM_JS(void, jsPresent, (const uint32_t* chars, const uint8_t* looks, int column, int row,
                        int cursorVisible), {
    Module.web.present(chars, looks, column, row, cursorVisible);
});
// Resolves with 1 as soon as input is waiting (keysOnly: a key), or 0 when ms have passed
// (ms < 0: no limit).
EM_ASYNC_JS(int, jsWaitForInput, (int ms, int keysOnly), {
    return await Module.web.waitForInput(ms, keysOnly);
});
EM_ASYNC_JS(void, jsSleep, (int ms), {
    await Module.web.sleep(ms);
});
EM_JS(int, jsKeyWaiting, (), { return Module.web.keyWaiting(); });
EM_JS(int, jsTakeKey, (), { return Module.web.takeKey(); });
EM_JS(int, jsClickWaiting, (), { return Module.web.clickWaiting(); });
// The cell of the pending press as column * 256 + row, or 0 for none; the press is taken.
EM_JS(int, jsTakeClick, (), { return Module.web.takeClick(); });
EM_JS(double, jsNowMs, (), { return Math.floor(performance.now()); });
// The wall clock in milliseconds since 1970, as a whole number.
EM_JS(double, jsWallClockMs, (), { return Date.now(); });
EM_JS(uint32_t, jsRandomWord, (), {
    return crypto.getRandomValues(new Uint32Array(1))[0];
});
EM_JS(void, jsToneOn, (int hertz), { Module.web.toneOn(hertz); });
EM_JS(void, jsToneOff, (), { Module.web.toneOff(); });
// clang-format on

}  // namespace

void WebPlatform::present(const Screen& screen) {
    size_t k = 0;
    for (int r = 1; r <= Screen::rows; ++r)
        for (int c = 1; c <= Screen::columns; ++c, ++k) {
            const Cell& cell = screen.at(c, r);
            chars_[k] = static_cast<uint32_t>(cell.ch);
            looks_[k] = packedLook(cell);
        }
    jsPresent(chars_.data(), looks_.data(), screen.cursorColumn(), screen.cursorRow(),
              screen.cursorVisible() ? 1 : 0);
}

bool WebPlatform::waitForInput(const Screen& screen, int ms) {
    present(screen);
    if (jsKeyWaiting() || jsClickWaiting()) return true;
    if (ms == 0) return false;
    return jsWaitForInput(ms < 0 ? -1 : ms, 0) != 0;
}

void WebPlatform::delayMs(const Screen& screen, int ms) {
    present(screen);
    if (ms > 0) jsSleep(ms);
}

bool WebPlatform::keyWaiting() { return jsKeyWaiting() != 0; }

int WebPlatform::readKey(const Screen& screen) {
    if (!jsKeyWaiting()) {
        present(screen);
        while (!jsKeyWaiting())
            jsWaitForInput(-1, 1);
    }
    return jsTakeKey();
}

bool WebPlatform::clickWaiting() { return jsClickWaiting() != 0; }

std::optional<Click> WebPlatform::takeClick() {
    const int packed = jsTakeClick();
    if (packed == 0) return std::nullopt;
    return Click{packed / 256, packed % 256};
}

int64_t WebPlatform::nowMs() { return static_cast<int64_t>(jsNowMs()); }

uint64_t WebPlatform::clockSeed() {
    // As the terminal's: nanoseconds of the wall clock; the browser gives milliseconds, so
    // the rest is drawn from its random source.
    const auto ms = static_cast<uint64_t>(jsWallClockMs());
    return ms * 1000000ULL + jsRandomWord() % 1000000U;
}

void WebPlatform::yieldToPage() { jsSleep(0); }

void WebPlatform::toneOn(int hertz) { jsToneOn(hertz); }

void WebPlatform::toneOff() { jsToneOff(); }

}  // namespace quillory::web
