"""How the game behaves towards the terminal and the shell, in a real terminal (tmux).

    python3 tests/e2e/terminal_manners_test.py build/quillory [TEST-NAME ...]

- under an interactive shell with job control: Ctrl-Z, and SIGTSTP from outside, stop the
  game with the terminal given back to the shell (sane `stty -a`, normal screen, cursor shown,
  no mouse reports); `fg` repaints exactly the screen that was left, with the clock at the
  same minute although the stop lasted longer than a minute's wait, and the minute then
  runs out the time it had left; Ctrl-C is a key that throws nothing away;
- TERM=dumb: the game refuses the terminal with a message naming TERM and what is missing,
  status 1, and the terminal as it was.
Exit status 0 when every check passes; otherwise 1, with what failed.
"""

import os
import re
import shlex
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdriver  # noqa: E402

Failure = tmuxdriver.Failure
check = tmuxdriver.check

MOVEMENT = "Press space bar for movement"
FINISH = "Press Q to finish"
# With the clock slowed by twelve "-", a simulated minute lasts 8.3 s (81 waits of 100 ms
# and the 200 ms at its end).
SLOWER = 12
MINUTE_S = 8.3
STOPPED_S = MINUTE_S + 4


def without_size(stty):
    return re.sub(r"rows \d+; columns \d+;", "", stty)


def read(s, name):
    with open(os.path.join(s.cwd, name)) as f:
        return f.read()


def time_now(s):
    m = re.search(r"Time now: (\d{4})", s.screen()[0])
    check(m, "no clock on row 1: %r" % s.screen()[0])
    return m.group(1)


def next_minute(clock):
    minutes = int(clock[:2]) * 60 + int(clock[2:]) + 1
    return "%02d%02d" % (minutes // 60, minutes % 60)


def to_diagram(s, timeout=30):
    """Answers the start-up (no saved game, no Dispatcher's List) until the diagram waits
    for a command."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        row = s.screen()[23]
        if row.startswith(MOVEMENT):
            return
        if "(Y/N)" in row:
            s.send_keys("n")
        elif "Press any key" in row:
            s.send_keys("Space")
        time.sleep(0.15)
    raise Failure("the start-up did not reach the diagram:\n" + "\n".join(s.screen()))


def suspended_and_resumed(s, how, suspend):
    """Suspends the game just after a minute began, checks the shell's terminal, waits
    longer than a minute's wait, and brings the game back with fg."""
    clock = time_now(s)
    s.wait_for("Time now: %s" % next_minute(clock), row=1, timeout=2 * MINUTE_S)
    ticked = time.monotonic()
    left = s.expect_rows({24: MOVEMENT})
    clock = time_now(s)
    suspend()
    used = time.monotonic() - ticked  # of the minute, before the stop
    rows = s.wait_prompt()
    check(any("Stopped" in r for r in rows), "%s: the shell reports no stopped job:\n%s"
          % (how, "\n".join(rows)))
    modes = s.pane_modes()
    check(modes == {"alternate screen": False, "cursor shown": True, "mouse reports": False,
                    "keypad keys": False},
          "%s: the terminal is not given back to the shell: %r" % (how, modes))
    s.run("stty -a > stty.stopped")
    s.wait_prompt()
    before, stopped = without_size(read(s, "stty.before")), without_size(read(s, "stty.stopped"))
    check(before == stopped, "%s: stty -a while stopped differs from before the game:\n"
          "before:\n%s\nstopped:\n%s" % (how, before, stopped))

    time.sleep(max(0.0, ticked + STOPPED_S - time.monotonic()))
    s.run("fg")
    # Every row as it was left: the whole screen is repainted, the clock at the same minute.
    s.expect_rows({r: left[r - 1] for r in range(1, 26)})
    resumed = time.monotonic()
    check(time_now(s) == clock, "%s: the clock moved on while the game was stopped: %s, not %s"
          % (how, time_now(s), clock))
    check(s.pane_modes()["alternate screen"], "%s: the game is not back on its own screen" % how)
    # The minute goes on with the time it had left, not all of it nor none.
    s.wait_for("Time now: %s" % next_minute(clock), row=1, timeout=2 * MINUTE_S)
    rest = time.monotonic() - resumed
    check(abs(rest - (MINUTE_S - used)) < 1.5,
          "%s: the minute ended %.1f s after fg; it had %.1f s left"
          % (how, rest, MINUTE_S - used))


def test_suspend_and_resume(binary):
    with tmuxdriver.ShellSession() as s:
        s.run("stty -a > stty.before")
        s.wait_prompt()
        s.run("%s --seed 7" % shlex.quote(binary))
        to_diagram(s)
        s._tmux("send-keys", "-t", "main", "-l", "--", "-" * SLOWER)
        time.sleep(0.5)

        # Ctrl-C is a key without a command: the shift goes on.
        s.send_keys("C-c")
        time.sleep(0.3)
        check(s.program_pid() is not None, "Ctrl-C ended the game")
        s.expect_rows({24: MOVEMENT})

        suspended_and_resumed(s, "Ctrl-Z", lambda: s.send_keys("C-z"))
        suspended_and_resumed(s, "SIGTSTP", lambda: s.signal(signal.SIGTSTP))

        s.send_keys("q")
        s.wait_for(r"\(Y/N\)", row=24)
        s.send_keys("n")
        s.wait_for(FINISH, row=24, timeout=30)
        s.send_keys("q")
        s.wait_prompt()
        s.run("st=$?; stty -a > stty.after; echo $st > status")
        status = s.exit_status()
        check(status == 0, "Q at the finish prompt after fg: status %d, not 0" % status)
        before, after = (without_size(t) for t in s.stty_before_and_after())
        check(before == after, "stty -a differs after the game:\nbefore:\n%s\nafter:\n%s"
              % (before, after))


def test_dumb_terminal_is_refused(binary):
    with tmuxdriver.Session([binary, "--seed", "7"], env={"TERM": "dumb"}) as s:
        status = s.exit_status()
        text = " ".join(r.strip() for r in s.screen() if r.strip())
        check(status == 1, "TERM=dumb: status %d, not 1; the screen: %s" % (status, text))
        check(text == "quillory: cannot use the terminal (TERM=dumb): it has no cursor "
                      "addressing (cup) and no clearing of the screen (clear)",
              "TERM=dumb: the screen reads %r" % text)
        before, after = (without_size(t) for t in s.stty_before_and_after())
        check(before == after, "stty -a differs after the refusal:\nbefore:\n%s\nafter:\n%s"
              % (before, after))


def main():
    tests = (test_suspend_and_resume, test_dumb_terminal_is_refused)
    return tmuxdriver.run_tests("terminal_manners_test", tests, sys.argv, (OSError,))


if __name__ == "__main__":
    sys.exit(main())
