"""A small driver for end-to-end tests: the game in a real terminal (tmux).

The program runs in a detached tmux session on a private server socket, at a chosen size,
with TERM=tmux-256color and LANG=C.UTF-8. Its pane runs a small shell script that records
`stty -a` before and after the program and the program's exit status, and then keeps the
pane open, so that a test can read the last screen and the status.

    with Session(["build/quillory", "--seed", "7"]) as s:
        s.wait_for("Press Q to finish", row=24)
        s.click(7, 24)          # or s.send_keys("q")
        assert s.exit_status() == 0

Standard library only. Importing it does nothing; running it directly does nothing.
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

_counter = 0


class TmuxError(AssertionError):
    pass


class Session:
    def __init__(self, argv, width=80, height=25, cwd=None, env=None):
        global _counter
        _counter += 1
        self.socket = "quillory-e2e-%d-%d" % (os.getpid(), _counter)
        self.dir = tempfile.mkdtemp(prefix="quillory-e2e-")
        self.cwd = cwd or self.dir
        self.width = width
        self.height = height
        self._started = False
        self._start(argv, env or {})

    # -- set-up and tear-down -------------------------------------------------------------

    def _start(self, argv, env):
        config = os.path.join(self.dir, "tmux.conf")
        with open(config, "w") as f:
            f.write("set -g status off\n")
            f.write("set -g default-terminal tmux-256color\n")
            f.write("set -g escape-time 0\n")
            f.write("set -g history-limit 0\n")
            # Every bell the program rings adds a line to the file "bells" (see bell_count).
            f.write("set -g monitor-bell on\n")
            f.write("set -g bell-action any\n")
            f.write("set-hook -g alert-bell 'run-shell \"echo >> %s/bells\"'\n"
                    % shlex.quote(self.dir))
        script = os.path.join(self.dir, "run.sh")
        exports = "".join("export %s=%s\n" % (k, shlex.quote(v)) for k, v in env.items())
        d = shlex.quote(self.dir)
        with open(script, "w") as f:
            f.write(
                "#!/bin/sh\n"
                "unset LC_ALL LC_CTYPE\n"
                "export LANG=C.UTF-8 TERM=tmux-256color\n"
                + exports
                + "cd %s || exit 1\n" % shlex.quote(self.cwd)
                + "stty -a > %s/stty.before\n" % d
                + " ".join(shlex.quote(a) for a in argv)
                + "\n"
                "echo $? > %s/status.tmp\n" % d
                + "stty -a > %s/stty.after\n" % d
                + "mv %s/status.tmp %s/status\n" % (d, d)
                + "exec sleep 100000\n"
            )
        os.chmod(script, 0o755)
        self._tmux(
            "-f", config, "new-session", "-d", "-s", "main",
            "-x", str(self.width), "-y", str(self.height), script,
        )
        self._started = True

    def close(self):
        if self._started:
            self._tmux("kill-server", check=False)
            self._started = False
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _tmux(self, *args, check=True):
        env = dict(os.environ, LANG="C.UTF-8")
        env.pop("LC_ALL", None)
        env.pop("TMUX", None)
        r = subprocess.run(
            ["tmux", "-u", "-L", self.socket] + list(args),
            capture_output=True, text=True, env=env,
        )
        if check and r.returncode != 0:
            raise TmuxError("tmux %s failed: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    # -- acting on the program ------------------------------------------------------------

    def send_keys(self, *keys):
        """tmux key names: "q", "Enter", "Escape", "Space", "C-a", "BSpace", "Up" ..."""
        self._tmux("send-keys", "-t", "main", *keys)

    def type_text(self, text):
        self._tmux("send-keys", "-t", "main", "-l", text)

    def click(self, column, row, button=0, release_after=None):
        """A press and a release of a mouse button (0 left, 2 right) at a cell, both from 1,
        as the terminal reports them (xterm's normal reports, which TERM=tmux-256color
        asks for). Both reports arrive together, as from a quick click; with
        `release_after` (seconds) the release follows that much later, as from a hand."""
        def report(code):
            return "\x1b[M" + chr(32 + code) + chr(32 + column) + chr(32 + row)
        if release_after is None:
            self.type_text(report(button) + report(3))
        else:
            self.type_text(report(button))
            time.sleep(release_after)
            self.type_text(report(3))  # the release

    def resize(self, width, height):
        self._tmux("resize-window", "-t", "main", "-x", str(width), "-y", str(height))
        self.width, self.height = width, height

    def program_pid(self):
        """The program's process (the child of the pane's shell), or None once it ended."""
        shell = int(self._tmux("display-message", "-p", "-t", "main", "#{pane_pid}").strip())
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % entry) as f:
                    stat = f.read()
            except OSError:
                continue
            fields = stat[stat.rindex(")") + 2:].split()
            if int(fields[1]) == shell and "sleep" not in stat[: stat.rindex(")")]:
                return int(entry)
        return None

    def signal(self, sig):
        pid = self.program_pid()
        if pid is None:
            raise TmuxError("the program is not running")
        os.kill(pid, sig)

    # -- reading the screen ---------------------------------------------------------------

    def screen(self):
        """The pane's rows as plain text (a list, row 1 first)."""
        out = self._tmux("capture-pane", "-p", "-t", "main")
        rows = out.split("\n")
        return (rows + [""] * self.height)[: self.height]

    def screen_with_colours(self):
        """The pane's rows with their escape sequences (capture-pane -e)."""
        out = self._tmux("capture-pane", "-p", "-e", "-t", "main")
        rows = out.split("\n")
        return (rows + [""] * self.height)[: self.height]

    def row_cells(self, row):
        """Row (from 1) as a list of (character, fg, bg); colours as numbers 0-255 or None
        for the terminal's default."""
        return parse_sgr_line(self.screen_with_colours()[row - 1])

    def wait_for(self, pattern, timeout=10.0, row=None):
        """Waits until the screen (or one row, from 1) matches the regular expression;
        returns the screen. Fails with the last screen shown."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        while True:
            rows = self.screen()
            text = rows[row - 1] if row else "\n".join(rows)
            if regex.search(text):
                return rows
            if time.monotonic() > deadline:
                raise TmuxError(
                    "timed out after %.0f s waiting for %r%s; the screen:\n%s"
                    % (timeout, pattern, " on row %d" % row if row else "", "\n".join(rows))
                )
            time.sleep(0.05)

    def exit_status(self, timeout=10.0):
        """The program's exit status, once it has ended."""
        path = os.path.join(self.dir, "status")
        deadline = time.monotonic() + timeout
        while not os.path.exists(path):
            if time.monotonic() > deadline:
                raise TmuxError(
                    "the program did not end within %.0f s; the screen:\n%s"
                    % (timeout, "\n".join(self.screen()))
                )
            time.sleep(0.05)
        with open(path) as f:
            return int(f.read().strip())

    def stty_before_and_after(self):
        with open(os.path.join(self.dir, "stty.before")) as f:
            before = f.read()
        with open(os.path.join(self.dir, "stty.after")) as f:
            after = f.read()
        return before, after

    # -- comparing screens ----------------------------------------------------------------

    def text_at(self, row, column, length, rows=None):
        """The text of `length` cells from (column, row), both from 1."""
        rows = rows or self.screen()
        return rows[row - 1].ljust(self.width)[column - 1:column - 1 + length]

    def expect_rows(self, expected, timeout=10.0):
        """Waits until each row named in `expected` ({row from 1: text}) reads exactly that
        text (trailing blanks do not count); returns the screen. Fails with every row that
        differs, expected above seen."""
        want = {r: t.rstrip() for r, t in expected.items()}
        deadline = time.monotonic() + timeout
        while True:
            rows = self.screen()
            wrong = [r for r in sorted(want) if rows[r - 1].rstrip() != want[r]]
            if not wrong:
                return rows
            if time.monotonic() > deadline:
                lines = []
                for r in wrong:
                    lines.append("row %2d expected |%s|" % (r, want[r]))
                    lines.append("       seen     |%s|" % rows[r - 1].rstrip())
                raise TmuxError("after %.0f s the screen differs:\n%s\nthe screen:\n%s"
                                % (timeout, "\n".join(lines), "\n".join(rows)))
            time.sleep(0.05)

    def wait_until_gone(self, pattern, timeout=10.0, row=None):
        """Waits until the screen (or one row) no longer matches the regular expression."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        while True:
            rows = self.screen()
            text = rows[row - 1] if row else "\n".join(rows)
            if not regex.search(text):
                return rows
            if time.monotonic() > deadline:
                raise TmuxError("after %.0f s %r is still on the screen:\n%s"
                                % (timeout, pattern, "\n".join(rows)))
            time.sleep(0.05)

    def cells(self, row, column, length):
        """(character, fg, bg, blink) of `length` cells from (column, row)."""
        return parse_sgr_cells(self.screen_with_colours()[row - 1])[column - 1:column - 1 + length]

    def bell_count(self):
        """How many bells the program has rung so far."""
        try:
            with open(os.path.join(self.dir, "bells")) as f:
                return len(f.read().splitlines())
        except OSError:
            return 0


def parse_sgr_line(line):
    """Splits a line of capture-pane -e output into (character, fg, bg) cells."""
    return [(c, fg, bg) for c, fg, bg, _ in parse_sgr_cells(line)]


def parse_sgr_cells(line):
    """Splits a line of capture-pane -e output into (character, fg, bg, blink) cells."""
    cells = []
    fg = bg = None
    blink = False
    i = 0
    while i < len(line):
        m = re.match(r"\x1b\[([0-9;:]*)m", line[i:])
        if m:
            codes = [int(c) if c else 0 for c in re.split("[;:]", m.group(1))] or [0]
            k = 0
            while k < len(codes):
                c = codes[k]
                if c == 0:
                    fg = bg = None
                    blink = False
                elif c == 5:
                    blink = True
                elif c == 25:
                    blink = False
                elif 30 <= c <= 37:
                    fg = c - 30
                elif 90 <= c <= 97:
                    fg = c - 90 + 8
                elif c == 39:
                    fg = None
                elif 40 <= c <= 47:
                    bg = c - 40
                elif 100 <= c <= 107:
                    bg = c - 100 + 8
                elif c == 49:
                    bg = None
                elif c in (38, 48) and k + 2 < len(codes) and codes[k + 1] == 5:
                    if c == 38:
                        fg = codes[k + 2]
                    else:
                        bg = codes[k + 2]
                    k += 2
                elif c in (38, 48) and k + 4 < len(codes) and codes[k + 1] == 2:
                    k += 4
                k += 1
            i += m.end()
            continue
        m = re.match(r"\x1b[^a-zA-Z]*[a-zA-Z]", line[i:])
        if m:  # any other sequence
            i += m.end()
            continue
        cells.append((line[i], fg, bg, blink))
        i += 1
    return cells


class Failure(Exception):
    """A check of an end-to-end test that did not hold."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def run_tests(script, tests, argv, errors=()):
    """The main program of a test script: `script BINARY [TEST-NAME ...]` runs the tests
    (all, or those named) against the binary and prints a line for each; the exit status
    is 0 when all passed."""
    if len(argv) < 2:
        print("usage: %s PATH-TO-QUILLORY [TEST-NAME ...]" % script, file=sys.stderr)
        return 2
    binary = os.path.abspath(argv[1])
    if not os.access(binary, os.X_OK):
        print("%s: %s is not an executable program" % (script, binary), file=sys.stderr)
        return 1
    chosen = [t for t in tests if len(argv) == 2 or t.__name__ in argv[2:]]
    failures = 0
    for test in chosen:
        started = time.monotonic()
        try:
            test(binary)
            print("ok   %s (%.0f s)" % (test.__name__, time.monotonic() - started))
        except (Failure, TmuxError) + tuple(errors) as e:
            failures += 1
            print("FAIL %s: %s" % (test.__name__, e))
    print("%s: %d passed, %d failed" % (script, len(chosen) - failures, failures))
    return 1 if failures else 0



class ShellSession(Session):
    """An interactive shell with job control (bash -i) in the pane in place of the program,
    as a player has it: a test types command lines with `run` and waits for the shell with
    `wait_prompt`. The pane is set up as in Session (size, TERM, LANG, a private server);
    the shell starts in self.cwd, so that `stty -a > stty.before` and `echo $? > status`
    there feed stty_before_and_after and exit_status.

        with ShellSession() as s:
            s.run("build/quillory --seed 7")
            ...
            s.send_keys("C-z")
            s.wait_prompt()
            s.run("fg")
    """

    PROMPT = "e2e$"

    def __init__(self, width=80, height=25, cwd=None, env=None):
        super().__init__(None, width=width, height=height, cwd=cwd, env=env)

    def _start(self, argv, env):
        config = os.path.join(self.dir, "tmux.conf")
        with open(config, "w") as f:
            f.write("set -g status off\n")
            f.write("set -g default-terminal tmux-256color\n")
            f.write("set -g escape-time 0\n")
            f.write("set -g history-limit 0\n")
        rc = os.path.join(self.dir, "bashrc")
        with open(rc, "w") as f:
            f.write("unset LC_ALL LC_CTYPE PROMPT_COMMAND\n"
                    "export LANG=C.UTF-8 TERM=tmux-256color HISTFILE=/dev/null\n"
                    + "".join("export %s=%s\n" % (k, shlex.quote(v)) for k, v in env.items())
                    + "PS1=%s\n" % shlex.quote(self.PROMPT + " ")
                    + "cd %s || exit 1\n" % shlex.quote(self.cwd))
        self._tmux(
            "-f", config, "new-session", "-d", "-s", "main",
            "-x", str(self.width), "-y", str(self.height),
            "bash --noprofile --rcfile %s -i" % shlex.quote(rc),
        )
        self._started = True
        self.wait_prompt()

    def run(self, command_line):
        """Types a command line at the shell and Enter."""
        self._tmux("send-keys", "-t", "main", "-l", "--", command_line)
        self.send_keys("Enter")

    def wait_prompt(self, timeout=10.0):
        """Waits until the shell's prompt, with nothing typed after it, is the last line on
        the screen; returns the screen."""
        deadline = time.monotonic() + timeout
        while True:
            rows = [r.rstrip() for r in self.screen()]
            shown = [r for r in rows if r]
            if shown and shown[-1] == self.PROMPT:
                return rows
            if time.monotonic() > deadline:
                raise TmuxError("no shell prompt after %.0f s; the screen:\n%s"
                                % (timeout, "\n".join(rows)))
            time.sleep(0.05)

    def pane_modes(self):
        """The terminal modes the pane is in: {"alternate screen", "cursor shown",
        "mouse reports", "keypad keys"}, each True or False."""
        names = ("alternate screen", "cursor shown", "mouse reports", "keypad keys")
        out = self._tmux("display-message", "-p", "-t", "main",
                         "#{alternate_on} #{cursor_flag} #{mouse_any_flag} "
                         "#{keypad_cursor_flag}")
        return dict(zip(names, (f == "1" for f in out.split())))


if __name__ == "__main__":
    sys.exit(0)
