/*
 * Runs a program against scripted input under a virtual clock. Scripted keys and clicks wait in
 * two queues sorted by time, and an event counts as ready once the clock has reached it. Waiting
 * and pausing never sleep: they move the clock forward, to the next event or by the time asked
 * for. The onWait hook runs before the queues are examined, so input it scripts is seen by that
 * same wait.
 */
#include "platform/headless_platform.h"

#include <algorithm>
#include <limits>

namespace quillory {

namespace {
template <typename Queue, typename Event> void insertInTimeOrder(Queue& queue, const Event& event) {
    // The search stops after events of equal time, so the letters of keys("ab") come out in the
    // order they were scripted.
    auto at = std::upper_bound(queue.begin(), queue.end(), event.atMs,
                               [](int64_t t, const Event& e) { return t < e.atMs; });
    queue.insert(at, event);
}
}  // namespace

void HeadlessPlatform::key(int code, int64_t atMs) {
    insertInTimeOrder(keys_, Event{atMs, code, {}});
}

void HeadlessPlatform::keys(std::string_view text, int64_t atMs) {
    for (char c : text)
        key(static_cast<unsigned char>(c), atMs);
}

void HeadlessPlatform::click(int column, int row, int64_t atMs) {
    insertInTimeOrder(clicks_, Event{atMs, -1, Click{column, row}});
}

void HeadlessPlatform::present(const Screen& screen) {
    ++presents_;
    if (keepScreens_) shown_ = screen;
}

int64_t HeadlessPlatform::nextEventTime() const {
    // The maximum stands for an empty script.
    int64_t t = std::numeric_limits<int64_t>::max();
    if (!keys_.empty()) t = std::min(t, keys_.front().atMs);
    if (!clicks_.empty()) t = std::min(t, clicks_.front().atMs);
    return t;
}

bool HeadlessPlatform::waitForInput(const Screen& screen, int ms) {
    present(screen);
    if (onWait) onWait(screen, ms, true);
    if (keyWaiting() || clickWaiting()) return true;
    const int64_t next = nextEventTime();
    if (ms < 0) {
        if (keepScreens_) prompts_.push_back({now_, screen});
        if (next == std::numeric_limits<int64_t>::max()) throw ScriptExhausted();
        now_ = next;
        return true;
    }
    // With the clock at 100 and ms 50, an event at 150 moves the clock to 150 and returns true;
    // one at 151 leaves it at 150 and returns false.
    if (next <= now_ + ms) {
        now_ = next;
        return true;
    }
    now_ += ms;
    return false;
}

void HeadlessPlatform::delayMs(const Screen& screen, int ms) {
    present(screen);
    if (onWait) onWait(screen, ms, false);
    if (ms > 0) now_ += ms;
}

bool HeadlessPlatform::keyWaiting() { return ready(keys_); }

int HeadlessPlatform::readKey(const Screen& screen) {
    if (onWait) onWait(screen, -1, true);
    if (!keyWaiting()) {
        if (keys_.empty()) throw ScriptExhausted();
        present(screen);
        if (keepScreens_) prompts_.push_back({now_, screen});
        now_ = std::max(now_, keys_.front().atMs);
    }
    const int k = keys_.front().key;
    keys_.pop_front();
    return k;
}

bool HeadlessPlatform::clickWaiting() { return ready(clicks_); }

std::optional<Click> HeadlessPlatform::takeClick() {
    if (!clickWaiting()) return std::nullopt;
    // Several presses since the last take are one click at the last of them.
    Click last{};
    while (ready(clicks_)) {
        last = clicks_.front().click;
        clicks_.pop_front();
    }
    return last;
}

}  // namespace quillory
