"""End-to-end tests of quillory --learn, in a real terminal (tmux).

    python3 tests/e2e/learn_test.py build/quillory [TEST-NAME ...]

- A newcomer who only reads the screen gets through the whole guide: every step shows on
  the message line (and "Guide, step N of 12" under it), and each is ended by doing what
  its line says: the keys it names, the places it names, and where it says "?", the move
  the suggestion gives. The steps that explain hold the clock (all at 0000 on this shift);
  when the last is done the line is the game's own again. The shift's record replays with
  --replay --check to the same summary.
- Esc at the first step leaves the guide: the prompt is "Press space bar for movement",
  the notice line is blank, the minutes run as in any shift, and the next Esc opens the
  options menu as it always does.
Exit status 0 when every test passes; otherwise 1, with what failed.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdriver  # noqa: E402

Failure = tmuxdriver.Failure
check = tmuxdriver.check

MOVEMENT = "Press space bar for movement"
FINISH = "Press Q to finish"
NOTICE = re.compile(r"^Guide, step (\d+) of (\d+)\. Esc leaves the guide; the shift goes on\.")
SUGGESTION = re.compile(r"^Suggestion: (wait|move \S.{0,4}? from ([A-Z]{2}[0-9A-Z]) "
                        r"to ([A-Z]{2}[0-9A-Z]))")
CODE = r"([A-Z]{2}[0-9A-Z])"
MOVE = re.compile(r"space, " + CODE + r" Enter, " + CODE + r" Enter")
LOOK = re.compile(r"space, " + CODE + r", Enter")
FIRST = "This is the east half of the line"
STEPS = 12


def clock(rows):
    m = re.search(r"Time now: (\d\d)(\d\d)", rows[0])
    check(m, "no clock on row 1: %r" % rows[0])
    return int(m.group(1)) * 60 + int(m.group(2))


def start(s):
    """The start-up as a newcomer answers it, up to the guide's first line."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        rows = s.screen()
        if rows[23].startswith(FIRST):
            return rows
        if "continue a saved game" in rows[23] or "(Y/N)" in rows[23]:
            s.send_keys("n")
        elif "Press any key" in rows[23]:
            s.send_keys("x")
        time.sleep(0.05)
    raise Failure("the guide's first step did not come:\n" + "\n".join(s.screen()))


def type_move(s, start_code, end_code):
    s.send_keys("Space")
    s.wait_for("^Move from:", row=24, timeout=5)
    s.type_text(start_code.lower())
    s.send_keys("Enter")
    rows = s.wait_for("^Move to:|^Nothing to move|^No such place", row=24, timeout=5)
    if rows[23].startswith("Move to:"):
        s.type_text(end_code.lower())
        s.send_keys("Enter")
    s.wait_until_gone("^Move to:", row=24, timeout=5)


def look_at(s, code):
    """space, the place, Enter; at "Move to:" (the details shown) Enter alone leaves."""
    s.send_keys("Space")
    s.wait_for("^Move from:", row=24, timeout=5)
    s.type_text(code.lower())
    s.send_keys("Enter")
    rows = s.wait_for("^Move to:|^Nothing to move|^No such place", row=24, timeout=5)
    if rows[23].startswith("Move to:"):
        check(rows[21].strip() != "", "no details at Move to:\n" + "\n".join(rows))
        check(rows[24].startswith("Its details are above"),
              "the notice at Move to: reads %r" % rows[24])
        s.send_keys("Enter")
    else:
        check(rows[23].startswith("Nothing to move"), "looking at %s gave %r" % (code, rows[23]))
    s.wait_until_gone("^Move to:", row=24, timeout=5)


def ask_for_help(s):
    """? and the suggestion's move typed, as it says; whether it gave one."""
    s.send_keys("?")
    rows = s.wait_for("^Suggestion: ", row=24, timeout=5)
    m = SUGGESTION.match(rows[23])
    check(m, "the suggestion reads %r" % rows[23])
    if m.group(1) == "wait":
        return False
    type_move(s, m.group(2), m.group(3))  # the space ends the suggestion
    return True


def test_every_step_by_reading_the_screen(binary):
    workdir = tempfile.mkdtemp(prefix="quillory-e2e-learn-")
    try:
        with tmuxdriver.Session([binary, "--learn", "--record", "learn.rec"], cwd=workdir) as s:
            rows = start(s)
            seen = {}  # step number: (the clock, the line) when it first showed
            ask_at = 0  # the clock from which "?" is asked again
            deadline = time.monotonic() + 240
            while True:
                check(time.monotonic() < deadline, "the guide took too long; the steps seen: %r"
                      "\n%s" % (seen, "\n".join(rows)))
                rows = s.screen()
                line, notice = rows[23].rstrip(), rows[24].rstrip()
                n = NOTICE.match(notice)
                if not n:
                    # A message, a prompt, or the step being done; the line comes back.
                    if line.startswith(MOVEMENT) and STEPS in seen:
                        break
                    time.sleep(0.05)
                    continue
                check(int(n.group(2)) == STEPS, "the notice reads %r" % notice)
                step = int(n.group(1))
                if step not in seen:
                    check(step == len(seen) + 1, "step %d came after %r" % (step, sorted(seen)))
                    seen[step] = (clock(rows), line)
                move, look = MOVE.search(line), LOOK.search(line)
                if "D: the west" in line or "D again" in line:
                    s.send_keys("d")
                    s.wait_until_gone("^" + re.escape(line), row=24, timeout=5)
                elif move:
                    type_move(s, move.group(1), move.group(2))
                elif look:
                    look_at(s, look.group(1))
                elif line.startswith("A lists"):
                    s.send_keys("a")
                    s.wait_for("^Arrivals/departures expected", row=3, timeout=5)
                    s.wait_for("^Press any key", row=24, timeout=5)
                    s.send_keys("x")
                elif "+ or - changes the pace" in line:
                    s.send_keys("+")
                    s.wait_until_gone("^" + re.escape(line), row=24, timeout=5)
                    s.send_keys("+", "+")  # not asked for: a quicker wait for the rest
                elif line.startswith("That is the guide"):
                    s.send_keys("d")
                    s.wait_until_gone("^" + re.escape(line), row=24, timeout=5)
                elif "?" in line:
                    # After a "wait" a few minutes go by before the next question.
                    if clock(rows) >= ask_at:
                        ask_at = clock(rows) + (1 if ask_for_help(s) else 4)
                    else:
                        time.sleep(0.1)
                else:
                    time.sleep(0.1)  # it waits for the line: the minutes run
            check(sorted(seen) == list(range(1, STEPS + 1)), "the steps seen: %r" % sorted(seen))
            for k in range(1, 8):
                check(seen[k][0] == 0, "step %d (%r) came at %02d%02d: the clock ran"
                      % (k, seen[k][1], seen[k][0] // 60, seen[k][0] % 60))
            check(seen[STEPS][1].startswith("That is the guide"), "the last step: %r" % seen[STEPS][1])
            rows = s.wait_for("^" + MOVEMENT, row=24, timeout=10)
            check(rows[24].strip() == "", "the notice stays after the guide: %r" % rows[24])
            s.send_keys("q")
            s.wait_for("save your present position", row=24, timeout=20)
            s.send_keys("n")
            s.wait_for(FINISH, row=24, timeout=20)
            s.send_keys("q")
            check(s.exit_status() == 0, "the shift ended with %d" % s.exit_status())
            out = s._tmux("capture-pane", "-p", "-J", "-t", "main")
            lines = [l.rstrip() for l in out.split("\n")]
            first = next(k for k, l in enumerate(lines) if l.startswith("Shift "))
            played = [l for l in lines[first:] if l]
        r = subprocess.run([binary, "--replay", "learn.rec", "--check"], cwd=workdir,
                           capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL)
        check(r.returncode == 0, "--replay --check gave %d: %s" % (r.returncode, r.stderr))
        strip = lambda ls: [l for l in ls if not l.startswith(("Record: ", "Report: "))]
        check(strip(r.stdout.splitlines()) == strip(played),
              "the replay printed %r, the shift %r" % (r.stdout.splitlines(), played))
        check(played[0].startswith("Shift 6605, 0000 to "), "the summary begins %r" % played[0])
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def test_esc_leaves_the_guide(binary):
    workdir = tempfile.mkdtemp(prefix="quillory-e2e-learn-")
    try:
        with tmuxdriver.Session([binary, "--learn", "--no-record"], cwd=workdir) as s:
            rows = start(s)
            check(NOTICE.match(rows[24]), "the notice reads %r" % rows[24])
            time.sleep(3)  # more than a minute's wait: the step holds the clock
            rows = s.screen()
            check(clock(rows) == 0 and rows[23].startswith(FIRST),
                  "the first step let the clock run:\n" + "\n".join(rows))
            s.send_keys("Escape")
            rows = s.wait_for("^" + MOVEMENT, row=24, timeout=5)
            check(rows[24].strip() == "", "the notice stays after Esc: %r" % rows[24])
            check("Simulation Options" not in "\n".join(rows), "Esc opened the options menu")
            deadline = time.monotonic() + 15
            while clock(s.screen()) < 2:
                check(time.monotonic() < deadline, "the clock stands after Esc:\n"
                      + "\n".join(s.screen()))
                time.sleep(0.1)
            rows = s.screen()
            check(rows[23].startswith(MOVEMENT) or rows[23].strip() == "",
                  "the message line after Esc: %r" % rows[23])
            s.wait_for("^" + MOVEMENT, row=24, timeout=5)
            s.send_keys("Escape")
            s.wait_for("Simulation Options", timeout=5)
            s.send_keys("x")
            s.wait_for("^" + MOVEMENT, row=24, timeout=5)
            s.send_keys("q")
            s.wait_for("save your present position", row=24, timeout=20)
            s.send_keys("n")
            s.wait_for(FINISH, row=24, timeout=20)
            s.send_keys("q")
            check(s.exit_status() == 0, "the shift ended with %d" % s.exit_status())
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def main():
    tests = (test_every_step_by_reading_the_screen, test_esc_leaves_the_guide)
    return tmuxdriver.run_tests("learn_test", tests, sys.argv)


if __name__ == "__main__":
    sys.exit(main())
