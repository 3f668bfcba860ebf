"""End-to-end tests of the files a shift leaves, in a real terminal (tmux).

    python3 tests/e2e/files_test.py build/quillory [TEST-NAME ...]

- the report page at the end of a shift in the terminal is written only as a file of its
  own: a symbolic link to the record (or elsewhere) is refused with the reason, and the
  record stays a record; the summary names the saved game the game wrote;
- a start that is refused (TERM=dumb, an unknown terminal, standard output not a terminal)
  leaves an existing --record FILE as it was and no empty record in shifts/;
- with shifts/ write-protected the Report line names the page;
- a record or a file name in it is never written raw to standard error;
- a full disk: a record cut short says so with its last whole minute, to which it replays;
  one of which nothing could be written leaves the old FILE; a report on a standard output
  that takes nothing fails with a message.
Exit status 0 when every test passes; otherwise 1, with what failed.
"""

import os
import re
import shutil
import stat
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


def to_diagram(s):
    """The start-up by keyboard, a new shift and no Dispatcher's List, until the diagram
    waits for a command."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        row = s.screen()[23]
        if row.startswith(MOVEMENT):
            return
        if "(Y/N)" in row:
            s.send_keys("n")
        elif "Press any key" in row:
            s.send_keys("x")
        time.sleep(0.15)
    raise Failure("the start-up did not reach the diagram:\n" + "\n".join(s.screen()))


def quit_shift(s, save):
    """Q, the save offer answered, the finish; the summary's lines."""
    s.send_keys("q")
    s.wait_for(r"save your present position", row=24, timeout=20)
    s.send_keys(save)
    s.wait_for(FINISH, row=24, timeout=30)
    s.send_keys("q")
    s.exit_status()
    out = s._tmux("capture-pane", "-p", "-J", "-t", "main")
    lines = [l.rstrip() for l in out.split("\n")]
    for k, line in enumerate(lines):
        if line.startswith("Shift "):
            return [l for l in lines[k:] if l]
    raise Failure("no summary on the screen:\n" + out)


def is_record(path):
    with open(path, "rb") as f:
        return f.read(17) == b"quillory record 1"


def test_report_is_a_file_of_its_own(binary):
    workdir = tempfile.mkdtemp(prefix="quillory-files-")
    try:
        os.symlink("a.rec", os.path.join(workdir, "a.html"))
        with tmuxdriver.Session([binary, "--seed", "3", "--record", "a.rec"], cwd=workdir) as s:
            to_diagram(s)
            lines = quit_shift(s, "y")
        check("Report: not written (cannot write a.html: it is the record itself)" in lines,
              "the summary says %r" % lines)
        check("Saved: QT41.SAV" in lines, "no Saved line in %r" % lines)
        check(os.path.islink(os.path.join(workdir, "a.html")) and
              is_record(os.path.join(workdir, "a.rec")), "the record was replaced")
        check(os.path.isfile(os.path.join(workdir, "QT41.SAV")), "no saved game")
        # A link that leads out of the folder.
        with open(os.path.join(workdir, "victim.txt"), "w") as f:
            f.write("keep")
        os.mkdir(os.path.join(workdir, "shared"))
        os.symlink("../victim.txt", os.path.join(workdir, "shared", "b.html"))
        with tmuxdriver.Session([binary, "--seed", "3", "--record", "shared/b.rec"],
                                cwd=workdir) as s:
            to_diagram(s)
            lines = quit_shift(s, "n")
        check("Report: not written (cannot write shared/b.html: it is a symbolic link)" in lines,
              "the summary says %r" % lines)
        check(not [l for l in lines if l.startswith("Saved:")], "a Saved line in %r" % lines)
        with open(os.path.join(workdir, "victim.txt")) as f:
            check(f.read() == "keep", "the page went through the link")
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def test_refused_starts_leave_the_records(binary):
    workdir = tempfile.mkdtemp(prefix="quillory-files-")
    try:
        good = os.path.join(workdir, "good.rec")
        with open(good, "w") as f:
            f.write("an old record\n")
        for term in ("dumb", "no-such-terminal"):
            for args in (["--record", "good.rec"], []):
                command = "TERM=%s %s %s; echo status=$?" % (term, binary, " ".join(args))
                with tmuxdriver.Session(["sh", "-c", command + "; sleep 30"], cwd=workdir) as s:
                    s.wait_for("status=1", timeout=10)
        r = subprocess.run([binary, "--record", "good.rec"], cwd=workdir, capture_output=True,
                           stdin=subprocess.DEVNULL, timeout=10)
        check(r.returncode == 1, "a start without a terminal gave %d" % r.returncode)
        r = subprocess.run([binary], cwd=workdir, capture_output=True, stdin=subprocess.DEVNULL,
                           timeout=10)
        check(r.returncode == 1, "a start without a terminal gave %d" % r.returncode)
        with open(good) as f:
            check(f.read() == "an old record\n", "good.rec was changed")
        check(sorted(os.listdir(workdir)) == ["good.rec"],
              "the refused starts left %r" % sorted(os.listdir(workdir)))
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def test_write_protected_shifts(binary):
    workdir = tempfile.mkdtemp(prefix="quillory-files-")
    shifts = os.path.join(workdir, "shifts")
    try:
        os.mkdir(shifts)
        os.chmod(shifts, 0o555)
        with tmuxdriver.Session([binary, "--seed", "3"], cwd=workdir) as s:
            to_diagram(s)
            lines = quit_shift(s, "n")
        report = [l for l in lines if l.startswith("Report:")]
        check(len(report) == 1 and report[0].startswith("Report: not written (cannot write shifts/")
              and ".html: " in report[0], "the Report line says %r" % report)
    finally:
        os.chmod(shifts, stat.S_IRWXU)
        shutil.rmtree(workdir, ignore_errors=True)


def test_nothing_raw_on_standard_error(binary):
    workdir = tempfile.mkdtemp(prefix="quillory-files-")
    try:
        r = subprocess.run([binary, "--autopilot", "--check", "--seed", "2", "--record", "a.rec"],
                           cwd=workdir, capture_output=True, text=True, timeout=120,
                           stdin=subprocess.DEVNULL)
        check(r.returncode == 0 and "Report: a.html" in r.stdout.splitlines(),
              "--autopilot --check --record: %d %r" % (r.returncode, r.stdout))
        # A record of a continued shift whose saved game has a name that would retitle and
        # clear the terminal.
        corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fuzz",
                              "corpus", "record", "continued-shift.rec")
        with open(corpus, newline="") as f:
            text = f.read()
        check(' r ok "QT41.SAV" ' in text, "the corpus record reads no saved game")
        text = text.replace(' r ok "QT41.SAV" ', ' r ok "\\x1b]0;TITLE\\x07\\x1b[2J" ', 1)
        with open(os.path.join(workdir, "evil\x1b[2J.rec"), "w", newline="") as f:
            f.write(text)
        for args in (["--replay", "evil\x1b[2J.rec", "--check"], ["--report", "evil\x1b[2J.rec"]):
            r = subprocess.run([binary] + args, cwd=workdir, capture_output=True, timeout=60,
                               stdin=subprocess.DEVNULL)
            check(r.returncode == 1 and b"\x1b" not in r.stderr and b"\\x1b]0;TITLE" in r.stderr
                  and b"evil\\x1b[2J.rec" in r.stderr, "%s: %d %r" % (args, r.returncode, r.stderr))
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def test_full_disk(binary):
    workdir = tempfile.mkdtemp(prefix="quillory-files-")
    try:
        r = subprocess.run([binary, "--autopilot", "--check", "--seed", "2", "--record", "a.rec"],
                           cwd=workdir, capture_output=True, timeout=120, stdin=subprocess.DEVNULL)
        with open("/dev/full", "wb") as full:
            r = subprocess.run([binary, "--report", "a.rec", "-o", "-"], cwd=workdir,
                               stdout=full, stderr=subprocess.PIPE, text=True, timeout=120,
                               stdin=subprocess.DEVNULL)
        check(r.returncode == 1 and r.stderr == "quillory: the report could not be written to "
              "standard output (No space left on device)\n",
              "--report -o - >/dev/full: %d %r" % (r.returncode, r.stderr))
        # A small disk of its own, where root may mount one.
        disk = os.path.join(workdir, "disk")
        os.mkdir(disk)
        mount = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=40k", "tmpfs", disk],
                               capture_output=True, text=True)
        if mount.returncode != 0:
            print("   note: no tmpfs could be mounted (%s); the full disk is left to the unit "
                  "tests" % mount.stderr.strip())
            return
        try:
            run = lambda *args: subprocess.run(  # noqa: E731
                [binary] + list(args), cwd=disk, capture_output=True, text=True, timeout=120,
                stdin=subprocess.DEVNULL)
            r = run("--autopilot", "--check", "--seed", "3", "--record", "a.rec")
            record = [l for l in r.stdout.splitlines() if l.startswith("Record:")]
            m = re.fullmatch(r"Record: a\.rec, cut short at (\d{4}) \(No space left on device\)",
                             record[0] if record else "")
            check(r.returncode == 0 and m, "on a full disk: %r" % r.stdout)
            replay = run("--replay", "a.rec", "--check")
            check("The record ends at %s" % m.group(1) in replay.stdout.splitlines(),
                  "the record cut short replays as %r" % replay.stdout)
            os.unlink(os.path.join(disk, "a.rec"))
            with open(os.path.join(disk, "old.rec"), "w") as f:
                f.write("an old record\n")
            with open(os.path.join(disk, "fill"), "wb") as f:
                try:
                    f.write(b"x" * 64 * 1024)
                except OSError:
                    pass
            r = run("--autopilot", "--check", "--seed", "3", "--record", "old.rec")
            check("Record: not written (writing old.rec failed: No space left on device)"
                  in r.stdout.splitlines(), "nothing written: %r" % r.stdout)
            with open(os.path.join(disk, "old.rec")) as f:
                check(f.read() == "an old record\n", "old.rec was changed")
            check(sorted(os.listdir(disk)) == ["fill", "old.rec"],
                  "the full disk holds %r" % sorted(os.listdir(disk)))
        finally:
            subprocess.run(["umount", disk])
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def main():
    tests = (test_report_is_a_file_of_its_own, test_refused_starts_leave_the_records,
             test_write_protected_shifts, test_nothing_raw_on_standard_error, test_full_disk)
    return tmuxdriver.run_tests("files_test", tests, sys.argv)


if __name__ == "__main__":
    sys.exit(main())
