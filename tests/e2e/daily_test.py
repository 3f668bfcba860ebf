"""End-to-end tests of the daily shift in a real terminal (tmux, 80 x 25).

    python3 tests/e2e/daily_test.py build/quillory [TEST-NAME ...]

The program runs with HOME in a fresh temporary directory (so that the player file is the
test's own) and without QUILLORY_SERVER. Without a server it plays the local shift of the
day; with a small stand-in for the board's server (plain HTTP on 127.0.0.1 and a free port,
started by the test and stopped whatever happens) it asks for a name, takes a ticket and
sends the record at the end, or says "not sent" when the server does not answer.
Exit status 0 when every test passes; otherwise 1, with what failed.
"""

import datetime
import http.server
import json
import os
import re
import shutil
import socketserver
import ssl
import stat
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmuxdriver  # noqa: E402
from tmuxdriver import check, Failure  # noqa: E402

MOVEMENT = "Press space bar for movement"
FINISH = "Press Q to finish"


def today():
    return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d")


def to_diagram(s):
    """The start-up by keyboard up to the diagram; a daily shift asks no yes-or-no question
    on the way (neither a saved game to continue nor the Dispatcher's List)."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        row = s.screen()[23]
        if row.startswith(MOVEMENT):
            return
        if "(Y/N)" in row:
            raise Failure("the daily shift asked: %r" % row)
        if "Press any key" in row:
            s.send_keys("x")
        time.sleep(0.15)
    raise Failure("the start-up did not reach the diagram:\n" + "\n".join(s.screen()))


def quit_with(s, save):
    s.send_keys("q")
    s.wait_for(r"save your present position", row=24, timeout=20)
    s.send_keys(save)
    s.wait_for(FINISH, row=24, timeout=30)
    s.send_keys("q")


def printed(s):
    """Everything on the pane once the program has ended (wrapped rows joined)."""
    s.exit_status(timeout=30)
    out = s._tmux("capture-pane", "-p", "-J", "-t", "main")
    return [l.rstrip() for l in out.split("\n") if l.strip()]


def summary_of(lines):
    for k, line in enumerate(lines):
        if line.startswith("Shift "):
            return lines[k:]
    raise Failure("no summary on the screen:\n" + "\n".join(lines))


def check_run(binary, cwd, env, *args):
    r = subprocess.run([binary] + list(args), cwd=cwd, capture_output=True, text=True,
                       timeout=60, stdin=subprocess.DEVNULL, env=env)
    return r.returncode, r.stdout.splitlines(), r.stderr


def record_of(summary):
    for line in summary:
        m = re.match(r"Record: (\S+) \(replay", line)
        if m:
            return m.group(1)
    raise Failure("no record in %r" % summary)


class Workspace:
    """A working folder and a home of their own, removed at the end."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="quillory-e2e-daily-")
        self.home = os.path.join(self.dir, "home")
        self.work = os.path.join(self.dir, "work")
        os.makedirs(self.home)
        os.makedirs(self.work)
        self.env = {"HOME": self.home, "XDG_DATA_HOME": "", "QUILLORY_SERVER": ""}

    def process_env(self):
        env = dict(os.environ)
        env.update(self.env)
        return env

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.dir, ignore_errors=True)
        return False


class StubBoard:
    """The board's API as far as the game uses it: tickets and records. `silent` makes the
    records go unanswered (the handler waits until the stub stops)."""

    def __init__(self, silent=False, certificate=None):
        self.silent = silent
        self.sent = []
        self.stopping = threading.Event()
        stub = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_POST(self):
                length = int(self.headers.get("Content-Length", "0"))
                body = self.rfile.read(length)
                stub.sent.append((self.path, self.headers.get("Authorization", ""), body))
                if self.path == "/api/v1/tickets":
                    self.answer(200, {"day": today(), "seed": "1965", "ticket": "e2e-ticket"})
                elif self.path == "/api/v1/records" and stub.silent:
                    stub.stopping.wait(60)
                elif self.path == "/api/v1/records":
                    self.answer(201, {"id": 1, "rank": 1, "of": 1, "score": 70,
                                      "url": "/shift/1"})
                else:
                    self.answer(404, {"error": "no such thing"})

            def answer(self, status, obj):
                data = json.dumps(obj).encode()
                self.send_response(status)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

        class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
            daemon_threads = True
            allow_reuse_address = True

        self.server = Server(("127.0.0.1", 0), Handler)
        self.url = "http://127.0.0.1:%d" % self.server.server_address[1]
        if certificate:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(*certificate)
            self.server.socket = context.wrap_socket(self.server.socket, server_side=True)
            self.url = "https://localhost:%d" % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.stopping.set()
        self.server.shutdown()
        self.server.server_close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
        return False


def test_local_daily_shift_unranked(binary):
    with Workspace() as w:
        first = None
        for _ in range(2):
            with tmuxdriver.Session([binary, "--daily"], cwd=w.work, env=w.env) as s:
                to_diagram(s)
                quit_with(s, "n")
                check(s.exit_status() == 0, "exit status %r" % s.exit_status())
                summary = summary_of(printed(s))
            m = re.match(r"Shift (\d+), 0000 to 0000 \(daily shift of (\S+)\)$", summary[0])
            check(m is not None, "the first line %r" % summary[0])
            check(m.group(2) == today(), "the day %r" % m.group(2))
            check(summary[-1] == "Board: unranked (a local shift of the day, played without "
                                 "a server)", "the last line %r" % summary[-1])
            # The same day, the same shift.
            check(first is None or first == m.group(1), "seeds %r and %r" % (first, m.group(1)))
            first = m.group(1)
        record = record_of(summary)
        with open(os.path.join(w.work, record)) as f:
            head = f.read().split("\n")[:9]
        check(head[0] == "quillory record 2" and head[7] == "daily " + today() and
              head[8] == "ticket -", "the record's header %r" % head)
        status, out, err = check_run(binary, w.work, w.process_env(), "--replay", record,
                                     "--check")
        check(status == 0, "--check: %d %s" % (status, err))
        check(out[0] == summary[0], "--check's first line %r" % out[0])
        check("Ticket: none (a local shift of the day, unranked)" in out, "--check: %r" % out)
        check(not os.path.exists(os.path.join(w.home, ".local")), "a player file was made")


def test_daily_shift_saved_apart_and_continued(binary):
    with Workspace() as w:
        daily_save = os.path.join(w.work, "QT41-daily-%s.SAV" % today())
        with tmuxdriver.Session([binary, "--daily"], cwd=w.work, env=w.env) as s:
            to_diagram(s)
            s.send_keys("+")
            s.wait_for("Time now: 0002", row=1, timeout=30)
            quit_with(s, "y")
            summary = summary_of(printed(s))
        check(os.path.exists(daily_save), "no daily save: %r" % os.listdir(w.work))
        check(not os.path.exists(os.path.join(w.work, "QT41.SAV")), "QT41.SAV was written")
        stopped = re.match(r"Shift \d+, 0000 to (\d{4})", summary[0]).group(1)
        # --daily again continues it, without a question, and then it is over.
        with tmuxdriver.Session([binary, "--daily"], cwd=w.work, env=w.env) as s:
            to_diagram(s)
            check(("Time now: " + stopped) in s.screen()[0], "continued at %r" % s.screen()[0])
            quit_with(s, "n")
            summary = summary_of(printed(s))
        expected = "to %s, continued from QT41-daily-%s.SAV (daily shift of %s)" % (
            stopped, today(), today())
        check(summary[0].endswith(expected), "the first line %r" % summary[0])
        check(not os.path.exists(daily_save), "the continued shift's save is still there")


def test_ranked_daily_shift_sent_to_the_board(binary):
    with Workspace() as w, StubBoard() as board:
        with tmuxdriver.Session([binary, "--daily", "--server", board.url], cwd=w.work,
                                env=w.env) as s:
            s.wait_for("Your name on the board:", timeout=10)
            s.type_text("E2E Player")
            s.send_keys("Enter")
            to_diagram(s)
            quit_with(s, "n")
            check(s.exit_status() == 0, "exit status %r" % s.exit_status())
            summary = summary_of(printed(s))
        check(re.match(r"Shift 1965, 0000 to 0000 \(daily shift of %s\)$" % today(),
                       summary[0]) is not None, "the first line %r" % summary[0])
        check(summary[-1] == "Board: rank 1 of 1 (%s/day/%s)" % (board.url, today()),
              "the last line %r" % summary[-1])
        player = os.path.join(w.home, ".local/share/quillory/player")
        check(stat.S_IMODE(os.stat(player).st_mode) == 0o600, "the player file's mode")
        with open(player) as f:
            lines = f.read().split("\n")
        check(lines[0] == "name E2E Player" and re.match(r"key [0-9a-f]{64}$", lines[1]) and
              lines[2] == "server " + board.url, "the player file %r" % lines)
        key = lines[1][4:]
        paths = [p for p, _, _ in board.sent]
        check(paths == ["/api/v1/tickets", "/api/v1/records"], "sent %r" % paths)
        check(all(a == "Bearer " + key for _, a, _ in board.sent), "the key sent")
        check(json.loads(board.sent[0][2]) == {"name": "E2E Player"}, "the ticket's body")
        record = board.sent[1][2].decode()
        with open(os.path.join(w.work, record_of(summary))) as f:
            check(f.read() == record, "the record sent is not the record written")
        check(record.split("\n")[7:9] == ["daily " + today(), "ticket e2e-ticket"],
              "the record's header %r" % record.split("\n")[:9])


def test_silent_board_is_not_sent_and_submit_sends_later(binary):
    with Workspace() as w:
        with StubBoard(silent=True) as silent:
            with tmuxdriver.Session([binary, "--daily", "--server", silent.url, "--name",
                                     "Later"], cwd=w.work, env=w.env) as s:
                to_diagram(s)
                s.send_keys("q")
                s.wait_for(r"save your present position", row=24, timeout=20)
                s.send_keys("n")
                s.wait_for(FINISH, row=24, timeout=30)
                finished = time.monotonic()
                s.send_keys("q")
                summary = summary_of(printed(s))
                took = time.monotonic() - finished
        record = record_of(summary)
        check(summary[-1] == "Board: not sent (no answer within 5 seconds); send it later "
                             "with quillory --submit " + record, "the last line %r" % summary[-1])
        check(took < 9, "the game waited %.1f s for the board" % took)
        with StubBoard() as board:
            status, out, err = check_run(binary, w.work, w.process_env(), "--submit", record,
                                         "--server", board.url)
            check(status == 0, "--submit: %d %s" % (status, err))
            check(out == ["Board: rank 1 of 1 (%s/day/%s)" % (board.url, today())],
                  "--submit printed %r" % out)
        # An address the key may not travel to.
        status, out, err = check_run(binary, w.work, w.process_env(), "--submit", record,
                                     "--server", "http://example.org")
        check(status == 2 and "refused (use https://)" in err, "%d %r" % (status, err))


def test_https_board_and_its_certificate(binary):
    """Over HTTPS the server's certificate is checked: one this machine does not trust gives
    no ticket; trusted (SSL_CERT_FILE), the shift is ranked as over plain HTTP."""
    with Workspace() as w:
        cert = os.path.join(w.dir, "cert.pem")
        key = os.path.join(w.dir, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                        key, "-out", cert, "-days", "1", "-subj", "/CN=localhost",
                        "-addext", "subjectAltName=DNS:localhost"],
                       check=True, capture_output=True)
        with StubBoard(certificate=(cert, key)) as board:
            status, out, err = check_run(binary, w.work, w.process_env(), "--daily",
                                         "--server", board.url, "--name", "Tls")
            check(status == 1 and err == "quillory: no ticket from %s (the server's "
                  "certificate is not one this machine trusts)\n" % board.url,
                  "%d %r" % (status, err))
            env = dict(w.env, SSL_CERT_FILE=cert)
            with tmuxdriver.Session([binary, "--daily", "--server", board.url], cwd=w.work,
                                    env=env) as s:
                to_diagram(s)
                quit_with(s, "n")
                summary = summary_of(printed(s))
            check(summary[-1] == "Board: rank 1 of 1 (%s/day/%s)" % (board.url, today()),
                  "the last line %r" % summary[-1])


def main():
    tests = (test_local_daily_shift_unranked, test_daily_shift_saved_apart_and_continued,
             test_ranked_daily_shift_sent_to_the_board,
             test_silent_board_is_not_sent_and_submit_sends_later,
             test_https_board_and_its_certificate)
    return tmuxdriver.run_tests("daily_test", tests, sys.argv)


if __name__ == "__main__":
    sys.exit(main())
