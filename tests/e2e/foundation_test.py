"""End-to-end checks of the program in a real terminal (tmux).

    python3 tests/e2e/foundation_test.py build/quillory

The command line, the start-up heading and its colours, the start-up prompts, quitting
early and the finish prompt, a terminal that is too small, and SIGTERM: each leaves the
terminal as it found it. Each session runs in a fresh temporary directory.
Exit status 0 when every check passes; otherwise 1, with what failed.
"""

import os
import re
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdriver  # noqa: E402

HEADING = "Quillory - Tehachapi route, California, 1965"
FINISH = "Press Q to finish"
MOUSE_NOTICE = "There appears to be a Microsoft-compatible"
CONTINUE = "Do you want to continue a saved game (Y/N) ?"
LIST_OFFER = "Do you want to create a Dispatcher's List file (Y/N) ?"
SAVE_OFFER = "Do you want to save your present position (Y/N) ?"
MOVEMENT = "Press space bar for movement"
SIZE_MESSAGE = "needs a terminal of at least 80 x 25"

BRIGHT_WHITE = 15
BLUE = 4  # ANSI blue: the PC palette's 1


check = tmuxdriver.check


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
    cmake = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "CMakeLists.txt")
    with open(cmake) as f:
        version = re.search(r"project\(quillory VERSION ([0-9.]+)", f.read()).group(1)
    check(r.stdout == "quillory %s\n" % version,
          "--version printed %r, not the project's version %s" % (r.stdout, version))

    for bad in (["--bogus"], ["--seed"], ["--seed", "-3"], ["--seed=x7"], ["extra"]):
        r = run(binary, *bad)
        check(r.returncode == 2, "%s: status %d, not 2" % (" ".join(bad), r.returncode))
        check("Usage" in r.stderr and r.stdout == "",
              "%s: the usage belongs on stderr: %r" % (" ".join(bad), r.stderr))


def test_install(binary):
    """`cmake --install` puts the program and its manual page (section 6) under a prefix;
    the page renders without warnings."""
    build = os.path.dirname(binary)
    if not os.path.exists(os.path.join(build, "cmake_install.cmake")):
        print("   note: %s is not a CMake build directory; install not checked" % build)
        return
    with tempfile.TemporaryDirectory(prefix="quillory-install-") as prefix:
        r = subprocess.run(["cmake", "--install", build, "--prefix", prefix],
                           capture_output=True, text=True, timeout=60)
        check(r.returncode == 0, "cmake --install failed: %s" % r.stderr)
        program = os.path.join(prefix, "bin", "quillory")
        page = os.path.join(prefix, "share", "man", "man6", "quillory.6")
        check(os.access(program, os.X_OK), "no bin/quillory under the prefix")
        check(os.path.isfile(page), "no share/man/man6/quillory.6 under the prefix")
        r = run(program, "--version")
        check(r.returncode == 0 and r.stdout == run(binary, "--version").stdout,
              "the installed program says %r" % r.stdout)
        r = subprocess.run(["man", "--warnings", "-l", page], capture_output=True, text=True,
                           timeout=30, env=dict(os.environ, MANWIDTH="80", MANPAGER="cat",
                                                PAGER="cat"))
        check(r.returncode == 0 and r.stderr == "", "man: %s" % r.stderr)
        for heading in ("NAME", "SYNOPSIS", "OPTIONS", "KEYS", "OPTIONS MENU", "FILES"):
            check(re.search("^%s$" % heading, r.stdout, re.M), "no %s in the page" % heading)
        for text in ("--seed N", "QT41.SAV", "QT41LOG.SAV", "QT41PRT.SAV"):
            check(text in r.stdout, "the page does not mention %s" % text)


def heading_colours_are_white_on_blue(session):
    cells = session.row_cells(1)
    text = "".join(c for c, _, _ in cells)
    start = text.find(HEADING)
    check(start >= 0, "heading not on row 1: %r" % text)
    for ch, fg, bg in cells[start:start + len(HEADING)]:
        check(fg == BRIGHT_WHITE and bg == BLUE,
              "heading %r in colour %s on %s, not white on blue" % (ch, fg, bg))


def through_start_up(session, check_heading=False):
    """Answers the start-up: the mouse notice (any key), the continue prompt (N), the traffic
    report (any key) and the Dispatcher's List offer (N); returns at the diagram."""
    session.wait_for(MOUSE_NOTICE, timeout=30)
    if check_heading:
        heading_colours_are_white_on_blue(session)
    session.send_keys("x")
    session.wait_for(re.escape(CONTINUE), row=24)
    session.send_keys("n")
    session.wait_for("Traffic report from previous shift")
    session.send_keys("x")
    session.wait_for(re.escape(LIST_OFFER), row=24)
    session.send_keys("n")
    session.wait_for(MOVEMENT, row=24)


def quit_shift(session):
    """Q at the diagram ends the shift early: the save offer (N), then the finish prompt."""
    session.send_keys("q")
    session.wait_for(re.escape(SAVE_OFFER), row=24)
    session.send_keys("n")
    finish(session)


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
        through_start_up(s, check_heading=True)
        quit_shift(s)


def test_small_terminal(binary):
    with tmuxdriver.Session([binary, "--seed", "7"], width=80, height=24) as s:
        rows = s.wait_for(SIZE_MESSAGE)
        check("this one is 80 x 24" in " ".join(r.strip() for r in rows),
              "the size message names the wrong size:\n%s" % "\n".join(rows))
        time.sleep(0.3)
        check(s.program_pid() is not None, "the program ended on a small terminal")
        s.resize(80, 25)
        rows = s.wait_for(MOUSE_NOTICE, timeout=30)
        check(not any(SIZE_MESSAGE in r for r in rows), "size message left on the screen")
        through_start_up(s)
        quit_shift(s)


def test_sigterm(binary):
    with tmuxdriver.Session([binary, "--seed", "7"]) as s:
        through_start_up(s)
        s.signal(signal.SIGTERM)
        status = s.exit_status()
        check(status == 128 + signal.SIGTERM, "SIGTERM: status %d, not 143" % status)
        terminal_restored(s)


def main():
    tests = (test_command_line, test_install, test_start_and_finish, test_small_terminal,
             test_sigterm)
    return tmuxdriver.run_tests("foundation_test", tests, sys.argv,
                                (subprocess.TimeoutExpired, OSError))


if __name__ == "__main__":
    sys.exit(main())
