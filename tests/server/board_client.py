"""The board's server as the tests and the benchmarks start it, and a small client of its API.

Every server is started on 127.0.0.1 on a free port with a database of its own, and stopped
whatever happens (SIGTERM, then SIGKILL after a grace period)."""
import http.client
import json
import os
import re
import secrets
import signal
import subprocess
import sys
import time


class Server:
    def __init__(self, program, folder, *extra, db="board.db"):
        self.program = program
        self.folder = folder
        # A file in the folder, or a database URL (postgresql://...) as it is.
        self.db = db if "://" in db else os.path.join(folder, db)
        self.extra = list(extra)
        self.process = None
        self.port = None
        self.log = None

    def start(self):
        self.log = open(os.path.join(self.folder, "server.log"), "ab")
        self.process = subprocess.Popen(
            [self.program, "--listen", "127.0.0.1:0", "--db", self.db, *self.extra],
            stdout=subprocess.PIPE, stderr=self.log, stdin=subprocess.DEVNULL)
        line = self.process.stdout.readline().decode()
        match = re.search(r"listening on https?://127\.0\.0\.1:(\d+)/", line)
        if not match:
            self.kill()
            raise RuntimeError(f"the server did not start: {line!r}")
        self.port = int(match.group(1))
        return self

    def stop(self, timeout=20):
        """SIGTERM; the exit status (SIGKILL and None when it does not stop in time)."""
        if self.process is None or self.process.poll() is not None:
            return self.process.returncode if self.process else None
        self.process.send_signal(signal.SIGTERM)
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            return None

    def kill(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
        self.kill()
        if self.process is not None and self.process.stdout:
            self.process.stdout.close()
        if self.log:
            self.log.close()

    def request(self, method, path, body=None, key=None, content_type=None, timeout=60):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        headers = {}
        if key:
            headers["Authorization"] = "Bearer " + key
        if content_type:
            headers["Content-Type"] = content_type
        if isinstance(body, str):
            body = body.encode()
        try:
            connection.request(method, path, body=body, headers=headers)
            response = connection.getresponse()
            return response.status, response.read()
        finally:
            connection.close()

    def json(self, method, path, value=None, key=None):
        status, body = self.request(method, path, None if value is None else json.dumps(value),
                                    key, "application/json")
        return status, json.loads(body) if body else None

    def ticket(self, key, name):
        status, body = self.json("POST", "/api/v1/tickets", {"name": name}, key)
        if status != 200:
            raise RuntimeError(f"no ticket: {status} {body}")
        return body

    def send(self, key, record, timeout=60):
        status, body = self.request("POST", "/api/v1/records", record, key,
                                    "application/octet-stream", timeout)
        return status, json.loads(body)

    def advance(self, seconds):
        status, body = self.json("POST", "/api/v1/test/advance", {"seconds": seconds})
        if status != 200:
            raise RuntimeError(f"the clock did not move: {status} {body}")


def new_key():
    return secrets.token_hex(32)


def daily_shift(quillory, url, name, folder, minutes=3):
    """A ranked daily shift played by the game's own program in a terminal (tmux), as a
    player plays it: `quillory --daily --server URL --name NAME` in `folder`, with a home of
    its own (its player file). The clock is run fast for a few of the shift's minutes, then
    Q, no save, Q: a shift too short to be rated, which the board still takes. Returns the
    lines the game printed (its summary and its board line) and the record it wrote."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
    import tmuxdriver  # noqa: E402

    home = os.path.join(folder, "home-" + re.sub(r"[^A-Za-z0-9]", "_", name))
    os.makedirs(home, exist_ok=True)
    env = {"HOME": home, "XDG_DATA_HOME": "", "QUILLORY_SERVER": ""}
    with tmuxdriver.Session([quillory, "--daily", "--server", url, "--name", name], cwd=folder,
                            env=env) as s:
        deadline = time.monotonic() + 30
        while not s.screen()[23].startswith("Press space bar for movement"):
            row = s.screen()[23]
            if "(Y/N)" in row:
                raise AssertionError("the daily shift asked: %r" % row)
            if "Press any key" in row:
                s.send_keys("x")
            if time.monotonic() > deadline:
                raise AssertionError("no diagram:\n" + "\n".join(s.screen()))
            time.sleep(0.15)
        for _ in range(6):
            s.send_keys("+")
        s.wait_for("Time now: %04d" % minutes, row=1, timeout=60)
        s.send_keys("q")
        s.wait_for(r"save your present position", row=24, timeout=20)
        s.send_keys("n")
        s.wait_for("Press Q to finish", row=24, timeout=30)
        s.send_keys("q")
        status = s.exit_status(timeout=30)
        out = s._tmux("capture-pane", "-p", "-J", "-t", "main")
    lines = [l.rstrip() for l in out.split("\n") if l.strip()]
    if status != 0:
        raise AssertionError("the game's exit status %r:\n%s" % (status, "\n".join(lines)))
    first = next(k for k, l in enumerate(lines) if l.startswith("Shift "))
    summary = lines[first:]
    path = next(re.match(r"Record: (\S+) \(replay", l).group(1) for l in summary
                if l.startswith("Record: "))
    with open(os.path.join(folder, path)) as f:
        return summary, f.read()


def with_ticket(record, ticket):
    """A daily record with its ticket line changed: the ticket is no part of the railway's
    hashes."""
    lines = record.splitlines()
    if lines[0] != "quillory record 2" or not lines[8].startswith("ticket "):
        raise ValueError("not a daily shift's record")
    lines[8] = "ticket " + ticket
    return "\n".join(lines) + "\n"


def with_autopilot_note(record):
    """A daily record that says the autopilot took over at the shift's first minute (as a
    record of --autopilot says it): a line the replay does not answer the game with."""
    lines = record.splitlines()
    at = next(k for k, l in enumerate(lines) if re.match(r"(\d+ )?m ", l))
    lines.insert(at, "t autopilot 0")
    return "\n".join(lines) + "\n"


def record_seconds(record):
    last = 0
    for l in record.splitlines()[9:]:
        m = re.match(r"(\d+) ", l)
        if m:
            last = int(m.group(1))
    return last // 1000 + 1
