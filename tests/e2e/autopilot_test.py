"""End-to-end tests of the autopilot and the hint, in a real terminal (tmux).

    python3 tests/e2e/autopilot_test.py build/quillory [TEST-NAME ...]

Every test continues a saved game that the game itself wrote at 0000 on seed 7, with its
clock put at 1150 and the clock at its fastest, so that trains are waiting at the edges and
the shift ends ten minutes later (a whole shift would take ten minutes of wall time):
- under --autopilot the autopilot moves trains, the shift ends on its own with a rating,
  the summary says "Dispatcher: autopilot", and the record replays (without the autopilot)
  to the same summary; while it dispatches, the message line shows its mode and keys in
  place of "Press space bar for movement", and the place codes it types appear at
  "Move from:" and "Move to:" a key at a time, as a person's would;
- while the autopilot dispatches, a space and a click on a place open no move dialogue (the
  clock runs on), D still switches the diagram, and T hands the shift over: "You have the
  shift", then a move the player types is carried out, and the summary says "Dispatcher:
  autopilot until HHMM, then you", the replay's too;
- in a normal game ? shows "Suggestion: ..." and costs nothing, and the suggested move,
  typed by the player, is carried out;
- ? again while the suggestion shows gives its reason on the message line (the train it is
  about on the row above), and the clock and the points stay as they were.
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
MODE = "Autopilot dispatching  T take over  D screen  A arrivals  -/+ speed  Q quit"
TYPING = re.compile(r"Move (from|to): ([A-Za-z0-9]{0,3})$")
FINISH = "Press Q to finish"
HANDED_OVER = "You have the shift"
SUGGESTION = re.compile(r"Suggestion: (wait|move (\S.{0,4}?) from ([A-Z]{2}\d) to ([A-Z]{2}\d))$")
WEST_ONLY = "Bakersfield BSP"  # a label that only the west diagram has
SHIFT_END = 720
FASTEST = 5

_saved = None  # the saved game at 0000, made once


def read_lines(path):
    with open(path, newline="") as f:
        return f.read().split("\r\n")[:-1]


def write_lines(path, lines):
    with open(path, "w", newline="") as f:
        f.write("".join(l + "\r\n" for l in lines))


def to_diagram(s, continue_answer="y"):
    """The start-up by keyboard, as the player answers it, until the command prompt."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        row = s.screen()[23]
        if row.startswith(MOVEMENT) or row.startswith(MODE):
            return
        if "continue a saved game" in row:
            s.send_keys(continue_answer)
        elif "(Y/N)" in row:
            s.send_keys("n")
        elif "Press any key" in row:
            s.send_keys("x")
        time.sleep(0.05)
    raise Failure("the start-up did not reach the diagram:\n" + "\n".join(s.screen()))


def near_the_end(binary, minutes_left=10):
    """A fresh directory holding QT41.SAV: seed 7's line at 0000, the clock that many
    minutes before the end of the shift (1150) and at the fastest pace."""
    global _saved
    if _saved is None:
        workdir = tempfile.mkdtemp(prefix="quillory-e2e-ap-")
        try:
            with tmuxdriver.Session([binary, "--seed", "7", "--no-record"], cwd=workdir) as s:
                to_diagram(s, "n")
                s.send_keys("q")
                s.wait_for("save your present position", row=24, timeout=20)
                s.send_keys("y")
                s.wait_for(FINISH, row=24, timeout=20)
                s.send_keys("q")
                check(s.exit_status() == 0, "the first shift ended with %d" % s.exit_status())
            _saved = read_lines(os.path.join(workdir, "QT41.SAV"))
        finally:
            shutil.rmtree(workdir, ignore_errors=True)
        fields = _saved[1].split()
        check(len(fields) == 6 and fields[0] == "0", "the clock line %r" % _saved[1])
    lines = list(_saved)
    rest = lines[1][5:].split()  # the clock line: the clock, ..., the pace (4th), ...
    lines[1] = "%5d%5s%5s%5s%5s%3s" % (SHIFT_END - minutes_left, rest[0], rest[1], FASTEST,
                                       rest[3], rest[4])
    workdir = tempfile.mkdtemp(prefix="quillory-e2e-ap-")
    write_lines(os.path.join(workdir, "QT41.SAV"), lines)
    return workdir


def clock(s, rows=None):
    m = re.search(r"Time now: (\d\d)(\d\d)", (rows or s.screen())[0])
    check(m, "no clock on row 1: %r" % (rows or s.screen())[0])
    return int(m.group(1)) * 60 + int(m.group(2))


def hhmm(minute):
    return "%02d%02d" % (minute // 60, minute % 60)


def wait_clock(s, minute, timeout=20):
    deadline = time.monotonic() + timeout
    while clock(s) < minute:
        check(time.monotonic() < deadline, "the clock stands at %s, short of %s:\n%s"
              % (hhmm(clock(s)), hhmm(minute), "\n".join(s.screen())))
        time.sleep(0.05)


def points(rows):
    return re.sub(" +", " ", rows[2][60:].strip())


def summary(s):
    """The lines the program printed after it restored the terminal (wrapped rows joined)."""
    s.exit_status(timeout=20)
    out = s._tmux("capture-pane", "-p", "-J", "-t", "main")
    lines = [l.rstrip() for l in out.split("\n")]
    for k, line in enumerate(lines):
        if line.startswith("Shift "):
            return [l for l in lines[k:] if l]
    raise Failure("no summary on the screen:\n" + out)


def to_the_finish(s):
    """Waits for the end of the shift, reads the rating, Q, and returns (rating, summary)."""
    rows = s.wait_for(FINISH, row=24, timeout=60)
    rating = re.match(r"Your rating is .*%", rows[21])
    check(rating, "no rating on row 22:\n" + "\n".join(rows))
    rating = rating.group(0)
    s.send_keys("q")
    check(s.exit_status() == 0, "the shift ended with status %d" % s.exit_status())
    return rating, summary(s)


def replayed(binary, workdir, record, lines):
    """--replay RECORD --check prints the game's summary (the record line aside)."""
    r = subprocess.run([binary, "--replay", record, "--check"], cwd=workdir,
                       capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL)
    check(r.returncode == 0, "--replay --check gave %d: %s" % (r.returncode, r.stderr))
    out = r.stdout.splitlines()
    want = [l for l in lines if not l.startswith(("Record: ", "Report: "))]
    got = [l for l in out if not l.startswith(("Record: ", "Report: "))]
    check(got == want, "--replay --check printed %r, the game %r" % (out, lines))


def suggestion(s):
    """? at the command prompt; returns the suggestion's match once it is shown."""
    s.wait_for(MOVEMENT, row=24)
    s.send_keys("?")
    rows = s.wait_for("^Suggestion: ", row=24, timeout=5)
    m = SUGGESTION.match(rows[23].rstrip())
    check(m, "the hint reads %r" % rows[23])
    return m


def find(rows, text):
    for r, row in enumerate(rows):
        c = row.find(text)
        if c >= 0:
            return r, c
    return None


def typed_move_works(s, symbol, start, end):
    """The player types the move START to END of train SYMBOL (on the diagram shown): no
    message answers it, and the train leaves its place."""
    s.wait_for(MOVEMENT, row=24)
    before = s.screen()
    at = find(before[3:21], symbol)
    if at is None:
        s.send_keys("D")
        before = s.wait_for(re.escape(symbol))
        at = find(before[3:21], symbol)
    check(at is not None, "%s is on neither diagram" % symbol)
    s.send_keys("Space")
    s.wait_for("^Move from:", row=24)
    s.type_text(start.lower())
    s.send_keys("Enter")
    rows = s.wait_for("^Move to:|^No such place|^Nothing to move", row=24)
    check(rows[23].startswith("Move to:"), "Move from: %s answered %r" % (start, rows[23]))
    s.type_text(end.lower())
    s.send_keys("Enter")
    deadline = time.monotonic() + 1.5
    while time.monotonic() < deadline:
        message = s.screen()[23].rstrip()
        check(message in ("", MOVEMENT) or message.startswith("Move to:"),
              "the move %s to %s was answered %r" % (start, end, message))
        time.sleep(0.05)
    deadline = time.monotonic() + 15
    while find(s.screen()[3:21], symbol) == at:
        check(time.monotonic() < deadline, "%s stays where it was after the move %s to %s:\n%s"
              % (symbol, start, end, "\n".join(s.screen())))
        time.sleep(0.1)


def test_autopilot_plays_to_the_end(binary):
    workdir = near_the_end(binary)
    try:
        argv = [binary, "--autopilot", "--seed", "7", "--record", "ap.rec"]
        with tmuxdriver.Session(argv, cwd=workdir) as s:
            to_diagram(s)
            start = clock(s)
            check(start == SHIFT_END - 10, "continued at %s" % hhmm(start))
            # The space bar and a click off the command labels are not the watcher's: had
            # either opened the move dialogue, it would wait for the player's place and the
            # clock would stand still.
            for act in (lambda: s.send_keys("Space"), lambda: s.click(40, 22)):
                act()
                wait_clock(s, clock(s) + 2)
                check(not s.screen()[23].startswith("Move from:"),
                      "a watcher's key opened the move dialogue:\n" + "\n".join(s.screen()))
            # D only looks: it is the watcher's, and switches the diagram.
            west = WEST_ONLY in "\n".join(s.screen())
            s.send_keys("D")
            if west:
                s.wait_until_gone(WEST_ONLY, timeout=5)
            else:
                s.wait_for(WEST_ONLY, timeout=5)
            rating, lines = to_the_finish(s)
        check(lines[0] == "Shift 7, 1150 to 1200, continued from QT41.SAV", "%r" % lines)
        check(lines[1] == rating, "the summary says %r, the game showed %r" % (lines[1], rating))
        check(lines[-1] == "Dispatcher: autopilot", "the summary ends %r" % lines[-1])
        with open(os.path.join(workdir, "ap.rec")) as f:
            record = f.read().splitlines()
        # The autopilot types its moves (a space, the place codes, Enter), and only its
        # keys reach the game.
        spaces = sum(1 for l in record if re.fullmatch(r"(\d+ )?k 32", l))
        check(spaces >= 2, "the autopilot started %d moves in ten minutes" % spaces)
        replayed(binary, workdir, "ap.rec", lines)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def test_the_watcher_sees_each_move_typed(binary):
    """The message line shows the mode, never the player's prompt, and the moves as they
    are typed: a place code with some of its letters at one of the prompts."""
    workdir = near_the_end(binary)
    try:
        with tmuxdriver.Session([binary, "--autopilot", "--seed", "7", "--no-record"],
                                cwd=workdir) as s:
            to_diagram(s)
            seen = set()
            deadline = time.monotonic() + 40
            while time.monotonic() < deadline:
                row = s.screen()[23].rstrip()
                if row.startswith(FINISH):
                    break
                check(not row.startswith(MOVEMENT), "the autopilot shows %r" % row)
                typing = TYPING.match(row)
                if row == MODE:
                    seen.add("mode")
                elif typing:
                    seen.add("typing")
                    if 0 < len(typing.group(2)) < 3:
                        seen.add("a code half typed")
                time.sleep(0.005)
            check(seen == {"mode", "typing", "a code half typed"},
                  "in the last ten minutes of the shift the watcher saw only %r" % sorted(seen))
            to_the_finish(s)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def test_hand_over(binary):
    workdir = near_the_end(binary, minutes_left=20)
    try:
        argv = [binary, "--autopilot", "--seed", "7", "--record", "ap.rec"]
        with tmuxdriver.Session(argv, cwd=workdir) as s:
            to_diagram(s)
            s.send_keys("T")
            rows = s.wait_for(HANDED_OVER, row=24, timeout=10)
            handed = clock(s, rows)
            s.wait_for(MOVEMENT, row=24, timeout=10)
            # The autopilot sent every train it could before it handed over: the player's
            # move is the first one the hint finds as the trains reach their places.
            while True:
                m = suggestion(s)
                if m.group(1) != "wait":
                    break
                check(clock(s) < SHIFT_END - 3, "the hint said wait from %s to %s"
                      % (hhmm(handed), hhmm(clock(s))))
                s.wait_for(MOVEMENT, row=24, timeout=10)
                wait_clock(s, clock(s) + 1)
            typed_move_works(s, m.group(2), m.group(3), m.group(4))
            rating, lines = to_the_finish(s)
        want = "Dispatcher: autopilot until %s, then you" % hhmm(handed)
        check(lines[-1] == want, "the summary ends %r, not %r" % (lines[-1], want))
        replayed(binary, workdir, "ap.rec", lines)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def test_hint_in_a_normal_game(binary):
    workdir = near_the_end(binary)
    try:
        with tmuxdriver.Session([binary, "--seed", "7", "--no-record"], cwd=workdir) as s:
            to_diagram(s)
            before = s.screen()
            m = suggestion(s)
            check(m.group(1) != "wait", "the hint says wait with trains waiting:\n"
                  + "\n".join(before))
            during = s.screen()
            check(points(during) == points(before) and clock(s, during) == clock(s, before),
                  "the hint changed the points or the clock:\n%s\n---\n%s"
                  % ("\n".join(before), "\n".join(during)))
            s.wait_for(MOVEMENT, row=24, timeout=10)
            typed_move_works(s, m.group(2), m.group(3), m.group(4))
            s.send_keys("q")
            s.wait_for("save your present position", row=24, timeout=20)
            s.send_keys("n")
            s.wait_for(FINISH, row=24, timeout=20)
            s.send_keys("q")
            check(s.exit_status() == 0, "status %d" % s.exit_status())
            check([l for l in summary(s) if l.startswith("Dispatcher:")] ==
                  ["Dispatcher: a person"],
                  "a normal game's summary names another dispatcher: %r" % summary(s))
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


# The first words of every reason the hint gives.
REASON = re.compile(r"(Waiting here costs |Moving |Its helpers come off |\S.{0,4}? needs orders at "
                    r"|\S.{0,4}? waits at |No train needs orders)")
TRAIN = re.compile(r"\S.{0,4}?, (passenger|priority|manifest|coal|work train|light helpers) for ")


def test_hint_twice_gives_the_reason(binary):
    workdir = near_the_end(binary)
    try:
        with tmuxdriver.Session([binary, "--seed", "7", "--no-record"], cwd=workdir) as s:
            to_diagram(s)
            before = s.screen()
            m = suggestion(s)
            s.send_keys("?")
            rows = s.wait_for("^" + REASON.pattern, row=24, timeout=5)
            reason = rows[23].rstrip()
            check(not reason.startswith("Suggestion: "), "the reason reads %r" % reason)
            if m.group(1) != "wait":
                check(TRAIN.match(rows[22]), "the train of the reason reads %r" % rows[22])
                check(rows[22].startswith(m.group(2) + ", "),
                      "the reason is about %r, the move about %s" % (rows[22], m.group(2)))
            check(points(rows) == points(before) and clock(s, rows) == clock(s, before),
                  "the reason changed the points or the clock:\n%s\n---\n%s"
                  % ("\n".join(before), "\n".join(rows)))
            rows = s.wait_for(MOVEMENT, row=24, timeout=10)
            check(rows[22].strip() == "", "the reason's train stays: %r" % rows[22])
            s.send_keys("q")
            s.wait_for("save your present position", row=24, timeout=20)
            s.send_keys("n")
            s.wait_for(FINISH, row=24, timeout=20)
            s.send_keys("q")
            check(s.exit_status() == 0, "status %d" % s.exit_status())
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def main():
    tests = (test_autopilot_plays_to_the_end, test_the_watcher_sees_each_move_typed, test_hand_over,
             test_hint_in_a_normal_game, test_hint_twice_gives_the_reason)
    return tmuxdriver.run_tests("autopilot_test", tests, sys.argv)


if __name__ == "__main__":
    sys.exit(main())
