"""End-to-end test of the shift report, in a real terminal (tmux) and a real browser.

    python3 tests/e2e/report_test.py build/quillory [TEST-NAME ...]

- a saved game continued at 0555 (two of its trains carry symbols made of the characters
  HTML gives a meaning to), played with option W on so that every message waits for "+":
  a refused move that costs a point, a move, minutes passing, quit at 0602 or later. The
  report then stands beside the record and the summary names it; its data agrees with
  every message the terminal showed (the score changes, in order), with the trains drawn
  on both diagrams at the end (the runs still on the line or waiting to enter) and with
  the positions of the saved game; --report on the record prints the same page; nothing of
  the saved game reaches the page unescaped; Chromium draws it (report_browser.py);
- --report on a missing, a damaged and a hostile record is refused as --replay refuses it:
  the file and the line on standard error, exit status 1, nothing on standard output and
  no page written; so is -o naming the record itself, which stays as it was.
Exit status 0 when every test passes; otherwise 1, with what failed.
"""

import html.parser
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import report_browser  # noqa: E402
import tmuxdriver  # noqa: E402
from play_test import EAST_IDLE, WEST_IDLE, speed_bar_lit  # noqa: E402
from replay_test import check_run, listing, quit_with, read_lines, summary, to_diagram, \
    write_lines  # noqa: E402

Failure = tmuxdriver.Failure
check = tmuxdriver.check

MOVEMENT = "Press space bar for movement"
PLUS_NOTICE = " Press + key to continue"
FINISH = "Press Q to finish"
SAVE_OFFER = "save your present position"

# Symbols that would open or close elements, quote attributes and start character
# references if they reached the page as they are. The saved game of seed 7 at 0000 has
# X1241 on CA2 (west) and 2-807 on AN1 (east).
HOSTILE = {"X1241": "</x>&", "2-807": "\"'<y>"}


def shift_data(page):
    found = re.findall(r'<script type="application/json" id="shift-data">(.*?)</script>',
                       page, re.S)
    check(len(found) == 1, "the page carries its data %d times" % len(found))
    return json.loads(found[0])


class Page(html.parser.HTMLParser):
    """The names of the elements of a page, and its text and attribute values as a
    reader sees them (references resolved)."""

    def __init__(self, page):
        super().__init__(convert_charrefs=True)
        self.tags, self.texts = set(), []
        self.feed(page)
        self.close()

    def handle_starttag(self, tag, attrs):
        self.tags.add(tag)
        self.texts.extend(v for _, v in attrs if v)

    def handle_data(self, data):
        self.texts.append(data)


def diagram_trains(rows, idle):
    """The symbols drawn over a diagram: the text that differs from its idle picture, with
    the track it covers and the time, points and messages left out."""
    found = []
    for k in range(3, 22):  # rows 4 to 22: the line and its entry tracks
        line = rows[k].ljust(80)
        bare = (idle[k] if k < len(idle) else "").ljust(80)
        for m in re.finditer(r"[^ _]+(?: [^ _]+)*", line):
            start, end = m.span()
            if line[start:end] != bare[start:end]:
                found.append(m.group())
    return found


def message_waiting(rows):
    return rows[24].startswith(PLUS_NOTICE)


def take_message(s, rows, seen):
    """The message on row 24 is noted and "+" sent; returns once the notice has gone."""
    seen.append(rows[23].rstrip())
    s.send_keys("+")
    s.wait_until_gone(re.escape(PLUS_NOTICE), row=25, timeout=10)


def until(s, seen, done, timeout=60):
    """Takes every message as it comes until done(rows) holds between messages."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        rows = s.screen()
        if message_waiting(rows):
            take_message(s, rows, seen)
        elif done(rows):
            return rows
        else:
            time.sleep(0.05)
    raise Failure("timed out; the screen:\n" + "\n".join(s.screen()))


def clock_of(rows):
    m = re.search(r"Time now: (\d\d)(\d\d)", rows[0])
    check(m, "no clock on row 1: %r" % rows[0])
    return int(m.group(1)) * 60 + int(m.group(2))


def move(s, seen, start, end):
    """The move dialogue, taking any message that comes up before it opens."""
    for _ in range(20):
        until(s, seen, lambda r: r[23].startswith(MOVEMENT))
        s.send_keys("Space")
        rows = until(s, seen, lambda r: r[23].startswith("Move from:") or
                     r[23].startswith(MOVEMENT), timeout=10)
        if rows[23].startswith("Move from:"):
            break
    else:
        raise Failure("the move dialogue never opened")
    s.type_text(start)
    s.send_keys("Enter")
    s.wait_for("^Move to:", row=24)
    s.type_text(end)
    s.send_keys("Enter")


def slow_down(s, seen):
    """Slows the clock until no square of the speed bar is lit: a minute in 4.1 s or more.
    A "-" sent while a message waits would be lost: each is sent and seen to take."""
    for _ in range(40):
        until(s, seen, lambda r: r[23].startswith(MOVEMENT))
        if speed_bar_lit(s) == 0:
            s.send_keys("-", "-", "-", "-")  # slower still, for good measure
            return
        s.send_keys("-")
        time.sleep(0.1)
    raise Failure("the clock did not slow down")


def message_of(change):
    """The message line that shows a score change."""
    points, reason = change["points"], change["reason"]
    if reason == "route not clear":
        return "That route is not clear"
    s = "s" if abs(points) > 1 else ""
    if points < 0:
        return "You lose %d point%s for %s" % (-points, s, reason)
    return "You gain %d bonus point%s for %s" % (points, s, reason)


def craft_saved_game(binary, workdir):
    """A saved game of seed 7 at 0555 that runs a minute in 1.1 s, with HOSTILE symbols."""
    with tmuxdriver.Session([binary, "--seed", "7", "--no-record"], cwd=workdir) as s:
        to_diagram(s)
        quit_with(s, "y")
        s.send_keys("q")
        s.exit_status()
    path = os.path.join(workdir, "QT41.SAV")
    saved = read_lines(path)
    check(saved[1].startswith("    0    0  720"), "the clock line %r" % saved[1])
    saved[1] = "%5d%5d%5d%5d" % (355, 0, 720, 10) + saved[1][20:]
    for k, line in enumerate(saved):
        if line[-5:].strip() in HOSTILE:
            saved[k] = line[:-5] + HOSTILE[line[-5:].strip()]
    check(sum(line[-5:] in HOSTILE.values() for line in saved) == 2, "no trains to rename")
    write_lines(path, saved)
    return saved


def test_continued_shift_report(binary):
    workdir = tempfile.mkdtemp(prefix="quillory-e2e-report-")
    try:
        saved = craft_saved_game(binary, workdir)
        seen = []
        with tmuxdriver.Session([binary, "--seed", "7"], cwd=workdir) as s:
            to_diagram(s, continue_answer="y")
            s.wait_for("Time now: 0555", row=1)
            s.send_keys("Escape")
            s.wait_for("Simulation Options", row=5)
            s.send_keys("w")
            s.wait_until_gone("Simulation Options")
            s.send_keys("d")  # to the west diagram, where 1-807 waits on WA1
            until(s, seen, lambda r: "Bakersfield BSP" in r[3])
            move(s, seen, "WA1", "MC1")  # westbound 1-807 sent east: a point lost
            until(s, seen, lambda r: r[23].startswith(MOVEMENT))
            check(seen and seen[-1] == "You lose 1 point for selecting a wrong route",
                  "the wrong route showed %r" % seen)
            move(s, seen, "WA1", "RO1")
            until(s, seen, lambda r: clock_of(r) >= 6 * 60 + 1, timeout=120)
            # Slow the clock, then read both diagrams just after a minute has begun, so
            # that the game ends in the minute they show.
            slow_down(s, seen)
            clock = clock_of(until(s, seen, lambda r: True))
            rows = until(s, seen, lambda r: clock_of(r) > clock, timeout=30)
            west = rows
            s.send_keys("d")
            east = until(s, seen, lambda r: "Cable  CB" in r[3])
            s.send_keys("a")
            arrivals = until(s, seen, lambda r: r[23].startswith("Press any key"))
            s.send_keys("x")
            until(s, seen, lambda r: r[23].startswith(MOVEMENT))
            s.send_keys("q")
            until(s, seen, lambda r: SAVE_OFFER in r[23])
            s.send_keys("n")
            finish = until(s, seen, lambda r: r[23].startswith(FINISH))
            s.send_keys("q")
            check(s.exit_status() == 0, "the shift ended with status %d" % s.exit_status())
            lines = summary(s)
            out = s._tmux("capture-pane", "-p", "-J", "-t", "main")
        end = clock_of(finish)
        check(clock_of(west) == clock_of(east) == clock_of(arrivals) == end,
              "the diagrams show %s and %s, the game ended at %s"
              % (west[0][54:58], east[0][54:58], finish[0][54:58]))

        # The report beside the record, named in the summary.
        records = listing(os.path.join(workdir, "shifts"))
        check(len(records) == 2 and records[0].endswith(".html") and
              records[1] == records[0][:-5] + ".rec", "shifts/ holds %r" % records)
        record, report = "shifts/" + records[1], "shifts/" + records[0]
        after = out[out.index("Shift 7, "):].split("\n")
        check(after[4].rstrip() == "Report: " + report, "the summary ends %r" % after[3:6])
        with open(os.path.join(workdir, report), encoding="utf-8") as f:
            page = f.read()
        data = shift_data(page)

        # The heading agrees with the summary.
        sh, outcome = data["shift"], data["outcome"]
        check(sh["seed"] == "7" and sh["continuedFrom"] == "QT41.SAV" and
              sh["fromTime"] == "0555" and sh["to"] == end and outcome["ended"] == "quit",
              "the shift in the data: %r" % sh)
        check(lines[0] == "Shift 7, 0555 to %s, continued from QT41.SAV" % sh["toTime"],
              "the summary's first line %r" % lines[0])
        check(outcome["text"] == lines[1] == finish[21].strip() and
              outcome["points"] == lines[2], "the outcome %r, the summary %r" % (outcome, lines))

        # Every message shown is a score change, and every score change was shown.
        changes = data["scoreChanges"]
        check([message_of(c) for c in changes] == seen,
              "the score changes:\n%s\nthe messages seen:\n%s"
              % ("\n".join(message_of(c) for c in changes), "\n".join(seen)))
        check(outcome["scoreAtEnd"] == outcome["scoreAtStart"] + sum(c["points"] for c in changes)
              and outcome["scoreAtStart"] == int(saved[0][:5]), "the score: %r" % outcome)
        wrong = [c for c in changes if c["reason"] == "selecting a wrong route"]
        check(len(wrong) == 1 and wrong[0]["time"] in ("0555", "0556"),
              "the wrong route in the data: %r" % wrong)

        # The trains drawn on the diagrams at the end are the runs still on the line (the
        # hostile symbols among them as they were saved); the others wait outside.
        runs = data["runs"]
        drawn = sorted(diagram_trains(west, WEST_IDLE) + diagram_trains(east, EAST_IDLE))
        left_on = sorted(r["symbol"].strip() for r in runs if r["end"] == "on the line")
        check(drawn == left_on, "the diagrams show %r, the data %r\n%s\n%s"
              % (drawn, left_on, "\n".join(west), "\n".join(east)))
        # Those waiting on entry tracks that the arrivals screen lists are runs outside.
        listed = [row[50:55].strip() for row in arrivals if row.startswith("Next ")]
        outside = [r["symbol"].strip() for r in runs if r["end"] == "outside"]
        check(listed and set(listed) <= set(outside),
              "the arrivals screen lists %r, the data has outside %r" % (listed, outside))
        # 1-807, sent off WA1, runs; the wrong route was charged to it.
        mover = [r for r in runs if r["symbol"].strip() == "1-807"]
        check(len(mover) == 1 and data["places"][mover[0]["blocks"][0]] == "WA1" and
              mover[0]["states"][-1] == "R" and
              data["places"][mover[0]["blocks"][-1]] != "WA1" and
              changes[changes.index(wrong[0])]["run"] == runs.index(mover[0]) and
              mover[0]["pointsLost"] >= 1, "1-807 off WA1: %r" % mover)

        # Where the runs began agrees with the saved game's positions at 0555: every train
        # in a block of the saved game starts a run there (on the line or on its entry
        # track), and no other run starts then.
        trains = [l for l in saved if re.fullmatch(r"(?: *-?\d+){9} .{5}", l)]
        blocks = [l for l in saved if re.fullmatch(r" *\d+ +-?\d+ +\d+", l)]
        check(len(trains) >= 60 and len(blocks) >= 162, "the saved game's sections: %d trains, "
              "%d blocks" % (len(trains), len(blocks)))
        placed = {}
        for number, line in enumerate(blocks, 1):
            train, _, state = map(int, line.split())
            # Standing or passing on the line; an entry track (151 to 162) holds its train
            # as bound for it.
            if state in (3, 4) or (151 <= number <= 162 and train):
                placed.setdefault(train, []).append((number, state))
        begun = {r["train"]: r for r in runs if r["first"] == 355}
        check(sorted(begun) == sorted(placed), "runs from 0555 for trains %r, the saved game "
              "has trains %r in blocks" % (sorted(begun), sorted(placed)))
        for train, where in placed.items():
            r = begun[train]
            check(r["symbol"] == trains[train - 1][-5:].rstrip(), "train %d is %r, saved as %r"
                  % (train, r["symbol"], trains[train - 1][-5:]))
            entry = all(151 <= b <= 162 for b, _ in where)
            standing = [b for b, state in where if state == 3]
            check(r["states"][0] in ("EH" if entry else "RSW") and
                  bool(r.get("onLineAtStart")) != entry and
                  (not standing or r["blocks"][0] == standing[0]),
                  "%s in blocks %r of the saved game starts in %s (%s)"
                  % (r["symbol"], where, data["places"][r["blocks"][0]], r["states"][0]))

        # Nothing of the saved game reaches the page unescaped.
        for symbol in HOSTILE.values():
            check(symbol not in page, "%r stands in the page as it is" % symbol)
        reader = Page(page)
        check(not reader.tags & {"x", "y"}, "the symbols made elements: %r" % reader.tags)
        text = "".join(reader.texts)
        for symbol in HOSTILE.values():
            check(text.count(symbol) >= 2, "%r is not in the table and the graph" % symbol)

        # --report on the record: the same page, on standard output and beside the record.
        r = subprocess.run([binary, "--report", record, "-o", "-"], cwd=workdir,
                           capture_output=True, timeout=60, stdin=subprocess.DEVNULL)
        check(r.returncode == 0 and not r.stderr, "--report -o -: %d %r" % (r.returncode, r.stderr))
        again = r.stdout.decode("utf-8")
        check(shift_data(again) == data, "--report gives other data")
        check(again == page, "--report gives another page")
        os.remove(os.path.join(workdir, report))
        status, out, err = check_run(binary, workdir, "--report", record)
        check(status == 0 and out == ["Report: " + report] and not err,
              "--report: %d %r %r" % (status, out, err))
        with open(os.path.join(workdir, report), encoding="utf-8") as f:
            check(f.read() == page, "--report wrote another page beside the record")

        report_browser.check_report(os.path.join(workdir, report))
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def test_report_refusals(binary):
    workdir = tempfile.mkdtemp(prefix="quillory-e2e-report-")
    try:
        with tmuxdriver.Session([binary, "--seed", "7", "--record", "good.rec"],
                                cwd=workdir) as s:
            to_diagram(s, continue_answer="y")  # no saved game: the record reads none
            s.send_keys("+", "+", "+", "+")
            s.wait_for("Time now: 0002", row=1, timeout=20)
            quit_with(s, "n")
            s.send_keys("q")
            check(s.exit_status() == 0, "status %d" % s.exit_status())
        with open(os.path.join(workdir, "good.rec"), encoding="ascii") as f:
            good = f.read().split("\n")
        os.remove(os.path.join(workdir, "good.html"))
        minute = next(k for k, l in enumerate(good) if re.match(r"(\d+ )?m ", l))
        hash_line = re.sub(r" [0-9a-f]+$", " 12345678", good[minute])
        read_line = next(k for k, l in enumerate(good) if re.match(r'(\d+ )?r ', l))
        os.mkdir(os.path.join(workdir, "folder.rec"))
        cases = [
            ("missing.rec", None, "missing.rec: cannot open the record"),
            ("folder.rec", None, "folder.rec: "),
            ("damaged.rec", good[:3] + ["seed seven"] + good[4:],
             "damaged.rec: line 4: "),
            # Another railway at the end of a minute than the game's.
            ("hash.rec", good[:minute] + [hash_line] + good[minute + 1:], "hash.rec: line %d"
             % (minute + 1)),
            # A file read of another name, which would put markup into the page.
            ("named.rec", good[:read_line] + [re.sub(r'"[^"]*"', '"<script>x</script>"',
                                                     good[read_line], count=1)]
             + good[read_line + 1:], "named.rec: line %d" % (read_line + 1)),
        ]
        for name, lines, error in cases:
            if lines is not None:
                with open(os.path.join(workdir, name), "w", encoding="ascii") as f:
                    f.write("\n".join(lines))
            r = subprocess.run([binary, "--report", name, "-o", "-"], cwd=workdir,
                               capture_output=True, text=True, timeout=60,
                               stdin=subprocess.DEVNULL)
            check(r.returncode == 1 and r.stdout == "" and
                  r.stderr.startswith("quillory: " + error) and r.stderr.count("\n") == 1,
                  "--report %s -o -: %d %r %r" % (name, r.returncode, r.stdout[:200], r.stderr))
            replay = subprocess.run([binary, "--replay", name, "--check"], cwd=workdir,
                                    capture_output=True, text=True, timeout=60,
                                    stdin=subprocess.DEVNULL)
            check(replay.returncode == 1 and replay.stderr == r.stderr,
                  "--replay %s --check: %d %r" % (name, replay.returncode, replay.stderr))
            status, out, err = check_run(binary, workdir, "--report", name)
            check(status == 1 and not out and err == r.stderr, "--report %s: %d %r %r"
                  % (name, status, out, err))
        # -o naming the record itself would put the page in the record's place.
        for other in ("good.rec", "./good.rec"):
            status, out, err = check_run(binary, workdir, "--report", "good.rec", "-o", other)
            check(status == 1 and not out and
                  err == "quillory: Report: not written (cannot write %s: it is the record "
                  "itself)\n" % other, "--report good.rec -o %s: %d %r %r" % (other, status, out, err))
            with open(os.path.join(workdir, "good.rec"), encoding="ascii") as f:
                check(f.read().split("\n") == good, "-o %s replaced the record" % other)
        check(not [f for f in os.listdir(workdir) if f.endswith(".html")],
              "a refused record left a page: %r" % os.listdir(workdir))
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def main():
    tests = (test_continued_shift_report, test_report_refusals)
    return tmuxdriver.run_tests("report_test", tests, sys.argv, errors=(KeyError, ValueError, IndexError))


if __name__ == "__main__":
    sys.exit(main())
