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
import time


class Server:
    def __init__(self, program, folder, *extra, db="board.db"):
        self.program = program
        self.folder = folder
        self.db = os.path.join(folder, db)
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


def game_record(quillory, seed, folder, name="made.rec"):
    """A record of a whole shift made by the game's own program, headless with the autopilot."""
    path = os.path.join(folder, name)
    if os.path.exists(path):
        os.unlink(path)
    subprocess.run([quillory, "--autopilot", "--seed", str(seed), "--check", "--record", path],
                   check=True, capture_output=True, timeout=300, cwd=folder)
    with open(path) as f:
        return f.read()


def as_persons(record, keep_notes=False):
    """The record without the autopilot's notes, with the finish prompt answered a second
    after it was shown (the headless autopilot answers it at a far virtual time): as far as
    a record can tell, a person's."""
    lines = record.splitlines()
    out = lines[:7]
    carried = None  # the time of a note left out, for the line after it
    previous = 0
    shift = 0
    for l in lines[7:]:
        m = re.match(r"(\d+) (.*)", l)
        if not keep_notes and re.match(r"(\d+ )?t (autopilot|you) ", l):
            if m:
                carried = int(m.group(1))
            continue
        if m:
            at, body = int(m.group(1)), m.group(2)
        elif carried is not None:
            at, body = carried, l
        else:
            out.append(l)
            continue
        carried = None
        if at - shift - previous > 600_000:
            shift = at - previous - 1000
        at -= shift
        out.append(f"{at} {body}" if at != previous else body)
        previous = at
    return "\n".join(out) + "\n"


def with_ticket(record, ticket):
    """A version 1 record made a ticket record: the ticket is no part of the railway's hashes."""
    lines = record.splitlines()
    if lines[0] == "quillory record 2":
        lines = [l for l in lines[:8] if not l.startswith("ticket ")] + lines[8:]
    lines[0] = "quillory record 2"
    lines.insert(7, "ticket " + ticket)
    return "\n".join(lines) + "\n"


def record_seconds(record):
    last = 0
    for l in record.splitlines()[7:]:
        m = re.match(r"(\d+) ", l)
        if m:
            last = int(m.group(1))
    return last // 1000 + 1
