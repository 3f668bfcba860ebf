#include "terminal/terminal_platform.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <stdexcept>
#include <string>
#include <time.h>

// Last: the library's macros must not touch the declarations above.
#include "terminal/terminal_curses.h"

namespace quillory {

namespace {

using term::ColourMode;

constexpr int blinkHalfPeriodMs = 500;
constexpr int endSignals[] = {SIGINT, SIGTERM, SIGHUP};

// What a signal handler may touch: flags and the write end of a pipe that every wait
// polls, so that a signal wakes the wait at once.
volatile sig_atomic_t endSignal = 0;
volatile sig_atomic_t resizePending = 0;
// A suspension asked for and not yet carried out: by SIGTSTP, or by a typed Ctrl-Z.
enum : sig_atomic_t { noSuspension = 0, suspendBySignal = 1, suspendByKey = 2 };
volatile sig_atomic_t suspendPending = noSuspension;
int wakePipe[2] = {-1, -1};
struct sigaction savedActions[5];
// SIGTSTP ignored from the start (by a shell without job control): it stays ignored,
// and Ctrl-Z stops nothing either.
bool tstpIgnored = false;

int64_t monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The platform that has the terminal, for the exit paths that have no object at hand
// (exit() and std::terminate).
TerminalPlatform* terminalOwner = nullptr;

extern "C" void onSignal(int sig) {
    const int savedErrno = errno;
    if (sig == SIGWINCH) {
        resizePending = 1;
    } else if (sig == SIGTSTP) {
        if (suspendPending == noSuspension) suspendPending = suspendBySignal;
    } else if (endSignal == 0) {
        endSignal = sig;
    }
    if (wakePipe[1] >= 0) {
        const char byte = 1;
        const ssize_t written = write(wakePipe[1], &byte, 1);
        (void)written;  // a full pipe already wakes the wait
    }
    errno = savedErrno;
}

void restoreAtExit() {
    if (terminalOwner) terminalOwner->shutdown();
}

std::terminate_handler previousTerminate = nullptr;

void restoreOnTerminate() {
    if (terminalOwner) terminalOwner->shutdown();
    if (previousTerminate) previousTerminate();
    std::abort();
}

void openWakePipe() {
    if (wakePipe[0] >= 0) return;
    if (pipe(wakePipe) != 0) throw std::runtime_error("cannot create a pipe");
    for (int fd : wakePipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
}

void drainWakePipe() {
    char buffer[64];
    while (read(wakePipe[0], buffer, sizeof buffer) > 0) {
    }
}

struct sigaction ourAction() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    return action;
}

// Ours unless SIGTSTP was ignored from the start.
void takeSigtstp() {
    const struct sigaction action = ourAction();
    if (!tstpIgnored) sigaction(SIGTSTP, &action, nullptr);
}

void installSignalHandlers() {
    const struct sigaction action = ourAction();
    int k = 0;
    for (int sig : endSignals)
        sigaction(sig, &action, &savedActions[k++]);
    sigaction(SIGWINCH, &action, &savedActions[k++]);
    sigaction(SIGTSTP, nullptr, &savedActions[k]);
    tstpIgnored = savedActions[k].sa_handler == SIG_IGN;
    takeSigtstp();
}

bool hasCapability(const char* name) {
    const char* value = tigetstr(name);
    return value != nullptr && value != reinterpret_cast<char*>(-1) && *value != '\0';
}

void restoreSignalHandlers() {
    int k = 0;
    for (int sig : endSignals)
        sigaction(sig, &savedActions[k++], nullptr);
    sigaction(SIGWINCH, &savedActions[k++], nullptr);
    sigaction(SIGTSTP, &savedActions[k], nullptr);
}

std::string termName(const std::string& type) {
    const char* name = type.empty() ? std::getenv("TERM") : type.c_str();
    if (!name || !*name) return "TERM is not set";
    return std::string("TERM=") + name;
}

// Refuses a terminal that cannot show the game: its description is read, and nothing is
// sent to it nor is its mode changed, so that the refusal leaves it as it was. (At the
// end of the file: the terminal description's header defines a macro for every
// capability, columns and lines among them.)
void checkTerminalType(const std::string& type, int fd);

bool utf8Locale() {
    const char* codeset = nl_langinfo(CODESET);
    if (!codeset) return false;
    std::string name;
    for (const char* p = codeset; *p; ++p)
        if (*p != '-' && *p != '_') name += static_cast<char>(*p | 0x20);
    return name == "utf8";
}

chtype acsFor(term::Glyph glyph) {
    switch (glyph) {
    case term::Glyph::RightArrow:
        return ACS_RARROW;
    case term::Glyph::LeftArrow:
        return ACS_LARROW;
    case term::Glyph::UpArrow:
        return ACS_UARROW;
    case term::Glyph::DownArrow:
        return ACS_DARROW;
    case term::Glyph::Block:
        return ACS_BLOCK;
    case term::Glyph::UpperLeft:
        return ACS_ULCORNER;
    case term::Glyph::UpperRight:
        return ACS_URCORNER;
    case term::Glyph::LowerLeft:
        return ACS_LLCORNER;
    case term::Glyph::LowerRight:
        return ACS_LRCORNER;
    case term::Glyph::Horizontal:
        return ACS_HLINE;
    case term::Glyph::Vertical:
        return ACS_VLINE;
    case term::Glyph::LeftTee:
        return ACS_LTEE;
    case term::Glyph::RightTee:
        return ACS_RTEE;
    case term::Glyph::TopTee:
        return ACS_TTEE;
    case term::Glyph::BottomTee:
        return ACS_BTEE;
    case term::Glyph::Cross:
        return ACS_PLUS;
    case term::Glyph::None:
        break;
    }
    return '?';
}

// The code point to show for a cell in a UTF-8 locale: anything that is not a single
// printable column would shift the rest of the row, so it is shown as '?'.
wchar_t printableWide(char32_t ch) {
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return L' ';
    const auto wide = static_cast<wchar_t>(ch);
    if (ch < 0x7F) return wide;
    return wcwidth(wide) == 1 ? wide : L'?';
}

std::string sizeMessage(int columns, int rows) {
    return "Quillory needs a terminal of at least " + std::to_string(Screen::columns) + " x " +
           std::to_string(Screen::rows) + "; this one is " + std::to_string(columns) + " x " +
           std::to_string(rows) + ". Please enlarge it.";
}

}  // namespace

TerminalPlatform::TerminalPlatform() : TerminalPlatform(Options{}) {}

TerminalPlatform::TerminalPlatform(const Options& options) : options_(options) {
    if (terminalOwner) throw std::logic_error("the terminal is already in use");
    if (options_.setLocale) std::setlocale(LC_ALL, "");
    unicode_ = utf8Locale();
    if (!isatty(options_.inFd) || !isatty(options_.outFd))
        throw std::runtime_error("standard input and output must be a terminal");
    checkTerminalType(options_.termType, options_.outFd);
    openWakePipe();

    // Our handlers go in first: the library then leaves these signals alone.
    if (options_.handleSignals) installSignalHandlers();
    const int inFd = dup(options_.inFd);
    const int outFd = dup(options_.outFd);
    in_ = inFd >= 0 ? fdopen(inFd, "r") : nullptr;
    out_ = outFd >= 0 ? fdopen(outFd, "w") : nullptr;
    set_escdelay(25);
    const char* type = options_.termType.empty() ? nullptr : options_.termType.c_str();
    if (in_ && out_) term_ = newterm(type, out_, in_);
    if (!term_) {
        if (in_) std::fclose(in_);
        if (out_) std::fclose(out_);
        if (options_.handleSignals) restoreSignalHandlers();
        throw std::runtime_error("cannot use the terminal (" + termName(options_.termType) + ")");
    }
    // The library puts back a suspend handler of its own when an earlier screen of this
    // process installed one; the suspension must be ours.
    if (options_.handleSignals) takeSigtstp();
    canSuspend_ = options_.stop ? true : options_.handleSignals && !tstpIgnored;
    suspendPending = noSuspension;
    set_term(term_);
    active_ = true;
    terminalOwner = this;
    static bool exitHooksInstalled = false;
    if (!exitHooksInstalled) {
        exitHooksInstalled = true;
        std::atexit(restoreAtExit);
        previousTerminate = std::set_terminate(restoreOnTerminate);
    }

    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    // Every update is finished even while keys are waiting: a fixed pause must show
    // its screen whatever is typed.
    typeahead(-1);
    startColours();
    startMouse();
    blinkAttribute_ = hasCapability("blink");
    asciiOnly_ = !unicode_ && !hasCapability("acsc");
    curs_set(0);
    cursorState_ = 0;
    werase(stdscr);
    invalidate();
}

TerminalPlatform::~TerminalPlatform() { shutdown(); }

void TerminalPlatform::shutdown() {
    if (!active_) return;
    active_ = false;
    if (mouse_) mousemask(0, nullptr);
    curs_set(1);
    endwin();
    delscreen(term_);
    term_ = nullptr;
    std::fclose(in_);
    std::fclose(out_);
    in_ = out_ = nullptr;
    if (options_.handleSignals) restoreSignalHandlers();
    if (terminalOwner == this) terminalOwner = nullptr;
}

void TerminalPlatform::startColours() {
    colourMode_ = ColourMode::None;
    if (!has_colors() || start_color() != OK || COLORS < 8) return;
    if (COLORS >= 16 && COLOR_PAIRS >= term::colourPairsNeeded(ColourMode::Sixteen))
        colourMode_ = ColourMode::Sixteen;
    else if (COLOR_PAIRS >= term::colourPairsNeeded(ColourMode::Eight))
        colourMode_ = ColourMode::Eight;
    else
        return;
    const int textColours = colourMode_ == ColourMode::Sixteen ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < textColours; ++fg) {
            const int pair = term::colourPair(fg, bg, colourMode_);
            if (pair != 0)
                init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
        }
    }
}

void TerminalPlatform::startMouse() {
    // Presses and releases of every button are asked for, each reported as it happens:
    // an event left out of the mask makes the library wait for the next input when it
    // arrives on its own, as a release does after its press. No click events are asked
    // for, since the library would merge a press with its release into one. The game
    // keeps only the presses of the left button.
    constexpr mmask_t buttons =
        BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON2_PRESSED | BUTTON2_RELEASED | BUTTON3_PRESSED |
        BUTTON3_RELEASED | BUTTON4_PRESSED | BUTTON4_RELEASED | BUTTON5_PRESSED | BUTTON5_RELEASED;
    const mmask_t got = mousemask(buttons, nullptr);
    mouseinterval(0);
    mouse_ = (got & BUTTON1_PRESSED) != 0 && has_mouse();
    if (!mouse_ && got != 0) mousemask(0, nullptr);
}

int64_t TerminalPlatform::nowMs() { return monotonicMs() - stoppedMs_; }

uint64_t TerminalPlatform::clockSeed() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ULL + static_cast<uint64_t>(ts.tv_nsec);
}

void TerminalPlatform::toneOn(int) {
    checkEnd();
    ::beep();
}

bool TerminalPlatform::tooSmall() const {
    int rows = 0;
    int columns = 0;
    getmaxyx(stdscr, rows, columns);
    return zeroSize_ || rows < Screen::rows || columns < Screen::columns;
}

bool TerminalPlatform::blinkVisible() { return (nowMs() / blinkHalfPeriodMs) % 2 == 0; }

void TerminalPlatform::invalidate() {
    for (auto& row : drawn_)
        for (auto& d : row)
            d.valid = false;
    clearok(curscr, TRUE);
}

void TerminalPlatform::present(const Screen& screen) {
    checkEnd();
    shown_ = screen;
    hasBlinkingCells_ = false;
    for (int r = 1; r <= Screen::rows && !hasBlinkingCells_; ++r)
        for (int c = 1; c <= Screen::columns; ++c)
            if (screen.at(c, r).blink) {
                hasBlinkingCells_ = true;
                break;
            }
    afterResize();
    if (tooSmall()) pausedMs_ += waitUntilLargeEnough();
    draw();
}

void TerminalPlatform::draw() {
    if (showingSizeMessage_) {
        showingSizeMessage_ = false;
        werase(stdscr);
        invalidate();
    }
    blinkPhaseVisible_ = blinkVisible();
    for (int r = 1; r <= Screen::rows; ++r) {
        for (int c = 1; c <= Screen::columns; ++c) {
            const Cell& cell = shown_.at(c, r);
            const bool hidden = cell.blink && !blinkAttribute_ && !blinkPhaseVisible_;
            Drawn& d = drawn_[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)];
            if (d.valid && d.cell == cell && d.hidden == hidden) continue;
            drawCell(c, r, cell, hidden);
            d = Drawn{cell, hidden, true};
        }
    }
    const int wanted = shown_.cursorVisible() ? 1 : 0;
    if (wanted != cursorState_) {
        curs_set(wanted);
        cursorState_ = wanted;
    }
    if (wanted) {
        const int column = std::clamp(shown_.cursorColumn(), 1, Screen::columns);
        const int row = std::clamp(shown_.cursorRow(), 1, Screen::rows);
        wmove(stdscr, row - 1, column - 1);
    }
    wrefresh(stdscr);
}

void TerminalPlatform::drawCell(int column, int row, const Cell& cell, bool hidden) {
    const term::CellLook look = term::cellLook(cell, colourMode_, blinkAttribute_, !hidden);
    attr_t attrs = A_NORMAL;
    if (look.bold) attrs |= A_BOLD;
    if (look.reverse) attrs |= A_REVERSE;
    if (look.underline) attrs |= A_UNDERLINE;
    if (look.blink) attrs |= A_BLINK;
    const int pair =
        colourMode_ == ColourMode::None ? 0 : term::colourPair(look.fg, look.bg, colourMode_);
    const char32_t ch = look.hidden ? U' ' : cell.ch;
    if (unicode_) {
        const wchar_t text[2] = {printableWide(ch), L'\0'};
        cchar_t cc{};
        setcchar(&cc, text, attrs, static_cast<short>(pair), nullptr);
        mvwadd_wch(stdscr, row - 1, column - 1, &cc);
        return;
    }
    const term::Glyph glyph = term::glyphFor(ch);
    const chtype base = glyph != term::Glyph::None && !asciiOnly_
                            ? acsFor(glyph)
                            : static_cast<chtype>(static_cast<unsigned char>(term::asciiCell(ch)));
    mvwaddch(stdscr, row - 1, column - 1, base | attrs | static_cast<chtype>(COLOR_PAIR(pair)));
}

void TerminalPlatform::drawSizeMessage() {
    showingSizeMessage_ = true;
    int rows = 0;
    int columns = 0;
    getmaxyx(stdscr, rows, columns);
    werase(stdscr);
    if (cursorState_ != 0) {
        curs_set(0);
        cursorState_ = 0;
    }
    if (rows > 0 && columns > 0) {
        // Word-wrapped into the width there is; what does not fit is left out.
        const std::string text = sizeMessage(zeroSize_ ? 0 : columns, zeroSize_ ? 0 : rows);
        std::string line;
        int y = 0;
        size_t i = 0;
        while (i < text.size() && y < rows) {
            size_t end = text.find(' ', i);
            if (end == std::string::npos) end = text.size();
            std::string word = text.substr(i, end - i);
            i = end + 1;
            while (!word.empty()) {
                const size_t room = static_cast<size_t>(columns);
                const std::string joined = line.empty() ? word : line + " " + word;
                if (joined.size() <= room) {
                    line = joined;
                    word.clear();
                } else if (line.empty()) {
                    line = word.substr(0, room);
                    word.erase(0, room);
                } else {
                    if (y < rows) mvwaddnstr(stdscr, y, 0, line.c_str(), columns);
                    ++y;
                    line.clear();
                }
            }
        }
        if (!line.empty() && y < rows) mvwaddnstr(stdscr, y, 0, line.c_str(), columns);
    }
    wrefresh(stdscr);
}

int64_t TerminalPlatform::waitUntilLargeEnough() {
    const int64_t start = nowMs();
    // Input given while the game cannot be seen is blind: it is dropped.
    const size_t keysBefore = keys_.size();
    const std::optional<Click> clickBefore = click_;
    while (tooSmall()) {
        drawSizeMessage();
        pollOnce(-1);
        resizeNeedsRedraw_ = false;
    }
    keys_.resize(keysBefore);
    click_ = clickBefore;
    werase(stdscr);
    invalidate();
    return nowMs() - start;
}

void TerminalPlatform::afterResize() {
    if (!resizeNeedsRedraw_) return;
    resizeNeedsRedraw_ = false;
    werase(stdscr);
    invalidate();
    if (tooSmall()) pausedMs_ += waitUntilLargeEnough();
}

bool TerminalPlatform::waitFor(Until until, int64_t deadline) {
    pausedMs_ = 0;
    for (;;) {
        checkEnd();
        pump();
        checkEnd();
        if (resizeNeedsRedraw_) {
            afterResize();
            draw();
        }
        if (deadline >= 0) {
            deadline += pausedMs_;
            pausedMs_ = 0;
        }
        if (until == Until::Input && (!keys_.empty() || click_)) return true;
        if (until == Until::Key && !keys_.empty()) return true;
        int timeout = -1;
        const int64_t now = nowMs();
        if (deadline >= 0) {
            if (now >= deadline) return false;
            timeout = static_cast<int>(std::min<int64_t>(deadline - now, 1 << 30));
        }
        if (blinkEmulated()) {
            const int toPhase = static_cast<int>(blinkHalfPeriodMs - now % blinkHalfPeriodMs);
            timeout = timeout < 0 ? toPhase : std::min(timeout, toPhase);
        }
        pollOnce(timeout);
        if (blinkEmulated() && blinkVisible() != blinkPhaseVisible_) draw();
    }
}

void TerminalPlatform::pollOnce(int ms) {
    pollfd fds[2] = {{options_.inFd, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
    const int n = poll(fds, 2, ms);
    if (n < 0 && errno != EINTR && errno != EAGAIN)
        throw std::runtime_error(std::string("waiting for the terminal failed: ") +
                                 std::strerror(errno));
    if (n > 0 && fds[1].revents) drainWakePipe();
    checkEnd();
    if (n <= 0) return;
    const short in = fds[0].revents;
    if (in & (POLLERR | POLLNVAL)) hungUp_ = true;
    if (in & POLLIN) {
        if (pump() == 0) {
            // Readable but nothing to read: the end of the input (the terminal is gone),
            // unless the bytes were the start of a character still arriving.
            pollfd again{options_.inFd, POLLIN, 0};
            int waiting = 0;
            if (poll(&again, 1, 0) > 0 && (again.revents & (POLLIN | POLLHUP)) &&
                ioctl(options_.inFd, FIONREAD, &waiting) == 0 && waiting == 0)
                hungUp_ = true;
        }
    } else if (in & POLLHUP) {
        hungUp_ = true;
    }
    checkEnd();
}

int TerminalPlatform::pump() {
    int values = 0;
    for (;;) {
        wint_t value = 0;
        const int kind = wget_wch(stdscr, &value);
        if (kind == ERR) break;
        ++values;
        const bool isKeyCode = kind == KEY_CODE_YES;
        if (term::suspendKey(static_cast<int>(value), isKeyCode)) {
            // Carried out by the next checkEnd(), once this burst is in.
            if (canSuspend_) suspendPending = suspendByKey;
            continue;
        }
        if (isKeyCode && value == KEY_MOUSE) onMouse();
        if (isKeyCode && value == KEY_RESIZE) resizeNeedsRedraw_ = true;
        decoder_.feed(static_cast<int>(value), isKeyCode, keys_);
    }
    decoder_.endOfBurst(keys_);
    return values;
}

void TerminalPlatform::onMouse() {
    // One report may stand for several events (a press and its release in one burst).
    // The library hands them out newest first: the first press of the left button found
    // is the last one made, and it is the click.
    MEVENT event{};
    bool found = false;
    while (getmouse(&event) == OK) {
        if (found || (event.bstate & BUTTON1_PRESSED) == 0) continue;
        const int column = event.x + 1;
        const int row = event.y + 1;
        // Presses beside the game's 80 x 25 screen are on nothing.
        if (column < 1 || column > Screen::columns || row < 1 || row > Screen::rows) continue;
        click_ = Click{column, row};
        found = true;
    }
}

void TerminalPlatform::onResize() {
    winsize size{};
    if (ioctl(options_.inFd, TIOCGWINSZ, &size) != 0) return;
    zeroSize_ = size.ws_row == 0 || size.ws_col == 0;
    if (!zeroSize_) resizeterm(size.ws_row, size.ws_col);
    resizeNeedsRedraw_ = true;
}

void TerminalPlatform::checkEnd() {
    if (endSignal != 0) endProgram(128 + endSignal);
    if (suspendPending != noSuspension) {
        const bool typed = suspendPending == suspendByKey;
        suspendPending = noSuspension;
        suspend(typed);
    }
    if (resizePending) {
        resizePending = 0;
        onResize();
    }
    if (hungUp_) {
        if (!options_.handleSignals) {
            hungUp_ = false;
            throw std::runtime_error("the terminal hung up");
        }
        endProgram(128 + SIGHUP);
    }
}

void TerminalPlatform::suspend(bool typed) {
    // Everything from here to the repaint is left out of the game's clock; the stop is
    // counted at once, so that the repaint sees the blink phase the game will see.
    int64_t start = monotonicMs();
    def_prog_mode();
    endwin();
    stopProcess(typed);
    stoppedMs_ += monotonicMs() - start;
    start = monotonicMs();
    // Ended while stopped (a SIGTERM or SIGHUP waits for the program to go on).
    if (endSignal != 0) endProgram(128 + endSignal);
    // Settings the player made in the shell meanwhile are the ones to leave behind; but
    // only from the terminal the shell has handed back: a job sent on in the background
    // would take the settings of a shell reading its next command line.
    if (tcgetpgrp(options_.inFd) == getpgrp()) def_shell_mode();
    // A stopped job gets no SIGWINCH: the terminal may have another size by now.
    onResize();
    invalidate();
    if (tooSmall()) {
        // The next wait (or present) waits for a larger terminal, as after any resize.
        drawSizeMessage();
    } else {
        resizeNeedsRedraw_ = false;
        draw();  // also takes the terminal back into the game's mode
    }
    stoppedMs_ += monotonicMs() - start;
}

void TerminalPlatform::stopProcess(bool typed) {
    if (options_.stop) {
        options_.stop();
        return;
    }
    // Stopped as the terminal's own suspend character would stop it; the handler goes
    // back in once the program goes on.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &byDefault, &ours);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    // Typed, the whole job stops (a script that started the game included); a SIGTSTP
    // from outside was meant for this process alone.
    if (typed)
        kill(0, SIGTSTP);
    else
        raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
}

void TerminalPlatform::endProgram(int status) {
    shutdown();
    std::_Exit(status);
}

bool TerminalPlatform::waitForInput(const Screen& screen, int ms) {
    present(screen);
    return waitFor(Until::Input, ms < 0 ? -1 : nowMs() + ms);
}

void TerminalPlatform::delayMs(const Screen& screen, int ms) {
    present(screen);
    if (ms <= 0) return;
    waitFor(Until::Time, nowMs() + ms);
}

bool TerminalPlatform::keyWaiting() {
    checkEnd();
    pump();
    checkEnd();
    return !keys_.empty();
}

int TerminalPlatform::readKey(const Screen& screen) {
    if (!keyWaiting()) {
        present(screen);
        waitFor(Until::Key, -1);
    }
    const int key = keys_.front();
    keys_.pop_front();
    return key;
}

bool TerminalPlatform::clickWaiting() {
    checkEnd();
    pump();
    checkEnd();
    return click_.has_value();
}

std::optional<Click> TerminalPlatform::takeClick() {
    pump();
    checkEnd();
    std::optional<Click> click = click_;
    click_.reset();
    return click;
}

}  // namespace quillory

#include <ncursesw/term.h>

namespace quillory {
namespace {

void checkTerminalType(const std::string& type, int fd) {
    int found = 0;
    if (setupterm(type.empty() ? nullptr : type.c_str(), fd, &found) != OK || found != 1)
        throw std::runtime_error("cannot use the terminal (" + termName(type) + ")");
    std::string missing;
    if (!hasCapability("cup")) missing = "no cursor addressing (cup)";
    if (!hasCapability("clear"))
        missing +=
            std::string(missing.empty() ? "" : " and ") + "no clearing of the screen (clear)";
    del_curterm(cur_term);
    if (!missing.empty())
        throw std::runtime_error("cannot use the terminal (" + termName(type) + "): it has " +
                                 missing);
}

}  // namespace
}  // namespace quillory
