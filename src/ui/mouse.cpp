/*
 * Turns the terminal's mouse presses into a pending click and finds the region under it.
 * clickWaiting moves one press from the platform into game.mouse, where it stays through repeated
 * lookups by regionAt until consumeClick drops it. startMouse must have run first, since without
 * mousePresent no click is taken up, and buildClickRegions must have filled the table, or regionAt
 * finds nothing. waitForKeyOrClick joins keys and clicks in one wait.
 */
#include "ui/mouse.h"

#include <array>

#include "display/primitives.h"
#include "ui/click_region_table.h"
#include "ui/messages.h"

namespace quillory {

namespace {

// The notice box: top left corner at column 17 of row 4, 48 columns by 19 rows.
constexpr int noticeColumn = 17;
constexpr int noticeTop = 4;
// A caller's line has to come out as wide as the fixed rows: the frame with two blanks, 44
// characters and the closing frame, 3 + 44 + 1 = 48.
constexpr int noticeWidth = 48;
// The two caller lines are padded to this many characters inside the frame.
constexpr int callerLineWidth = 44;

// Row texts of the box; nullptr marks the places of the caller's two lines.
// clang-format off
constexpr std::array<const char*, 19> noticeRows{{
    "┌──────────────────────────────────────────────┐",
    "│                                              │",
    "│  There appears to be a Microsoft-compatible  │",
    "│  mouse driver present.                       │",
    "│                                              │",
    "│  If you wish, you can select the start and   │",
    "│  end points of each move by moving the       │",
    nullptr,
    nullptr,
    "│  button. At any time you are free to use     │",
    "│  the keyboard as usual.                      │",
    "│                                              │",
    "│  Other options can be selected by clicking   │",
    "│  on the letters or symbols highlighted. For  │",
    "│  example, click on + to increase speed.      │",
    "│  Clicking anywhere else on the screen has    │",
    "│  the same effect as pressing the space bar.  │",
    "│                                              │",
    "└──────────────────────────────────────────────┘",
}};
// clang-format on

void blankNoticeArea(Console& game) {
    setNormalColours(game);
    for (int row = noticeTop; row < noticeTop + static_cast<int>(noticeRows.size()); ++row) {
        game.screen.gotoXY(noticeColumn, row);
        writeSpaces(game, noticeWidth);
    }
}

void writeCallerLine(Console& game, std::string_view line) {
    // Sizes are counted in bytes, so the right edge lines up when each character of the caller's
    // line is one byte.
    const std::string_view text = line.substr(0, callerLineWidth);
    game.screen.write("│  ");
    game.screen.write(text);
    writeSpaces(game, callerLineWidth - static_cast<int>(text.size()));
    game.screen.write("│");
}

void showMouseNotice(Console& game, std::string_view line1, std::string_view line2) {
    blankNoticeArea(game);
    game.screen.setTextColour(game.scheme.highlightColour);
    int callerLine = 0;
    for (size_t k = 0; k < noticeRows.size(); ++k) {
        game.screen.gotoXY(noticeColumn, noticeTop + static_cast<int>(k));
        if (noticeRows[k] != nullptr) {
            game.screen.write(noticeRows[k]);
        } else {
            // The first gap takes line1, the second line2.
            writeCallerLine(game, callerLine++ == 0 ? line1 : line2);
        }
    }
    showPointer(game);
    pressAnyKey(game);
    hidePointer(game);
    blankNoticeArea(game);
}

void addRegion(ClickRegions& s, const ClickRegionRow& row) {
    // Counting up first leaves entry 0 unused: regions are numbered from 1, hence the one extra
    // entry in the array.
    ++s.regionCount;
    ClickRegion& r = s.clickRegions[static_cast<size_t>(s.regionCount)];
    r.left = static_cast<int16_t>(row.firstColumn);
    r.top = static_cast<int16_t>(row.firstRow);
    r.right = static_cast<int16_t>(row.lastColumn);
    r.bottom = static_cast<int16_t>(row.lastRow);
    r.screen = static_cast<int16_t>(row.screen);
    r.id = static_cast<int16_t>(row.id);
}

}  // namespace

void startMouse(Console& game, std::string_view line1, std::string_view line2) {
    game.mouse.clickPending = false;
    game.mouse.clickColumn = 0;
    game.mouse.clickRow = 0;
    game.mouse.mousePresent = game.platform.hasMouse();
    // mousePresent has to be set by now: inside the notice, pressAnyKey takes its wording from it,
    // and clickWaiting takes no click without it.
    if (game.mouse.mousePresent) showMouseNotice(game, line1, line2);
}

bool clickWaiting(Console& game) {
    if (!game.mouse.mousePresent) return false;
    if (game.mouse.clickPending) return true;
    if (auto click = game.platform.takeClick()) {
        game.mouse.clickPending = true;
        game.mouse.clickColumn = static_cast<int16_t>(click->column);
        game.mouse.clickRow = static_cast<int16_t>(click->row);
    }
    return game.mouse.clickPending;
}

int regionAt(const Console& game, int screen) {
    const ClickRegions& regions = game.regions;
    const MouseState& click = game.mouse;
    int result = 0;
    // In a table not yet built both bounds are 0, and the test for k of at least 1 ends the loop
    // at once. screen must be 1 to 3, the entries in use.
    for (int k = regions.regionFirst[static_cast<size_t>(screen)];
         k <= regions.regionLast[static_cast<size_t>(screen)] && k >= 1; ++k) {
        const ClickRegion& r = regions.clickRegions[static_cast<size_t>(k)];
        if (r.left <= click.clickColumn && click.clickColumn <= r.right &&
            r.top <= click.clickRow && click.clickRow <= r.bottom)
            result = r.id;
    }
    return result;
}

void buildClickRegions(ClickRegions& state) {
    state.regionCount = 0;
    state.regionFirst = {};
    state.regionLast = {};
    for (int screen = 1; screen <= 3; ++screen) {
        // Taken before the screen's rows are added, the start is one past the last region so far;
        // the three screens get 1 to 5, 6 to 38 and 39 to 71. A screen without rows would get a
        // start above its end, which is an empty range.
        state.regionFirst[static_cast<size_t>(screen)] =
            static_cast<int16_t>(state.regionCount + 1);
        for (const ClickRegionRow& row : clickRegionTable)
            if (row.screen == screen) addRegion(state, row);
        state.regionLast[static_cast<size_t>(screen)] = state.regionCount;
    }
}

void consumeClick(Console& game) { game.mouse.clickPending = false; }

bool waitForKeyOrClick(Console& game, int ms) {
    for (;;) {
        // A pending click lives in game.mouse, where the platform's wait cannot see it, so it is
        // checked before blocking.
        if (game.platform.keyWaiting() || clickWaiting(game)) return true;
        const int64_t start = game.platform.nowMs();
        const bool input = game.platform.waitForInput(game.screen, ms);
        if (!input) return false;
        if (game.platform.keyWaiting() || clickWaiting(game)) return true;
        // A click while no mouse is in use: drop it and keep waiting out the time left.
        game.platform.takeClick();
        // A negative ms stays as it is, without limit. Otherwise the time used is taken off: a
        // click dropped 200 ms into a 500 ms wait leaves 300.
        if (ms >= 0) {
            ms -= static_cast<int>(game.platform.nowMs() - start);
            if (ms <= 0) return false;
        }
    }
}

}  // namespace quillory
