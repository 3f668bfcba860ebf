"""Terminal faults against the built program in a real terminal (tmux).

    python3 tests/e2e/faults_test.py build/quillory

- the terminal made smaller than 80 x 25 during the diagram, a prompt and the options box,
  then enlarged again: the program waits, then shows exactly the screen it showed before;
- SIGINT, SIGTERM and SIGHUP at a prompt and in the middle of a minute: exit status
  128 + the signal, the terminal settings (stty -a) as before, no temporary file left;
- a burst of 10,000 keys as fast as tmux sends them: no crash, no stall beyond the
  game's own pauses, and the memory of the process does not grow.
Exit status 0 when every check passes; otherwise 1, with what failed.
"""

import os
import re
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdriver  # noqa: E402

COMMAND_PROMPT = "Press space bar for movement"
SIZE_MESSAGE = r"needs a terminal of at\s+least\s+80\s+x\s+25"
OPTIONS_TITLE = "Simulation Options"


Failure = tmuxdriver.Failure
check = tmuxdriver.check


def to_diagram(s, timeout=30):
    """Answers the start-up (no saved game, no Dispatcher's List) until the diagram waits
    for a command."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        row = s.screen()[23]
        if row.startswith(COMMAND_PROMPT):
            return
        if "(Y/N)" in row:
            s.send_keys("n")
        elif "Press any key" in row:
            s.send_keys("Space")
        time.sleep(0.15)
    raise Failure("the start-up did not reach the diagram:\n" + "\n".join(s.screen()))


def type_literal(s, text):
    """Types text as it stands, even when it begins with "-"."""
    s._tmux("send-keys", "-t", "main", "-l", "--", text)


def slow_clock(s):
    """Makes a simulated minute last about a minute, so that the diagram holds still."""
    type_literal(s, "-" * 120)
    time.sleep(0.5)
    s.wait_for(COMMAND_PROMPT, row=24)


def terminal_restored(s):
    before, after = (re.sub(r"rows \d+; columns \d+;", "", t) for t in s.stty_before_and_after())
    check(before == after, "stty -a differs after the program:\nbefore:\n%s\nafter:\n%s"
          % (before, after))


def no_temporary_files(s):
    left = [n for n in os.listdir(s.cwd) if n.endswith(".tmp") or n.startswith(".")]
    check(not left, "files left behind: %r" % left)


def steady_screen(s, settle=0.4):
    """The screen with its colours once it has stopped changing."""
    last = None
    for _ in range(40):
        now = s.screen_with_colours()
        if now == last:
            return now
        last = now
        time.sleep(settle)
    return last


def quit_and_finish(s):
    """Q, no save, Q at the finish prompt: status 0, the terminal as it was."""
    s.send_keys("Q")
    s.wait_for(r"\(Y/N\)", row=24, timeout=20)
    s.send_keys("n")
    s.wait_for("Press Q to finish", row=24, timeout=30)
    s.send_keys("q")
    status = s.exit_status(timeout=20)
    check(status == 0, "finishing gave status %d" % status)
    terminal_restored(s)


# ---- Resizing below 80 x 25 ----

def shrink_and_restore(s, where, sizes=((79, 25), (80, 24), (40, 10))):
    before = steady_screen(s)
    for width, height in sizes:
        s.resize(width, height)
        s.wait_for(SIZE_MESSAGE, timeout=10)
        time.sleep(0.3)
        check(s.program_pid() is not None, "%s: the program ended at %d x %d"
              % (where, width, height))
        s.resize(80, 25)
        after = steady_screen(s)
        check(after == before, "%s: after %d x %d the screen is not as before:\n%s\n---\n%s"
              % (where, width, height, "\n".join(before), "\n".join(after)))


def test_resize(binary):
    with tmuxdriver.Session([binary, "--seed", "7"]) as s:
        to_diagram(s)
        slow_clock(s)
        shrink_and_restore(s, "the diagram")
        s.send_keys("Space")
        s.wait_for("Move from:", row=24)
        s.type_text("KJ")
        shrink_and_restore(s, "a prompt")
        s.send_keys("C-a", "Enter")
        s.wait_for(COMMAND_PROMPT, row=24)
        s.send_keys("Escape")
        s.wait_for(OPTIONS_TITLE)
        shrink_and_restore(s, "the options box")
        s.send_keys("x")
        s.wait_for(COMMAND_PROMPT, row=24)
        quit_and_finish(s)


# ---- Signals ----

def signal_ends_cleanly(binary, sig, where):
    with tmuxdriver.Session([binary, "--seed", "7"]) as s:
        to_diagram(s)
        if where == "a prompt":
            s.send_keys("Space")
            s.wait_for("Move from:", row=24)
            s.type_text("SU")
        else:  # the middle of a minute: the diagram waiting out the minute
            time.sleep(1.0)
        s.signal(sig)
        status = s.exit_status(timeout=10)
        check(status == 128 + sig, "%s at %s: status %d, not %d"
              % (signal.Signals(sig).name, where, status, 128 + sig))
        terminal_restored(s)
        no_temporary_files(s)


def test_signals(binary):
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        for where in ("a prompt", "the middle of a minute"):
            signal_ends_cleanly(binary, sig, where)


# ---- A burst of keys ----

# Pieces of input that each end where they began, at the command prompt, without a
# message that pauses: the other diagram, the clock speed, the options box (H twice keeps
# the sound as it was), moves given up at their prompts, "!" at a prompt (the options box
# opens when the line is ended), and typing edited away.
BURST_PIECES = [
    "D", "D", "+", "-", "\x1bH", "\x1bH", "\x1bx",
    " \r", " KJ1\x08\x08\x08\r", " 12345678901\r\r", " !\rx", " !\rH", " !\rH",
    " SU3\x01\r", "#", "%", "z",
]


def burst(n):
    """At least n keys, of whole pieces."""
    keys = []
    k = 0
    while len(keys) < n:
        keys.extend(BURST_PIECES[k % len(BURST_PIECES)])
        k += 1
    return "".join(keys)


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def settle(s, timeout):
    """Waits until the program has taken every key: the command prompt, and the screen
    still for a while. Returns the seconds it took."""
    start = time.monotonic()
    last = None
    still_since = None
    while time.monotonic() - start < timeout:
        rows = s.screen()
        if rows[23].startswith(COMMAND_PROMPT) and not any(OPTIONS_TITLE in r for r in rows):
            if rows == last:
                if still_since is None:
                    still_since = time.monotonic()
                elif time.monotonic() - still_since > 1.0:
                    return time.monotonic() - start
            else:
                still_since = None
        last = rows
        time.sleep(0.1)
    raise Failure("the program did not come back to the command prompt within %d s:\n%s"
                  % (timeout, "\n".join(s.screen())))


def send_burst(s, text, chunk=400):
    for i in range(0, len(text), chunk):
        type_literal(s, text[i:i + chunk])


def test_key_burst(binary):
    with tmuxdriver.Session([binary, "--seed", "7"]) as s:
        to_diagram(s)
        pid = s.program_pid()
        check(pid is not None, "the program is not running")
        keys = burst(10000)
        send_burst(s, keys)  # a first burst, so that every buffer has grown to its size
        settle(s, 120)
        first = rss_kib(pid)
        started = time.monotonic()
        send_burst(s, keys)
        sending = time.monotonic() - started
        took = settle(s, 120)
        second = rss_kib(pid)
        check(s.program_pid() == pid, "the program ended during the burst")
        # The burst holds no message pause; taking 10,000 keys is a matter of seconds.
        check(took < 30, "10,000 keys took %.1f s after they were sent" % took)
        check(second - first < 1024, "memory grew from %d KiB to %d KiB over 10,000 keys"
              % (first, second))
        print("   burst: 10,000 keys sent in %.1f s, taken %.1f s later; RSS %d KiB -> %d KiB"
              % (sending, took, first, second))
        quit_and_finish(s)



def main():
    tests = (test_resize, test_signals, test_key_burst)
    return tmuxdriver.run_tests("faults_test", tests, sys.argv)


if __name__ == "__main__":
    sys.exit(main())
