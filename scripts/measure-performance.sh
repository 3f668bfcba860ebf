#!/usr/bin/env bash
# Measures the game in a real terminal: CPU while it waits, bytes written per idle
# minute (against the changed cells alone and against a full repaint), key to updated
# screen, start to first screen, and peak resident memory. See docs/performance.md.
#
# Usage: scripts/measure-performance.sh [options] [-- COMMAND ...]
#   --idle SECONDS   length of the idle measurement (default 60)
#   --runs N         repetitions of the start-up and key timings (default 20)
#   --full-shift     also play a whole shift at the fastest clock (about 15 minutes)
#                    and report the peak resident memory at its end
#   --term TYPE      the terminal type the program is given (default tmux-256color)
# COMMAND defaults to build/quillory --seed 1965 (built if missing). Another program
# of the same screen can be measured the same way, as long as it shows the same
# prompts ("Y/N", "Press any key", "Press space bar for movement", "Move from:").
#
# The program runs on a pseudo-terminal of 80 x 25 that this script reads, as a
# terminal emulator (tmux among them) reads its panes; a terminal emulator (pyte) keeps
# the screen, so that each burst of output can be set against the cells it changed.
set -euo pipefail
cd "$(dirname "$0")/.."
export PYTHONDONTWRITEBYTECODE=1
scripts/deps.sh python3 python3-pyte
root=$(pwd)

args=()
command=()
while [ $# -gt 0 ]; do
  case "$1" in
    --) shift; command=("$@"); break ;;
    *) args+=("$1"); shift ;;
  esac
done
if [ ${#command[@]} -eq 0 ]; then
  if [ ! -x build/quillory ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build --target quillory -j "$(nproc)" >/dev/null
  fi
  command=("$root/build/quillory" --seed 1965)
fi

# Debian's python3, where python3-pyte is installed.
exec /usr/bin/python3 - "${args[@]}" -- "${command[@]}" <<'PYTHON'
import argparse
import fcntl
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import sys
import tempfile
import termios
import time

import pyte

COLUMNS, ROWS = 80, 25
PROMPT = "Press space bar for movement"

argv = sys.argv[1:]
split = argv.index("--")
parser = argparse.ArgumentParser(prog="measure-performance.sh")
parser.add_argument("--idle", type=float, default=60.0)
parser.add_argument("--runs", type=int, default=20)
parser.add_argument("--full-shift", action="store_true")
parser.add_argument("--term", default="tmux-256color")
parser.add_argument("--dump", help="writes each burst of the idle output to this file")
options = parser.parse_args(argv[:split])
command = argv[split + 1:]
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def cup(row, column):
    return len("\x1b[%d;%dH" % (row, column))


def cell_key(c):
    # The library may give light grey on black as the terminal's defaults or as colours
    # of their own: either looks the same.
    fg = "white" if c.fg == "default" else c.fg
    bg = "black" if c.bg == "default" else c.bg
    return (c.data, fg, bg, c.bold, c.underscore, c.reverse)


def sgr_length(c):
    # A plain program sets all attributes of a cell at once: reset, colours, bold ...
    parts = ["0"]
    if c.bold:
        parts.append("1")
    if c.underscore:
        parts.append("4")
    if c.reverse:
        parts.append("7")
    parts.append("3x")
    parts.append("4x")
    return len("\x1b[" + ";".join(parts) + "m")


class Game:
    """The program on a pseudo-terminal, its output read into a terminal emulator."""

    def __init__(self, cwd):
        self.screen = pyte.Screen(COLUMNS, ROWS)
        self.stream = pyte.ByteStream(self.screen)
        self.bytes = 0
        self.frames = []  # (time, bytes, changed-cell bytes) per burst of output
        self.started = time.monotonic()
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(cwd)
            env = dict(os.environ, TERM=options.term, LANG="C.UTF-8")
            env.pop("LC_ALL", None)
            env.pop("TMUX", None)
            try:
                os.execvpe(command[0], command, env)
            finally:
                os._exit(127)
        self.pid, self.fd = pid, fd
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        self.burst = None
        self.raw = []

    def snapshot(self):
        return [[cell_key(self.screen.buffer[r][c]) for c in range(COLUMNS)] for r in range(ROWS)]

    def _end_burst(self):
        if self.burst is None:
            return
        start, before, count = self.burst
        after = self.snapshot()
        changed = 0
        for r in range(ROWS):
            c = 0
            while c < COLUMNS:
                if before[r][c] == after[r][c]:
                    c += 1
                    continue
                changed += cup(r + 1, c + 1)
                while c < COLUMNS and before[r][c] != after[r][c]:
                    changed += len(after[r][c][0].encode())
                    c += 1
        self.frames.append((start, count, changed))
        self.burst = None

    def pump(self, timeout):
        """Reads what the program writes for up to timeout seconds. A burst of output
        ends when nothing more comes for 5 ms."""
        deadline = time.monotonic() + timeout
        while True:
            now = time.monotonic()
            wait = max(0.0, deadline - now)
            if self.burst is not None:
                wait = min(wait, 0.005)
            ready, _, _ = select.select([self.fd], [], [], wait)
            if not ready:
                if timeout == 0:
                    return  # a burst may still be coming: it stays open
                self._end_burst()
                if time.monotonic() >= deadline:
                    return
                continue
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                self._end_burst()
                return
            if not data:
                return
            if self.burst is None:
                self.burst = (time.monotonic(), self.snapshot(), 0)
                self.raw.append(b"")
            self.raw[-1] += data
            start, before, count = self.burst
            self.burst = (start, before, count + len(data))
            self.bytes += len(data)
            self.stream.feed(data)

    def row(self, r):
        return self.screen.display[r - 1]

    def text(self):
        return "\n".join(self.screen.display)

    def read_now(self, timeout):
        """Waits up to timeout for output and takes in all that has come; returns the
        time it came (None: nothing came)."""
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return None
        came = time.monotonic()
        self.pump(0)
        return came

    def wait_for(self, predicate, timeout=20.0):
        """The time at which the output that made the predicate true was read."""
        deadline = time.monotonic() + timeout
        came = time.monotonic()
        while not predicate():
            if time.monotonic() > deadline:
                raise SystemExit("timed out; the screen:\n" + self.text())
            came = self.read_now(0.05) or came
        return came

    def send(self, keys):
        os.write(self.fd, keys.encode())

    def to_command_prompt(self):
        """Answers the start-up prompts: no saved game, no Dispatcher's List."""
        answered = set()
        deadline = time.monotonic() + 30
        while PROMPT not in self.row(24):
            if time.monotonic() > deadline:
                raise SystemExit("no command prompt; the screen:\n" + self.text())
            message = self.row(24) + self.row(25)
            key = None
            if "Y/N" in message:
                key = "n"
            elif "Press any key" in message or "space bar" in message.lower():
                key = " "
            # Each prompt once: a prompt is known by the whole screen it stands on.
            if key and self.text() not in answered:
                answered.add(self.text())
                self.send(key)
            self.pump(0.01)

    def cpu_seconds(self):
        """User and system time (utime + stime of /proc/PID/stat, in clock ticks) and,
        more finely, the time on a CPU in nanoseconds from /proc/PID/schedstat."""
        with open("/proc/%d/stat" % self.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        ticks = (int(fields[11]) + int(fields[12])) / CLOCK_TICKS
        try:
            with open("/proc/%d/schedstat" % self.pid) as f:
                return ticks, int(f.read().split()[0]) / 1e9
        except OSError:
            return ticks, ticks

    def vm(self, name):
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith(name + ":"):
                    return int(line.split()[1])
        return 0

    def close(self):
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            self.pump(0.2)
        except Exception:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def full_repaint_bytes(screen):
    """What a program that repaints the whole screen writes for it: clear, then every
    row with its cursor move, a colour change wherever the colours change, and every
    character."""
    total = len("\x1b[H\x1b[2J")
    for r in range(ROWS):
        total += cup(r + 1, 1)
        last = None
        for c in range(COLUMNS):
            cell = screen.buffer[r][c]
            look = cell_key(cell)[1:]
            if look != last:
                total += sgr_length(cell)
                last = look
            total += len(cell.data.encode())
    return total


def clock_text(game):
    return game.row(1)


def measure_start(workdir):
    times = []
    for _ in range(options.runs):
        game = Game(workdir)
        first = game.wait_for(lambda: "Tehachapi route" in game.text())
        times.append((first - game.started) * 1000)
        game.close()
    return times


def measure_keys(game):
    """Space bar at the command prompt until "Move from: " is shown, and Enter until
    the command prompt is back."""
    space, enter = [], []
    for _ in range(options.runs):
        game.wait_for(lambda: PROMPT in game.row(24))
        game.pump(0.05)
        if PROMPT not in game.row(24):
            continue  # the minute ended meanwhile
        sent = time.monotonic()
        game.send(" ")
        shown = game.wait_for(lambda: "Move from:" in game.row(24))
        space.append((shown - sent) * 1000)
        game.pump(0.02)
        sent = time.monotonic()
        game.send("\r")
        shown = game.wait_for(lambda: PROMPT in game.row(24))
        enter.append((shown - sent) * 1000)
    return space, enter


def measure_idle(game):
    game.wait_for(lambda: PROMPT in game.row(24))
    game.pump(0.5)
    first_clock = clock_text(game)
    frames_before = len(game.frames)
    bytes_before = game.bytes
    cpu_before = game.cpu_seconds()
    wall_before = time.monotonic()
    clocks = [first_clock]
    end = wall_before + options.idle
    while time.monotonic() < end:
        game.pump(min(0.5, max(0.0, end - time.monotonic())))
        if clock_text(game) != clocks[-1]:
            clocks.append(clock_text(game))
    cpu_after = game.cpu_seconds()
    cpu = cpu_after[0] - cpu_before[0]
    cpu_fine = cpu_after[1] - cpu_before[1]
    wall = time.monotonic() - wall_before
    frames = game.frames[frames_before:]
    if options.dump:
        with open(options.dump, "w") as f:
            for burst in game.raw[frames_before:]:
                f.write(repr(burst) + "\n")
    written = game.bytes - bytes_before
    changed = sum(f[2] for f in frames)
    minutes = max(1, len(clocks) - 1)
    return {
        "cpu": cpu, "cpu_fine": cpu_fine, "wall": wall, "minutes": minutes, "written": written,
        "changed": changed, "frames": len(frames),
        "repaint": full_repaint_bytes(game.screen),
    }


def measure_full_shift(workdir):
    game = Game(workdir)
    game.to_command_prompt()
    for _ in range(3):  # the fastest clock: 0.6 s and 0.2 s a minute
        game.send("+")
        game.pump(0.2)
    start = time.monotonic()
    game.wait_for(lambda: "Press Q to finish" in game.row(24), timeout=1200)
    hwm = game.vm("VmHWM")
    elapsed = time.monotonic() - start
    game.send("q")
    game.pump(0.5)
    game.close()
    return hwm, elapsed


def median(xs):
    return statistics.median(xs) if xs else float("nan")


def main():
    workdir = tempfile.mkdtemp(prefix="quillory-perf-")
    try:
        print("program:  %s (TERM=%s, 80 x 25)" % (" ".join(command), options.term))
        starts = measure_start(workdir)
        print("start to first screen:   median %.1f ms (min %.1f, max %.1f, %d runs)"
              % (median(starts), min(starts), max(starts), len(starts)))

        game = Game(workdir)
        game.to_command_prompt()
        idle = measure_idle(game)
        print("CPU while waiting:       %.3f s in %.1f s = %.3f %% of one core "
              "(/proc/PID/stat: %.2f s)"
              % (idle["cpu_fine"], idle["wall"], 100 * idle["cpu_fine"] / idle["wall"],
                 idle["cpu"]))
        per_minute = idle["written"] / idle["minutes"]
        changed = idle["changed"] / idle["minutes"]
        print("output per idle minute:  %.0f bytes (%d minutes, %d bursts)"
              % (per_minute, idle["minutes"], idle["frames"]))
        print("  changed cells + moves: %.0f bytes  -> ratio %.2f (budget <= 2)"
              % (changed, per_minute / changed if changed else float("nan")))
        print("  full repaint:          %d bytes    -> ratio 1/%.1f (budget <= 1/20)"
              % (idle["repaint"], idle["repaint"] / per_minute if per_minute else float("inf")))

        space, enter = measure_keys(game)
        print("key to updated screen:   space %.2f ms, Enter %.2f ms (medians of %d)"
              % (median(space), median(enter), len(space)))
        print("peak resident memory:    %.1f MiB (VmHWM after the measurements)"
              % (game.vm("VmHWM") / 1024))
        game.close()

        if options.full_shift:
            hwm, elapsed = measure_full_shift(workdir)
            print("peak resident memory:    %.1f MiB (VmHWM at the end of a whole shift, %.0f s)"
                  % (hwm / 1024, elapsed))
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


main()
PYTHON
