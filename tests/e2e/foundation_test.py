"""End-to-end checks of the program in a real terminal (tmux).

    python3 tests/e2e/foundation_test.py build/quillory

The command line, the start-up heading and its colours, the finish prompt, a terminal
that is too small, and SIGTERM: each leaves the terminal as it found it.
Exit status 0 when every check passes; otherwise 1, with what failed.
"""

import os
import re
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdriver  # noqa: E402

HEADING = "Quillory - Tehachapi route, California, 1965"
FINISH = "Press Q to finish"
SIZE_MESSAGE = "needs a terminal of at least 80 x 25"

BRIGHT_WHITE = 15
BLUE = 4  # ANSI blue: the PC palette's 1


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(binary, *args):
    return subprocess.run([binary] + list(args), capture_output=True, text=True, timeout=10)


def test_command_line(binary):
    r = run(binary, "--help")
    check(r.returncode == 0, "--help: status %d" % r.returncode)
    check("--seed" in r.stdout and r.stderr == "", "--help: no usage on stdout: %r" % r.stdout)

    r = run(binary, "--version")
    check(r.returncode == 0, "--version: status %d" % r.returncode)
    check(r.stdout.startswith("quillory ") and len(r.stdout.split()) == 2,
          "--version printed %r" % r.stdout)

    for bad in (["--bogus"], ["--seed"], ["--seed", "-3"], ["--seed=x7"], ["extra"]):
        r = run(binary, *bad)
        check(r.returncode == 2, "%s: status %d, not 2" % (" ".join(bad), r.returncode))
        check("Usage" in r.stderr and r.stdout == "",
              "%s: the usage belongs on stderr: %r" % (" ".join(bad), r.stderr))


def heading_colours_are_white_on_blue(session):
    cells = session.row_cells(1)
    text = "".join(c for c, _, _ in cells)
    start = text.find(HEADING)
    check(start >= 0, "heading not on row 1: %r" % text)
    for ch, fg, bg in cells[start:start + len(HEADING)]:
        check(fg == BRIGHT_WHITE and bg == BLUE,
              "heading %r in colour %s on %s, not white on blue" % (ch, fg, bg))


def start_and_quit(session):
    """Goes through the start-up prompts to the diagram, quits the shift at once and
    declines to save, which leads to the finish prompt."""
    session.wait_for("Press any key or click the mouse to continue", timeout=20, row=24)
    session.send_keys("Space")
    session.wait_for("Do you want to continue a saved game", row=24)
    session.send_keys("n")
    session.wait_for("Traffic report from previous shift")
    session.send_keys("Space")
    session.wait_for("Do you want to create a Dispatcher's List file", row=24)
    session.send_keys("n")
    session.wait_for("Press space bar for movement", row=24)
    session.send_keys("q")
    session.wait_for("Do you want to save your present position", row=24)
    session.send_keys("n")


def finish(session):
    """Answers the finish prompt, and checks that Q ends the program with status 0 and
    the terminal as it was."""
    rows = session.wait_for(FINISH, timeout=60, row=24)
    check(rows[23].startswith(FINISH), "finish prompt not at column 1 of row 24: %r" % rows[23])
    # The hot letter Q is in the highlight colour (bright white) on black.
    q = session.row_cells(24)[6]
    check(q[0] == "Q" and q[1] == BRIGHT_WHITE, "the Q of the prompt is %r" % (q,))
    session.send_keys("x")  # not an answer: the prompt stays
    time.sleep(0.3)
    check(FINISH in session.screen()[23], "a key other than Q ended the finish prompt")
    session.send_keys("q")
    status = session.exit_status()
    check(status == 0, "Q at the finish prompt: status %d, not 0" % status)
    terminal_restored(session)


def terminal_restored(session):
    # The window size may have changed meanwhile; every setting must be as before.
    before, after = (re.sub(r"rows \d+; columns \d+;", "", t)
                     for t in session.stty_before_and_after())
    check(before == after, "stty -a differs after the program:\nbefore:\n%s\nafter:\n%s"
          % (before, after))


def test_start_and_finish(binary):
    with tmuxdriver.Session([binary, "--seed", "7"]) as s:
        # The start-up shows the heading; while the start-up has no prompt of its own the
        # heading may be gone before it can be seen, and then only the finish is checked.
        deadline = time.monotonic() + 30
        seen_heading = False
        while time.monotonic() < deadline:
            rows = s.screen()
            if HEADING in rows[0]:
                heading_colours_are_white_on_blue(s)
                seen_heading = True
                break
            if FINISH in rows[23]:
                break
            time.sleep(0.02)
        check(seen_heading, "the heading was not seen")
        start_and_quit(s)
        finish(s)


def test_small_terminal(binary):
    with tmuxdriver.Session([binary, "--seed", "7"], width=80, height=24) as s:
        rows = s.wait_for(SIZE_MESSAGE)
        check("this one is 80 x 24" in " ".join(r.strip() for r in rows),
              "the size message names the wrong size:\n%s" % "\n".join(rows))
        time.sleep(0.3)
        check(s.program_pid() is not None, "the program ended on a small terminal")
        s.resize(80, 25)
        rows = s.wait_for("Press any key or click the mouse to continue", timeout=20, row=24)
        check(not any(SIZE_MESSAGE in r for r in rows), "size message left on the screen")
        start_and_quit(s)
        finish(s)


def test_sigterm(binary):
    with tmuxdriver.Session([binary, "--seed", "7"]) as s:
        s.wait_for("Press any key or click the mouse to continue", timeout=20, row=24)
        s.signal(signal.SIGTERM)
        status = s.exit_status()
        check(status == 128 + signal.SIGTERM, "SIGTERM: status %d, not 143" % status)
        terminal_restored(s)


def main():
    if len(sys.argv) != 2:
        print("usage: foundation_test.py PATH-TO-QUILLORY", file=sys.stderr)
        return 2
    binary = os.path.abspath(sys.argv[1])
    if not os.access(binary, os.X_OK):
        print("foundation_test: %s is not an executable program" % binary, file=sys.stderr)
        return 1
    failures = 0
    for test in (test_command_line, test_start_and_finish, test_small_terminal, test_sigterm):
        try:
            test(binary)
            print("ok   %s" % test.__name__)
        except (Failure, tmuxdriver.TmuxError, subprocess.TimeoutExpired) as e:
            failures += 1
            print("FAIL %s: %s" % (test.__name__, e))
    if failures:
        print("foundation_test: %d of 4 checks failed" % failures)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
