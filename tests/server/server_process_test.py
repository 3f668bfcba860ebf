#!/usr/bin/env python3
"""The board's server as a process on a loopback port, with a fresh database and the test clock.

    server_process_test.py QUILLORY-SERVER QUILLORY

The game's program plays a ranked daily shift in a terminal (tmux) and sends it, and it is
ranked; the same moves on a ticket issued a moment before, and with the autopilot's note, are
refused; the day's board, the player's page and the shift's report render in headless
Chromium with the row on them (the screenshots are left in pages/ beside the server's
program); the record downloads and replays with quillory --replay --check to the same summary;
a slow client is cut off, too large a body and too many headers are refused; /health answers
and every request is a line of the log; SIGTERM stops the server cleanly; and kill -9 while records are being sent loses no record answered 201.
"""
import concurrent.futures
import gzip
import http.client
import os
import re
import shutil
import socket
import ssl
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import board_client as board  # noqa: E402

SERVER = QUILLORY = None


def chromium(args, profile):
    command = ["chromium", "--headless=new", "--disable-gpu", "--hide-scrollbars",
               "--no-first-run", "--disable-extensions", f"--user-data-dir={profile}"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    return subprocess.run(command + args, capture_output=True, timeout=120)


def check_summary(record_path):
    done = subprocess.run([QUILLORY, "--replay", record_path, "--check"], capture_output=True,
                          text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    return [l for l in done.stdout.splitlines() if not l.startswith("Record:")]


class ServerProcess(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="quillory-server-")
        self.pages = os.path.join(os.path.dirname(os.path.abspath(SERVER)), "pages")
        os.makedirs(self.pages, exist_ok=True)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_a_daily_shift_is_taken_ranked_shown_and_replayed(self):
        with board.Server(SERVER, self.dir, "--test-clock", "--request-seconds", "3") as server:
            status, page = server.request("GET", "/")
            self.assertEqual(status, 200)
            self.assertIn(b"No shift has been sent yet", page)
            # A browser's Accept-Encoding: the board is sent gzip-compressed as it was kept,
            # never compressed anew for every answer (br), and as it is to a client that
            # takes no gzip.
            for accept, coding in (("gzip, deflate, br", "gzip"), ("br", None),
                                   ("gzip;q=0, br", None), (None, None)):
                connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=10)
                connection.request("GET", "/", headers={"Accept-Encoding": accept} if accept
                                   else {})
                answer = connection.getresponse()
                self.assertEqual((answer.status, answer.getheader("Content-Encoding")),
                                 (200, coding), accept)
                body = answer.read()
                self.assertEqual(gzip.decompress(body) if coding else body, page, accept)
                connection.close()
            base = f"http://127.0.0.1:{server.port}"

            # The game plays the day's shift in a terminal, takes its ticket and sends it.
            printed, record = board.daily_shift(QUILLORY, base, "Ann Lee", self.dir, minutes=20)
            day = re.search(r"\(daily shift of (\d{4}-\d\d-\d\d)\)$", printed[0]).group(1)
            self.assertEqual(printed[-1], f"Board: rank 1 of 1 ({base}/day/{day})")
            self.assertEqual(record.splitlines()[7], "daily " + day)
            self.assertRegex(record.splitlines()[8], r"^ticket [0-9a-f]{32}$")
            sent = os.path.join(self.dir, "sent.rec")
            with open(sent, "w") as f:
                f.write(record)
            summary = check_summary(sent)
            self.assertEqual(summary[0], printed[0])
            quit_at = re.match(r"Shift \d+, 0000 to (\d{4})", printed[0]).group(1)

            # The same moves on a ticket issued a moment ago came too soon; a record that
            # says the autopilot dispatched is refused.
            bob = board.new_key()
            status, body = server.send(bob, board.with_ticket(record,
                                                              server.ticket(bob, "Bob")["ticket"]))
            self.assertEqual(status, 422, body)
            self.assertIn("after its ticket was issued", body["error"])
            carl = board.new_key()
            piloted = board.with_autopilot_note(
                board.with_ticket(record, server.ticket(carl, "Carl")["ticket"]))
            server.advance(board.record_seconds(record) + 60)
            status, refused = server.send(carl, piloted)
            self.assertEqual(status, 422, refused)
            self.assertIn("the autopilot dispatched in this shift", refused["error"])

            # The autopilot's line of the day, played by the server itself.
            deadline = time.time() + 120
            while True:
                status, board_day = server.json("GET", "/api/v1/days/" + day)
                if board_day["autopilot"] is not None or time.time() > deadline:
                    break
                time.sleep(0.5)
            self.assertIsInstance(board_day["autopilot"], int)
            self.assertEqual(len(board_day["entries"]), 1)
            entry = board_day["entries"][0]
            self.assertEqual(entry["name"], "Ann Lee")
            self.assertEqual(entry["rating"], "not rated")
            self.assertEqual(entry["rank"], 1)
            self.assertEqual(set(entry), {"rank", "name", "score", "rating", "pointsLost",
                                          "pointsGained", "hints", "sentAt", "shift"})
            shift = entry["shift"]
            row = f"not rated (quit at {quit_at})"

            profile = os.path.join(self.dir, "profile")
            shots = {"board": "/", "player": "/player/Ann%20Lee"}
            for name, path in shots.items():
                dom = chromium(["--dump-dom", base + path], profile)
                self.assertEqual(dom.returncode, 0, dom.stderr[-400:])
                text = dom.stdout.decode()
                self.assertIn("Ann Lee", text)
                self.assertIn(row, text)
                self.assertNotIn("<script", text)
                png = os.path.join(self.pages, name + ".png")
                shot = chromium([f"--screenshot={png}", "--window-size=1100,700",
                                 base + path], profile)
                self.assertEqual(shot.returncode, 0, shot.stderr[-400:])
                self.assertGreater(os.path.getsize(png), 5000)
            self.assertIn("The autopilot", chromium(["--dump-dom", base + "/"], profile)
                          .stdout.decode())

            # The shift's page and record once the day's board has closed.
            self.assertEqual(server.request("GET", shift)[0], 403)
            server.advance(2 * 86400)
            dom = chromium(["--dump-dom", base + shift], profile).stdout.decode()
            self.assertIn("shift-data", dom)
            self.assertIn("Shift ", dom)
            png = os.path.join(self.pages, "shift.png")
            chromium([f"--screenshot={png}", "--window-size=1100,900", base + shift], profile)
            self.assertGreater(os.path.getsize(png), 5000)
            dom = chromium(["--dump-dom", base + "/day/" + day], profile).stdout.decode()
            self.assertIn(f'href="{shift}"', dom)
            self.assertIn(row, dom)
            shot = os.path.join(self.pages, "closed-board.png")
            chromium([f"--screenshot={shot}", "--window-size=1100,700",
                      base + "/day/" + day], profile)
            status, downloaded = server.request("GET", shift + ".rec")
            self.assertEqual(status, 200)
            self.assertEqual(downloaded.decode(), record)
            fetched = os.path.join(self.dir, "fetched.rec")
            with open(fetched, "wb") as f:
                f.write(downloaded)
            self.assertEqual(check_summary(fetched), summary)
            with open(os.path.join(self.dir, "home-Ann_Lee/.local/share/quillory/player")) as f:
                ann = re.search(r"^key ([0-9a-f]{64})$", f.read(), re.M).group(1)

            # Limits: a body over 4 MB, too many headers, a client that sends slowly.
            status, body = server.request("POST", "/api/v1/records", b"x" * (4 * 1024 * 1024 + 1),
                                          ann, "text/plain")
            self.assertEqual(status, 413)
            self.assertIn(b"larger than 4 MB", body)
            with socket.create_connection(("127.0.0.1", server.port), timeout=10) as s:
                s.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n" +
                          b"".join(b"X-%d: y\r\n" % k for k in range(70)) + b"\r\n")
                self.assertIn(b" 431 ", s.recv(4096))
            started = time.time()
            with socket.create_connection(("127.0.0.1", server.port), timeout=10) as s:
                s.sendall(b"GET / HTTP/1.1\r\n")
                cut = False
                for k in range(15):
                    try:
                        s.sendall(b"X-%d: y\r\n" % k)
                        s.settimeout(1)
                        if s.recv(4096) == b"":
                            cut = True
                            break
                    except socket.timeout:
                        continue
                    except OSError:
                        cut = True
                        break
            self.assertTrue(cut, "a client sending a header line a second was never cut off")
            self.assertLess(time.time() - started, 6)
            self.assertEqual(server.request("GET", "/")[0], 200)
            self.assertEqual(server.stop(), 0, "SIGTERM stops the server cleanly")

    def test_health_and_a_log_line_for_every_request(self):
        with board.Server(SERVER, self.dir) as server:
            status, health = server.json("GET", "/health")
            self.assertEqual((status, health), (200, {"status": "ok"}))
            self.assertEqual(server.request("GET", "/day/2026-12-25")[0], 200)
            self.assertEqual(server.request("GET", "/no/such%0Apage")[0], 404)
            status, _ = server.request("POST", "/api/v1/records", b"x" * (4 * 1024 * 1024 + 1),
                                       board.new_key(), "text/plain")
            self.assertEqual(status, 413)
            with socket.create_connection(("127.0.0.1", server.port), timeout=10) as s:
                s.sendall(b"GET /health HTTP/1.1\r\nHost: x\r\n" +
                          b"".join(b"X-%d: y\r\n" % k for k in range(70)) + b"\r\n")
                self.assertIn(b" 431 ", s.recv(4096))
            self.assertEqual(server.stop(), 0)
        with open(os.path.join(self.dir, "server.log"), encoding="ascii") as f:
            lines = f.read().splitlines()
        requests = [l for l in lines if re.match(r"quillory-server: [A-Z]+ /", l)]
        shape = r"quillory-server: ([A-Z]+) (\S+) (\d{3}) (\d+\.\d) ms$"
        seen = [re.match(shape, l).group(1, 2, 3) for l in requests if re.match(shape, l)]
        self.assertEqual(len(seen), len(requests), requests)
        # A line is written once its answer is sent: the refusal of the large body, whose
        # connection is closed on it, may be logged after the next connection's answer.
        self.assertEqual(sorted(seen), sorted([
            ("GET", "/health", "200"), ("GET", "/day/2026-12-25", "200"),
            ("GET", "/no/such\\x0apage", "404"), ("POST", "/api/v1/records", "413"),
            ("GET", "/health", "431")]))

    def test_start_up_refusals_and_a_trusted_proxy(self):
        # A database that does not answer, and command lines that are wrong: the status and
        # the reason on one line, at once.
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            closed = probe.getsockname()[1]
        secret = os.path.join(self.dir, "secret")
        with open(secret, "w") as f:
            f.write("5" * 64 + "\n")
        cases = [
            (["--db", f"postgresql://nobody@127.0.0.1:{closed}/board", "--secret-file", secret],
             1, "quillory-server: cannot connect to the database: "),
            (["--trusted-proxy", "proxy.example.org"], 2,
             "quillory-server: --trusted-proxy takes an IPv4 or IPv6 address, not proxy."),
            (["--db-max-mb", "0"], 2, "quillory-server: --db-max-mb takes a number of MB"),
        ]
        for args, status, reason in cases:
            started = time.monotonic()
            done = subprocess.run([SERVER, "--listen", "127.0.0.1:0", *args], cwd=self.dir,
                                  capture_output=True, timeout=30)
            err = done.stderr.decode()
            if "built without PostgreSQL" in err:
                continue
            self.assertEqual(done.returncode, status, err)
            self.assertTrue(err.startswith(reason), err)
            self.assertNotIn("\n", err.splitlines()[0][len(reason):])
            self.assertLess(time.monotonic() - started, 10)

        # Behind a trusted proxy each player's address has its own limit; the header of
        # anyone else is not believed (the test's requests all come from 127.0.0.1).
        with board.Server(SERVER, self.dir, "--send-limit", "3", "--trusted-proxy",
                          "127.0.0.1") as server:
            def ticket(forwarded):
                connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=10)
                connection.request("POST", "/api/v1/tickets", '{"name": "Ann"}', {
                    "Authorization": "Bearer " + "a" * 64, "Content-Type": "application/json",
                    "X-Forwarded-For": forwarded})
                answer = connection.getresponse()
                answer.read()
                connection.close()
                return answer.status
            self.assertEqual([ticket("203.0.113.1") for _ in range(4)], [200, 200, 200, 429])
            self.assertEqual(ticket("198.51.100.1, 203.0.113.2"), 200)
            self.assertEqual(ticket("203.0.113.1, not-an-address"), 200)  # the proxy's own

    def test_https_with_a_certificate_and_key(self):
        cert, key = os.path.join(self.dir, "cert.pem"), os.path.join(self.dir, "key.pem")
        made = subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                               "-keyout", key, "-out", cert, "-days", "2", "-subj",
                               "/CN=127.0.0.1"], capture_output=True, timeout=60)
        if made.returncode != 0:
            self.skipTest("no openssl program to make a certificate")
        server = board.Server(SERVER, self.dir, "--tls-cert", cert, "--tls-key", key)
        with server:
            context = ssl.create_default_context(cafile=cert)
            context.check_hostname = False
            connection = http.client.HTTPSConnection("127.0.0.1", server.port, context=context,
                                                     timeout=30)
            for path in ("/", "/api/v1/days/2026-12-25"):  # one connection, kept alive
                connection.request("GET", path)
                response = connection.getresponse()
                self.assertEqual(response.status, 200)
                response.read()
            connection.close()
            with socket.create_connection(("127.0.0.1", server.port), timeout=10) as s:
                s.sendall(b"GET / HTTP/1.1\r\n\r\n")  # plain HTTP to the HTTPS port
                s.settimeout(10)
                try:
                    self.assertNotIn(b"200 OK", s.recv(4096))
                except (socket.timeout, ConnectionResetError):
                    pass
            self.assertEqual(server.stop(), 0)

    def test_kill_9_while_records_are_sent_loses_no_acknowledged_record(self):
        count = 120
        with board.Server(SERVER, self.dir, "--test-clock", "--send-limit", "0",
                          "--verify-threads", "4") as server:
            # One daily shift played in the terminal, and its moves sent on many tickets.
            url = f"http://127.0.0.1:{server.port}"
            _, base = board.daily_shift(QUILLORY, url, "Base", self.dir, minutes=20)
            keys = [board.new_key() for _ in range(count)]
            tickets = [server.ticket(k, f"Player {n}") for n, k in enumerate(keys)]
            records = [board.with_ticket(base, t["ticket"]) for t in tickets]
            server.advance(board.record_seconds(base) + 60)
            acknowledged = []

            def send(n):
                try:
                    status, body = server.send(keys[n], records[n], timeout=30)
                except OSError:
                    return
                if status == 201:
                    acknowledged.append(body["url"])

            with concurrent.futures.ThreadPoolExecutor(8) as pool:
                futures = [pool.submit(send, n) for n in range(count)]
                while len(acknowledged) < 6 and not all(f.done() for f in futures):
                    time.sleep(0.005)
                server.kill()
            self.assertGreater(len(acknowledged), 0)
            self.assertLess(len(acknowledged), count, "the kill came after every send")
        with board.Server(SERVER, self.dir) as again:
            status, day = again.json("GET", "/api/v1/days/" + tickets[0]["day"])
            on_board = {e["shift"] for e in day["entries"]}
            self.assertLessEqual(set(acknowledged), on_board)
            self.assertEqual(again.stop(), 0)
        db = sqlite3.connect(os.path.join(self.dir, "board.db"))
        self.assertEqual(db.execute("PRAGMA integrity_check").fetchone()[0], "ok")
        rows = db.execute("SELECT ticket, length(record), length(page) FROM shifts").fetchall()
        self.assertEqual(len(rows), len(on_board))
        self.assertEqual(len({r[0] for r in rows}), len(rows))
        self.assertTrue(all(r[1] == len(base) + 0 or r[1] > 1000 for r in rows))
        self.assertTrue(all(r[2] > 1000 for r in rows))
        db.close()


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: server_process_test.py QUILLORY-SERVER QUILLORY")
    SERVER = os.path.abspath(sys.argv[1])
    QUILLORY = os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
