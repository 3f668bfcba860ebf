"""End-to-end tests of the record of a shift and its replay, in a real terminal (tmux).

    python3 tests/e2e/replay_test.py build/quillory [TEST-NAME ...]

- a continued shift with a refused move, a move, an option and a save leaves its record
  under shifts/, named in the summary; --replay FILE --check prints the same rating, score
  and points; --replay FILE in the terminal ends on the same screen and writes nothing;
- a new shift played without --seed is played again from the seed its summary prints;
  --no-record writes no record;
- a shift ended by a signal leaves its record up to that moment, which replays to its end;
- --record FILE replaces a regular file and refuses anything else before the game starts;
- the end of a replay waits for a key given after it is shown, and a text file is no record.
Exit status 0 when every test passes; otherwise 1, with what failed.
"""

import os
import re
import shutil
import signal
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
RECORD_ENDS = "The record ends here"


def to_diagram(s, continue_answer="n"):
    """The start-up by keyboard, answering the continue prompt as told and no Dispatcher's
    List, until the diagram waits for a command."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        row = s.screen()[23]
        if row.startswith(MOVEMENT):
            return
        if "continue a saved game" in row:
            s.send_keys(continue_answer)
        elif "(Y/N)" in row:
            s.send_keys("n")
        elif "Press any key" in row:
            s.send_keys("x")
        time.sleep(0.15)
    raise Failure("the start-up did not reach the diagram:\n" + "\n".join(s.screen()))


def summary(s):
    """The lines the program printed after it restored the terminal (wrapped rows joined)."""
    s.exit_status()
    out = s._tmux("capture-pane", "-p", "-J", "-t", "main")
    lines = [l.rstrip() for l in out.split("\n")]
    for k, line in enumerate(lines):
        if line.startswith("Shift "):
            return [l for l in lines[k:k + 4]]
    raise Failure("no summary on the screen:\n" + out)


def check_run(binary, cwd, *args):
    r = subprocess.run([binary] + list(args), cwd=cwd, capture_output=True, text=True,
                       timeout=60, stdin=subprocess.DEVNULL)
    return r.returncode, r.stdout.splitlines(), r.stderr


def listing(path):
    return sorted(os.path.relpath(os.path.join(d, f), path)
                  for d, _, files in os.walk(path) for f in files)


def read_lines(path):
    with open(path, newline="") as f:
        return f.read().split("\r\n")[:-1]


def write_lines(path, lines):
    with open(path, "w", newline="") as f:
        f.write("".join(l + "\r\n" for l in lines))


def quit_with(s, save):
    s.send_keys("q")
    s.wait_for(r"save your present position", row=24, timeout=20)
    s.send_keys(save)
    s.wait_for(FINISH, row=24, timeout=30)


def test_continued_shift_replayed(binary):
    workdir = tempfile.mkdtemp(prefix="quillory-e2e-replay-")
    try:
        # A first shift, not recorded, saved at once; its clock is then put at 0700 so that
        # the continued shift is rated when it is quit.
        with tmuxdriver.Session([binary, "--seed", "7", "--no-record"], cwd=workdir) as s:
            to_diagram(s)
            quit_with(s, "y")
            s.send_keys("q")
            check(s.exit_status() == 0, "the first shift ended with status %d" % s.exit_status())
            check(summary(s)[3] == "Record: none (--no-record)", "summary %r" % summary(s))
        check(not os.path.exists(os.path.join(workdir, "shifts")), "--no-record made shifts/")
        saved = read_lines(os.path.join(workdir, "QT41.SAV"))
        saved[1] = "%5d" % 420 + saved[1][5:]  # 0700
        write_lines(os.path.join(workdir, "QT41.SAV"), saved)

        with tmuxdriver.Session([binary, "--seed", "7"], cwd=workdir) as s:
            to_diagram(s, continue_answer="y")
            s.wait_for("Time now: 0700", row=1)
            s.send_keys("Space")
            s.wait_for("Move from:", row=24)
            s.type_text("WA1")
            s.send_keys("Enter")
            s.type_text("MC1")
            s.send_keys("Enter")
            s.wait_for("selecting a wrong route", row=24)
            s.wait_for(MOVEMENT, row=24, timeout=10)
            s.send_keys("Space")
            s.wait_for("Move from:", row=24)
            s.type_text("WA1")
            s.send_keys("Enter")
            s.type_text("RO1")
            s.send_keys("Enter")
            s.wait_for(MOVEMENT, row=24, timeout=10)
            s.send_keys("Escape")
            s.wait_for("Simulation Options", row=5)
            s.send_keys("h")
            s.wait_until_gone("Simulation Options")
            s.send_keys("+", "+", "+")
            s.wait_for("Time now: 0703", row=1, timeout=20)
            quit_with(s, "y")
            finish = s.screen()
            rating = finish[21].strip()
            check(rating.startswith("Your rating is "), "no rating on row 22:\n" + "\n".join(finish))
            s.send_keys("q")
            check(s.exit_status() == 0, "the continued shift ended with status %d"
                  % s.exit_status())
            lines = summary(s)
        # The shift's report stands beside its record.
        records = [f for f in listing(os.path.join(workdir, "shifts")) if f.endswith(".rec")]
        check(len(records) == 1 and re.fullmatch(r"\d{4}-\d\d-\d\d-\d{4}\.rec", records[0]),
              "shifts/ holds %r" % records)
        name = "shifts/" + records[0]
        check(lines[0].startswith("Shift 7, 0700 to 070") and
              lines[0].endswith(", continued from QT41.SAV"), "first line %r" % lines[0])
        check(lines[1] == rating, "the summary says %r, the game showed %r" % (lines[1], rating))
        points = re.sub(" +", " ", finish[2][60:].strip())
        check(lines[2] == points, "the summary says %r, the status line %r" % (lines[2], points))
        check(lines[3] == "Record: %s (replay: %s --replay %s)" % (name, binary, name),
              "record line %r" % lines[3])

        status, out, err = check_run(binary, workdir, "--replay", name, "--check")
        check(status == 0, "--check gave %d: %s" % (status, err))
        check(out[:3] == lines[:3], "--check printed %r, the game %r" % (out, lines))
        check(out[3] == "Record: %s (checked)" % name, "--check record line %r" % out[3])

        before = listing(workdir)
        with tmuxdriver.Session([binary, "--replay", name], cwd=workdir) as s:
            s.wait_for("Quillory - |Tehachapi", timeout=10)
            s.send_keys("+", "+")  # the watcher's keys: faster
            end = s.wait_for(RECORD_ENDS, row=24, timeout=60)
            for row in range(25):
                if row != 23:
                    check(end[row] == finish[row], "row %d of the replay differs:\n%s\n---\n%s"
                          % (row + 1, "\n".join(finish), "\n".join(end)))
            s.send_keys("x")
            check(s.exit_status() == 0, "the replay ended with status %d" % s.exit_status())
            check(summary(s)[:3] == lines[:3], "the replay's summary %r" % summary(s))
        check(listing(workdir) == before, "the replay wrote files: %r" % listing(workdir))
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def test_seed_printed_plays_the_same_shift(binary):
    workdir = tempfile.mkdtemp(prefix="quillory-e2e-replay-")
    try:
        with tmuxdriver.Session([binary], cwd=workdir) as s:
            to_diagram(s)
            first = s.screen()
            quit_with(s, "n")
            s.send_keys("q")
            lines = summary(s)
        m = re.fullmatch(r"Shift (\d+), 0000 to 0000", lines[0])
        check(m, "first line %r" % lines[0])
        check(lines[1] == "Not rated: quit at 0000", "second line %r" % lines[1])
        seed = m.group(1)
        with tmuxdriver.Session([binary, "--seed", seed, "--no-record"], cwd=workdir) as s:
            to_diagram(s)
            again = s.screen()
            quit_with(s, "n")
            s.send_keys("q")
            s.exit_status()
        check(again[3:23] == first[3:23], "--seed %s shows another line:\n%s\n---\n%s"
              % (seed, "\n".join(first), "\n".join(again)))
        check(len([f for f in listing(os.path.join(workdir, "shifts")) if f.endswith(".rec")])
              == 1, "records: %r"
              % listing(workdir))
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def test_killed_shift_keeps_its_record(binary):
    workdir = tempfile.mkdtemp(prefix="quillory-e2e-replay-")
    try:
        with tmuxdriver.Session([binary, "--seed", "7", "--record", "k.rec"], cwd=workdir) as s:
            to_diagram(s)
            s.send_keys("+", "+", "+", "+")
            s.wait_for("Time now: 0002", row=1, timeout=20)
            s.signal(signal.SIGTERM)
            check(s.exit_status() == 128 + signal.SIGTERM, "status %d" % s.exit_status())
        status, out, err = check_run(binary, workdir, "--replay", "k.rec", "--check")
        check(status == 0, "--check gave %d: %s" % (status, err))
        check(re.fullmatch(r"The record ends at 000[2-9]", out[1]), "second line %r" % out[1])
        check(not os.path.exists(os.path.join(workdir, "shifts")), "--record wrote shifts/")
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def test_record_file_refusals(binary):
    workdir = tempfile.mkdtemp(prefix="quillory-e2e-replay-")
    try:
        os.mkdir(os.path.join(workdir, "folder"))
        status, out, err = check_run(binary, workdir, "--record", "folder")
        check(status == 2 and "not a regular file" in err and not out,
              "--record folder: %d %r %r" % (status, out, err))
        status, out, err = check_run(binary, workdir, "--replay", "missing.rec", "--check")
        check(status == 1 and err == "quillory: missing.rec: cannot open the record "
              "(No such file or directory)\n",
              "--replay missing.rec: %d %r" % (status, err))
        with open(os.path.join(workdir, "old.rec"), "w") as f:
            f.write("an old record\n")
        with tmuxdriver.Session([binary, "--seed", "7", "--record", "old.rec"], cwd=workdir) as s:
            to_diagram(s)
            quit_with(s, "n")
            s.send_keys("q")
            check(summary(s)[3] == "Record: old.rec (replay: %s --replay old.rec)" % binary,
                  "record line %r" % summary(s)[3])
        with open(os.path.join(workdir, "old.rec")) as f:
            check(f.readline() == "quillory record 1\n", "old.rec was not replaced")
        check(sorted(os.listdir(workdir)) == ["QT41LOG.SAV", "folder", "old.html", "old.rec"] or
              sorted(os.listdir(workdir)) == ["folder", "old.html", "old.rec"],
              "files: %r" % sorted(os.listdir(workdir)))
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def test_replay_end_waits_for_a_new_key(binary):
    """Keys typed ahead (+ twelve times at the start) do not dismiss the end of a replay;
    a text file is told to be no record."""
    workdir = tempfile.mkdtemp(prefix="quillory-e2e-replay-")
    try:
        code, out, err = check_run(binary, workdir, "--autopilot", "--seed", "5", "--check",
                                   "--record", "a.rec")
        check(code == 0, "the autopilot's shift: %d %r" % (code, err))
        with tmuxdriver.Session([binary, "--replay", "a.rec"], cwd=workdir) as s:
            s.wait_for("Tehachapi", timeout=10)
            s.send_keys(*(["+"] * 12))
            s.wait_for(RECORD_ENDS, row=24, timeout=60)
            time.sleep(1.5)
            check(s.screen()[23].startswith(RECORD_ENDS),
                  "the end did not wait:\n" + "\n".join(s.screen()))
            s.send_keys("x")
            check(s.exit_status() == 0, "the replay ended with status %d" % s.exit_status())
            check(summary(s)[1] == out[1], "the replay's summary %r" % summary(s))
        with open(os.path.join(workdir, "README.md"), "w") as f:
            f.write("# Quillory\n\nA game \u2014 of trains.\n")
        code, out, err = check_run(binary, workdir, "--replay", "README.md", "--check")
        check(code == 1 and err == "quillory: README.md: line 1: this is not a quillory record\n",
              "--replay README.md: %d %r" % (code, err))
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def main():
    tests = (test_continued_shift_replayed, test_seed_printed_plays_the_same_shift,
             test_killed_shift_keeps_its_record, test_record_file_refusals,
             test_replay_end_waits_for_a_new_key)
    return tmuxdriver.run_tests("replay_test", tests, sys.argv)


if __name__ == "__main__":
    sys.exit(main())
