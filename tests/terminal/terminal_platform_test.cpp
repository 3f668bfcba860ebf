// Real-time tests of the terminal backend on a pseudo-terminal: the waits, the keys and
// the mouse as the game meets them. Tolerances are generous; nothing here depends on
// timing finer than a few tens of milliseconds.
#include "terminal/terminal_platform.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillory {
namespace {

using namespace std::chrono_literals;

// The monotonic clock is not moved when the time of day is set. The tests measure with it rather
// than with the platform's own clock, which leaves out stopped time.
int64_t monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Processor time of the whole process, so the limits in the tests also cover the reader and typist
// threads. Time spent asleep does not count.
int64_t cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// A pseudo-terminal of 80 x 25 with the platform on its slave side; the test types on
// the master side, and everything the platform writes is read off and kept.
class PtyTerminal {
  public:
    // The stop callback is called where the platform would suspend the process, so a test can play
    // the stopped time itself. ASSERT macros cannot be used in a constructor, hence the exception.
    explicit PtyTerminal(const char* termType = "xterm-256color", std::function<void()> stop = {}) {
        const int rows = 25;
        const int columns = 80;
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
            throw std::runtime_error("openpty");
        // Started before the platform, so that its first output is drained and cannot fill the
        // terminal's buffer and block it. The thread uses the lock, the flag and the output
        // buffer, which are all initialised by the time the constructor body runs.
        reader_ = std::thread([this] { readOutput(); });
        TerminalPlatform::Options options;
        options.inFd = slave_;
        options.outFd = slave_;
        options.termType = termType;
        options.setLocale = false;
        options.handleSignals = false;
        options.stop = std::move(stop);
        platform_ = std::make_unique<TerminalPlatform>(options);
    }

    ~PtyTerminal() {
        // The platform goes first, while its descriptor is still open and the reader still takes
        // what it writes on leaving. Only then is the reader stopped and the terminal closed.
        // After hangUp the reader is already joined and the master is -1, so both are skipped.
        platform_.reset();
        stop_ = true;
        if (reader_.joinable()) reader_.join();
        close(slave_);
        if (master_ >= 0) close(master_);
    }

    TerminalPlatform& platform() { return *platform_; }

    void type(std::string_view bytes) {
        // ASSERT_EQ needs a function returning void. A failure here leaves only this function; the
        // calling test runs on.
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Types the bytes from another thread after a pause; returns when they were sent.
    std::thread typeLater(std::string bytes, std::chrono::milliseconds after,
                          std::atomic<int64_t>* sentAt = nullptr) {
        // The text is copied into the thread, but the terminal and sentAt are held by address, so
        // the caller must join the thread before either goes out of scope.
        return std::thread([this, bytes, after, sentAt] {
            std::this_thread::sleep_for(after);
            // Stamped before the write: a stamp taken afterwards could be later than the moment
            // the platform reacted.
            if (sentAt) *sentAt = monotonicMs();
            const ssize_t n = write(master_, bytes.data(), bytes.size());
            (void)n;
        });
    }

    std::string takeOutput() {
        std::this_thread::sleep_for(50ms);  // let the reader catch up
        std::lock_guard lock(mutex_);
        std::string out;
        // The swap empties the store, so each call returns only what arrived since the one before.
        // Tests rely on this to tell a repaint from earlier output.
        out.swap(output_);
        return out;
    }

    void hangUp() {
        // The reader must have ended before the master is closed, or it could poll a descriptor
        // that is no longer its own. The -1 keeps the destructor from closing it again.
        stop_ = true;
        reader_.join();
        close(master_);
        master_ = -1;
    }

  private:
    void readOutput() {
        char buffer[4096];
        while (!stop_) {
            pollfd fd{master_, POLLIN, 0};
            // The short timeout lets the loop notice the stop flag within about 20 ms even when
            // nothing is written.
            if (poll(&fd, 1, 20) <= 0) continue;
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            // Taken only for the append, never while polling, so takeOutput does not wait for the
            // terminal.
            std::lock_guard lock(mutex_);
            output_.append(buffer, static_cast<size_t>(n));
        }
    }

    int master_ = -1;
    int slave_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string output_;
    std::unique_ptr<TerminalPlatform> platform_;
};

// The keys the platform delivers once the typed bytes have arrived.
std::vector<int> keysAfterTyping(PtyTerminal& pty, std::string_view bytes) {
    Screen screen;
    pty.type(bytes);
    std::vector<int> keys;
    // A lone Esc is held back for a moment in case a sequence follows; wait past that.
    while (pty.platform().waitForInput(screen, 300)) {
        // One wait may bring several keys, so all are read before waiting again. The loop ends
        // after 300 ms without input.
        while (pty.platform().keyWaiting())
            keys.push_back(pty.platform().readKey(screen));
        // A click counts as input too; it is dropped here so that it cannot keep the loop going.
        pty.platform().takeClick();
    }
    return keys;
}

TEST(TerminalPlatform, FixedPauseLastsWhateverIsTypedAndKeepsTheKeys) {
    PtyTerminal pty;
    Screen screen;
    std::thread typist = pty.typeLater("ab", 100ms);
    const int64_t start = monotonicMs();
    pty.platform().delayMs(screen, 600);
    const int64_t elapsed = monotonicMs() - start;
    typist.join();
    // The keys come at about 100 ms, so a pause they cut short would fall far below this. The 5 ms
    // allow for rounding, and the upper bound is wider because a busy machine may wake the thread
    // late.
    EXPECT_GE(elapsed, 595);
    EXPECT_LT(elapsed, 900);
    ASSERT_TRUE(pty.platform().keyWaiting());
    EXPECT_EQ(pty.platform().readKey(screen), 'a');
    EXPECT_EQ(pty.platform().readKey(screen), 'b');
    EXPECT_FALSE(pty.platform().keyWaiting());
}

TEST(TerminalPlatform, KeyEndsWaitForInputAtOnce) {
    PtyTerminal pty;
    Screen screen;
    std::atomic<int64_t> sentAt{0};
    std::thread typist = pty.typeLater("x", 200ms, &sentAt);
    // The limit is far beyond the 200 ms of the typist, so an early return can only come from the
    // key.
    const bool input = pty.platform().waitForInput(screen, 5000);
    // Read before the join, so that waiting for the typist thread is not counted.
    const int64_t returnedAt = monotonicMs();
    typist.join();
    EXPECT_TRUE(input);
    EXPECT_LT(returnedAt - sentAt, 50);
    EXPECT_EQ(pty.platform().readKey(screen), 'x');
}

TEST(TerminalPlatform, WaitWithoutInputLastsItsTimeAndUsesNoProcessor) {
    PtyTerminal pty;
    Screen screen;
    const int64_t start = monotonicMs();
    const int64_t cpuStart = cpuMs();
    EXPECT_FALSE(pty.platform().waitForInput(screen, 500));
    pty.platform().delayMs(screen, 300);
    const int64_t elapsed = monotonicMs() - start;
    // The two waits add up to 500 + 300 = 800 ms. A loop that polled without sleeping would use
    // processor time of the same order, against the 60 ms allowed below.
    EXPECT_GE(elapsed, 795);
    EXPECT_LT(elapsed, 1100);
    EXPECT_LT(cpuMs() - cpuStart, 60) << "waiting must not spin";
}

TEST(TerminalPlatform, ReadKeyBlocksUntilAKey) {
    PtyTerminal pty;
    Screen screen;
    std::thread typist = pty.typeLater("q", 300ms);
    const int64_t start = monotonicMs();
    const int64_t cpuStart = cpuMs();
    EXPECT_EQ(pty.platform().readKey(screen), 'q');
    // The typist's 300 ms start running slightly before the start time is read, hence 10 ms of
    // slack.
    EXPECT_GE(monotonicMs() - start, 290);
    EXPECT_LT(cpuMs() - cpuStart, 60);
    typist.join();
}

TEST(TerminalPlatform, KeysAsTheGameKnowsThem) {
    PtyTerminal pty;
    const int none = keys::NoCommand;
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<int> keys;
    };
    // All cases share one terminal, so a key left over from one would show up in the next. Ctrl-C
    // and Ctrl-S arrive as keys only if the terminal driver no longer takes them for interrupt and
    // flow control. A hex escape in a C++ string swallows every hex digit after it, so a letter
    // typed right after one must lie outside a to f.
    const std::vector<Case> cases = {
        {"letters and digits", "sN1 ", {'s', 'N', '1', ' '}},
        {"Esc", "\x1b", {keys::Esc}},
        {"Enter", "\r", {keys::Enter}},
        {"Backspace as DEL", "\x7f", {keys::Backspace}},
        {"Backspace as Ctrl-H", "\x08", {keys::Backspace}},
        {"Ctrl-A", "\x01", {keys::CtrlA}},
        {"Ctrl-S", "\x13", {keys::CtrlS}},
        {"Ctrl-C is a key", "\x03", {none}},
        {"Ctrl-Z is no key", "a\x1az", {'a', 'z'}},
        {"cursor up", "\x1bOA", {none}},
        {"cursor left, normal mode", "\x1b[D", {none}},
        {"F1", "\x1bOP", {none}},
        {"an unknown sequence, then a key", "\x1b[99;9~k", {none, 'k'}},
        {"Alt-x", "\x1bx", {none}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keysAfterTyping(pty, c.bytes), c.keys) << c.what;
}

TEST(TerminalPlatform, LeftPressIsAClickOtherMouseReportsAreNot) {
    PtyTerminal pty;
    TerminalPlatform& p = pty.platform();
    Screen screen;
    ASSERT_TRUE(p.hasMouse());
    // SGR mouse reports (1-based column;row): press, then release of the left button.
    pty.type("\x1b[<0;10;5M");
    ASSERT_TRUE(p.waitForInput(screen, 1000));
    EXPECT_FALSE(p.keyWaiting());
    ASSERT_TRUE(p.clickWaiting());
    // The report and the click both count from 1, so column 10 and row 5 come through unchanged.
    EXPECT_EQ(p.takeClick(), (Click{10, 5}));
    EXPECT_FALSE(p.clickWaiting());

    // A release, a right press, motion and the wheel neither end a wait nor shorten it.
    std::thread typist =
        pty.typeLater("\x1b[<0;10;5m\x1b[<2;3;4M\x1b[<35;7;7M\x1b[<64;8;8M", 100ms);
    const int64_t start = monotonicMs();
    // The four reports arrive 100 ms into the wait. If one counted as input the result would be
    // true, and if one merely ended the wait the time below would be too short.
    EXPECT_FALSE(p.waitForInput(screen, 400));
    EXPECT_GE(monotonicMs() - start, 395);
    typist.join();
    EXPECT_FALSE(p.clickWaiting());
    EXPECT_FALSE(p.keyWaiting());

    // Several presses before a take are one click, at the last press.
    pty.type("\x1b[<0;1;1M\x1b[<0;1;1m\x1b[<0;80;25M");
    // A fixed pause rather than waitForInput, which could return at the first press, before the
    // last one had arrived.
    p.delayMs(screen, 100);
    EXPECT_EQ(p.takeClick(), (Click{80, 25}));
    EXPECT_EQ(p.takeClick(), std::nullopt);
}

TEST(TerminalPlatform, AReleaseOnItsOwnNeverStallsInput) {
    PtyTerminal pty;
    TerminalPlatform& p = pty.platform();
    Screen screen;
    ASSERT_TRUE(p.hasMouse());
    // As a hand clicks: the press, and the release a moment later.
    pty.type("\x1b[<0;1;1M");
    ASSERT_TRUE(p.waitForInput(screen, 1000));
    EXPECT_EQ(p.takeClick(), (Click{1, 1}));
    pty.type("\x1b[<0;1;1m");
    // A key typed much later would end a stalled read; the wait must end on its own time.
    std::thread typist = pty.typeLater("x", 2000ms);
    const int64_t start = monotonicMs();
    EXPECT_FALSE(p.waitForInput(screen, 300));
    // The wait should take about 300 ms; a read stuck on the release would last until the x at
    // 2000 ms. The limit lies between the two.
    EXPECT_LT(monotonicMs() - start, 1500);
    typist.join();
}

TEST(TerminalPlatform, OnlyChangedCellsAreSent) {
    PtyTerminal pty;
    Screen screen;
    screen.gotoXY(1, 1);
    screen.setTextColour(15);
    screen.setBackground(1);
    screen.write("Quillory - Tehachapi route, California, 1965");
    pty.platform().present(screen);
    // Taking the output here also clears it, so the next search sees only what the second present
    // sends.
    const std::string first = pty.takeOutput();
    EXPECT_NE(first.find("Tehachapi"), std::string::npos);

    // Nothing has changed since the last present, so none of the heading may be sent again.
    pty.platform().present(screen);
    EXPECT_EQ(pty.takeOutput().find("Tehachapi"), std::string::npos);

    screen.gotoXY(40, 12);
    screen.write("Z");
    pty.platform().present(screen);
    const std::string change = pty.takeOutput();
    EXPECT_NE(change.find('Z'), std::string::npos);
    // Room for a cursor move, the attributes and one character, but far too little for the 2000
    // cells of a full screen.
    EXPECT_LT(change.size(), 60u) << "only the changed cell goes out: " << change;
}

TEST(TerminalPlatform, BlinkIsEmulatedWhereTheTerminalCannotBlink) {
    PtyTerminal pty("xterm-color");  // eight colours and no blink attribute
    Screen screen;
    // Bright red, with 128 added to ask for blinking.
    screen.setTextColour(12 + 128);
    screen.write("W");
    pty.platform().present(screen);
    // Drops the first paint, so that only the W's drawn by the blinking are counted.
    pty.takeOutput();
    const int64_t cpuStart = cpuMs();
    // The platform has to wake and redraw during this wait, yet that must not end it or be
    // reported as input.
    EXPECT_FALSE(pty.platform().waitForInput(screen, 1600));
    const std::string output = pty.takeOutput();
    // Off and on again at least once each, twice a second, with the processor idle.
    size_t shown = 0;
    // The dark half hides the character, so each W found is the cell being lit again. None would
    // mean it does not blink, and more than three that it is redrawn too often.
    for (char c : output)
        shown += c == 'W';
    EXPECT_GE(shown, 1u) << output;
    EXPECT_LE(shown, 3u) << output;
    EXPECT_LT(cpuMs() - cpuStart, 60);
    EXPECT_TRUE(pty.platform().hasColour());
}

// Ctrl-Z with a pause standing in for the stopped time: the game sees no key, no wait
// ended early, and a clock that stood still; the terminal was restored for the stop and
// repainted whole after it.
TEST(TerminalPlatform, CtrlZSuspendsInvisiblyToTheGame) {
    constexpr int stoppedMs = 700;
    std::vector<std::string> outputAtStop;
    // The callback needs the terminal whose constructor it is passed to, so it goes through a
    // pointer that is set right after construction and before anything is typed.
    PtyTerminal* terminal = nullptr;
    PtyTerminal pty("xterm-256color", [&] {
        outputAtStop.push_back(terminal->takeOutput());
        // takeOutput has already slept 50 ms, so the two together make up the 700 ms of stopped
        // time.
        std::this_thread::sleep_for(std::chrono::milliseconds(stoppedMs - 50));
    });
    terminal = &pty;
    TerminalPlatform& p = pty.platform();
    Screen screen;
    screen.write("the game");
    p.present(screen);
    pty.takeOutput();

    struct Case {
        const char* what;
        std::string typed;
        std::function<void()> wait;
        std::vector<int> keysAfter;
    };
    // The Ctrl-Z itself never reaches the game, while the x typed before it and the y typed after
    // it are both kept, in order.
    const std::vector<Case> cases = {
        {"a wait for input", "\x1a", [&] { EXPECT_FALSE(p.waitForInput(screen, 500)); }, {}},
        {"a fixed pause", "x\x1ay", [&] { p.delayMs(screen, 500); }, {'x', 'y'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t stopsBefore = outputAtStop.size();
        std::thread typist = pty.typeLater(c.typed, 100ms);
        const int64_t start = monotonicMs();
        const int64_t gameStart = p.nowMs();
        c.wait();
        const int64_t elapsed = monotonicMs() - start;
        const int64_t gameElapsed = p.nowMs() - gameStart;
        typist.join();
        // Fatal, because the next check reads the last element of this list.
        ASSERT_EQ(outputAtStop.size(), stopsBefore + 1);
        EXPECT_NE(outputAtStop.back().find("\x1b[?1049l"), std::string::npos)
            << "the terminal is restored before the stop";
        // Real time must cover the wait and the stop: 500 + 700 - 10 = 1190 ms. The game's clock,
        // checked next, may show only the 500 ms of the wait and some slack.
        EXPECT_GE(elapsed, 500 + stoppedMs - 10) << "the wait resumes with the time it had left";
        EXPECT_GE(gameElapsed, 495);
        EXPECT_LT(gameElapsed, 650) << "the stopped time is left out of the clock";
        // The callback took all output up to the stop and the screen has not changed since, so the
        // text can only come from a full repaint.
        EXPECT_NE(pty.takeOutput().find("the game"), std::string::npos) << "repainted whole";
        std::vector<int> keys;
        while (p.keyWaiting())
            keys.push_back(p.readKey(screen));
        EXPECT_EQ(keys, c.keysAfter);
    }

    // While a key is awaited: the key after the Ctrl-Z is the one read.
    std::thread typist = pty.typeLater("\x1ak", 100ms);
    EXPECT_EQ(p.readKey(screen), 'k');
    typist.join();
    // One stop for each of the two cases and one for the awaited key.
    EXPECT_EQ(outputAtStop.size(), 3u);
}

TEST(TerminalPlatform, HangUpEndsAWaitInsteadOfSpinning) {
    PtyTerminal pty;
    Screen screen;
    pty.hangUp();
    const int64_t start = monotonicMs();
    // A wait of -1 has no time limit, so only the hang-up can end it. This terminal is not the
    // controlling terminal of the test process, so the loss shows as an exception and not as a
    // SIGHUP.
    EXPECT_THROW(pty.platform().waitForInput(screen, -1), std::runtime_error);
    EXPECT_LT(monotonicMs() - start, 1000);
}

// Terminal descriptions that lack what the game needs, compiled into a directory of
// their own for the test.
class TerminfoFixture {
  public:
    TerminfoFixture() {
        // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
        char pattern[] = "/tmp/quillory-terminfo-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
        dir_ = pattern;
        const std::string source = dir_ + "/entries.src";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before tic reads it. The doubled backslashes leave single ones for tic to
        // interpret.
        std::ofstream(source) << "quillory-nocup|no cursor addressing,\n"
                                 "\tcols#80, lines#25, bel=^G, cr=\\r, cud1=\\n, ind=\\n,\n"
                                 "\tclear=\\E[H\\E[J,\n"
                                 "quillory-noclear|no clearing,\n"
                                 "\tcols#80, lines#25, bel=^G, cr=\\r, cud1=\\n, ind=\\n,\n"
                                 "\tcup=\\E[%i%p1%d;%p2%dH,\n";
        // Only recorded here; the test asserts on it, since a constructor cannot.
        compiled_ = std::system(("tic -o " + dir_ + " " + source + " 2>/dev/null").c_str()) == 0;
        const char* previous = std::getenv("TERMINFO");
        // Copied, because the setenv below may invalidate the pointer that getenv returned.
        if (previous) previous_ = previous;
        // Kept apart from the text so that a variable that was set but empty is restored as empty
        // and not removed.
        hadPrevious_ = previous != nullptr;
        setenv("TERMINFO", dir_.c_str(), 1);
    }
    ~TerminfoFixture() {
        if (hadPrevious_)
            setenv("TERMINFO", previous_.c_str(), 1);
        else
            unsetenv("TERMINFO");
        // The overload with an error code is used so that a failed removal does not throw from the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    bool compiled() const { return compiled_; }

  private:
    std::string dir_;
    std::string previous_;
    bool hadPrevious_ = false;
    bool compiled_ = false;
};

TEST(TerminalPlatform, TerminalsThatCannotShowTheGameAreRefusedUntouched) {
    {
        // Lives only in this inner block, so the environment is restored before the terminal at
        // the end of the test looks up its description.
        TerminfoFixture terminfo;
        ASSERT_TRUE(terminfo.compiled()) << "tic could not compile the test descriptions";
        struct Case {
            const char* type;
            const char* message;
        };
        // The message names each missing ability, and both for the dumb terminal. A type without a
        // description gets the bare sentence with no reason.
        const std::vector<Case> cases = {
            {"dumb",
             "cannot use the terminal (TERM=dumb): it has no cursor addressing (cup) and no "
             "clearing of the screen (clear)"},
            {"quillory-nocup", "cannot use the terminal (TERM=quillory-nocup): it has no cursor "
                               "addressing (cup)"},
            {"quillory-noclear", "cannot use the terminal (TERM=quillory-noclear): it has no "
                                 "clearing of the screen (clear)"},
            {"quillory-no-such-terminal",
             "cannot use the terminal (TERM=quillory-no-such-terminal)"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.type);
            int master = -1;
            int slave = -1;
            ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
            termios before{};
            tcgetattr(slave, &before);
            TerminalPlatform::Options options;
            options.inFd = slave;
            options.outFd = slave;
            options.termType = c.type;
            options.setLocale = false;
            options.handleSignals = false;
            // Stays empty if the constructor does not throw, and then the comparison with the
            // expected message fails.
            std::string message;
            try {
                TerminalPlatform platform(options);
            } catch (const std::runtime_error& e) {
                message = e.what();
            }
            EXPECT_EQ(message, c.message);
            termios after{};
            tcgetattr(slave, &after);
            // The settings read before and after must match byte for byte. Both structs start
            // zeroed, so fields that tcgetattr leaves alone compare equal.
            EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0)
                << "the terminal mode changed";
            pollfd fd{master, POLLIN, 0};
            // No reader thread drains this terminal, so any byte the constructor had sent would
            // still be here and make poll return 1.
            EXPECT_EQ(poll(&fd, 1, 100), 0) << "something was sent to the terminal";
            close(slave);
            close(master);
        }
    }
    // A refusal leaves nothing behind that stands in the way of a terminal that can.
    PtyTerminal pty;
    EXPECT_TRUE(pty.platform().hasColour());
}

// The program's own exits: the platform in a child that owns the pseudo-terminal.
struct ChildResult {
    // The child's exit code, or 1000 plus the signal number if a signal killed it.
    int status = -1;
    std::string output;
};

// Forks a child that builds the platform on a new pseudo-terminal and runs body on it, while the
// test process runs parent with the child's pid, the master side and a function that reads output.
// The parent callback or the body must bring the child to an end, because the wait for it has no
// time limit. Checks inside the child have to be reported through its exit code, since its test
// assertions would not reach this process.
template <typename Body, typename Parent>
ChildResult runInChild(Body body, Parent parent, std::function<void()> stop = {}) {
    int master = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    // forkpty makes the new terminal the child's controlling terminal, so a resize or a hang-up
    // reaches the child as a signal, which the terminals made with openpty above do not give.
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) throw std::runtime_error("forkpty");
    if (pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        try {
            TerminalPlatform::Options options;
            options.setLocale = false;
            options.stop = stop;
            TerminalPlatform platform(options);
            body(platform);
        } catch (...) {
            // _exit leaves at once, without the exit handlers and buffered output the child
            // inherited from the test program. The 99 tells an exception from a body that
            // returned, which gives 0.
            _exit(99);
        }
        _exit(0);
    }
    ChildResult result;
    // Reads what the child sends for ms; returns everything read so far.
    auto readFor = [&](int ms) -> const std::string& {
        // The end is fixed up front and poll gets only the time that remains, so steady output
        // cannot stretch the reading.
        const int64_t until = monotonicMs() + ms;
        char buffer[4096];
        for (int64_t now = monotonicMs(); now < until; now = monotonicMs()) {
            pollfd fd{master, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(until - now)) <= 0) continue;
            const ssize_t n = read(master, buffer, sizeof buffer);
            // Once the child has gone the read fails, and the loop ends before its time is up.
            if (n <= 0) break;
            result.output.append(buffer, static_cast<size_t>(n));
        }
        return result.output;
    };
    parent(pid, master, readFor);
    // Collects what the child writes while leaving, so that it cannot block on a full terminal and
    // the restoring sequences are in the result.
    readFor(300);
    int status = 0;
    waitpid(pid, &status, 0);
    // The offset keeps the two endings apart: a child that handles SIGTERM and exits gives 128 +
    // 15 = 143, and one killed by it gives 1015.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    close(master);
    return result;
}

TEST(TerminalPlatform, EndSignalsRestoreTheTerminalAndExitWith128PlusTheSignal) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        const ChildResult r = runInChild(
            [](TerminalPlatform& p) {
                Screen screen;
                screen.write("waiting");
                for (;;)
                    p.waitForInput(screen, -1);
            },
            [sig](pid_t pid, int, auto readFor) {
                // Gives the child time to start up and paint before the signal comes.
                readFor(300);
                kill(pid, sig);
            });
        EXPECT_EQ(r.status, 128 + sig) << "signal " << sig;
        EXPECT_NE(r.output.find("waiting"), std::string::npos);
        // Leaving the alternate screen is part of restoring the terminal.
        EXPECT_NE(r.output.find("\x1b[?1049l"), std::string::npos) << "signal " << sig;
    }
}

TEST(TerminalPlatform, ClosedTerminalEndsTheProgram) {
    const ChildResult r = runInChild(
        [](TerminalPlatform& p) {
            Screen screen;
            for (;;)
                p.waitForInput(screen, -1);
        },
        [](pid_t, int master, auto readFor) {
            readFor(300);
            close(master);
        });
    // Closing the master hangs up the child's controlling terminal, and the kernel sends it
    // SIGHUP.
    EXPECT_EQ(r.status, 128 + SIGHUP);
}

TEST(TerminalPlatform, SigtstpFromOutsideAndCtrlZTakeTheSamePath) {
    struct Case {
        const char* what;
        std::function<void(pid_t, int)> suspend;
    };
    const std::vector<Case> cases = {
        {"SIGTSTP", [](pid_t pid, int) { kill(pid, SIGTSTP); }},
        {"Ctrl-Z", [](pid_t, int master) { (void)!write(master, "\x1a", 1); }},
    };
    for (const Case& c : cases) {
        const ChildResult r = runInChild(
            [](TerminalPlatform& p) {
                Screen screen;
                screen.write("waiting");
                const int64_t start = monotonicMs();
                const int64_t gameStart = p.nowMs();
                const bool input = p.waitForInput(screen, 600);
                const int64_t elapsed = monotonicMs() - start;
                const int64_t gameElapsed = p.nowMs() - gameStart;
                // Each failed check has its own exit code, so the status in the parent's message
                // tells which one it was.
                if (input) _exit(97);
                // 600 ms of waiting and 700 ms of stop, less 10 ms of slack, make at least 1290
                // ms.
                if (elapsed < 600 + 700 - 10) _exit(96);                // cut short by the stop
                if (gameElapsed < 595 || gameElapsed > 800) _exit(95);  // counted the stop
                _exit(0);
            },
            [&](pid_t pid, int master, auto readFor) {
                // Waits up to about 5 seconds for the first paint, so that the suspension comes
                // after the child has started and not during its start-up.
                for (int tries = 0;
                     tries < 100 && readFor(50).find("waiting") == std::string::npos;)
                    ++tries;
                c.suspend(pid, master);
                // Longer than the 700 + 600 = 1300 ms that the child still needs at most.
                readFor(1500);  // the stop, and the rest of the wait
            },
            [] { std::this_thread::sleep_for(700ms); });
        EXPECT_EQ(r.status, 0) << c.what;
        // The terminal left for the stop, then taken back and repainted.
        const size_t left = r.output.find("\x1b[?1049l");
        ASSERT_NE(left, std::string::npos) << c.what;
        // The search starts where the screen was left, so the first paint cannot satisfy it.
        EXPECT_NE(r.output.find("waiting", left), std::string::npos) << c.what;
    }
}

TEST(TerminalPlatform, SmallTerminalShowsTheSizeNeededAndGoesOnWhenEnlarged) {
    const ChildResult r = runInChild(
        [](TerminalPlatform& p) {
            Screen screen;
            screen.write("the game");
            const int key = p.readKey(screen);
            // The first key the game receives must be the k; a j that slipped through from the
            // time the window was too small would give 98.
            _exit(key == 'k' ? 0 : 98);
        },
        [](pid_t, int master, auto readFor) {
            // One row short of the 25 that the game's screen takes.
            winsize small{};
            small.ws_row = 24;
            small.ws_col = 80;
            readFor(300);
            ioctl(master, TIOCSWINSZ, &small);  // the child gets SIGWINCH
            readFor(300);
            const ssize_t n = write(master, "j", 1);  // typed blind: dropped
            (void)n;
            readFor(200);
            // Larger than needed in both directions, so the game must also go on in a window that
            // is not exactly its size.
            winsize large{};
            large.ws_row = 30;
            large.ws_col = 100;
            ioctl(master, TIOCSWINSZ, &large);
            readFor(300);
            const ssize_t m = write(master, "k", 1);
            (void)m;
        });
    EXPECT_EQ(r.status, 0);
    const size_t message = r.output.find("this one is 80 x 24");
    ASSERT_NE(message, std::string::npos) << r.output;
    // Searched from the size message onwards, since the same text was already painted before the
    // window shrank.
    EXPECT_NE(r.output.find("the game", message), std::string::npos) << "redrawn when enlarged";
}

}  // namespace
}  // namespace quillory
