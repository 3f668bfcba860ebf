#!/usr/bin/env python3
"""Faults of the board's servers on PostgreSQL, under load, on loopback.

    postgres_cluster.py fault_test.py QUILLORY-SERVER SERVER-LOAD

(or under pg_suite.py; each test on a database of its own in the cluster). The load tool
(bench/server_load.cpp, with --faults 1) sends a record answered 503 or lost with its
connection again to the other server, and the database is then checked against every
answer (load_tools.check_database):

- kill -9 of one of two servers in the middle of the full load (200 readers, 50 senders):
  the other goes on answering every read and taking records; the killed one, started again
  (on a new port, its test clock moved like the other's), serves and takes records; every
  record answered 201 by either is in the database, once, and every record lost with the
  killed server's connections was taken by one of them (201, or 409 "this ticket was used
  already" when the killed one had taken it);
- PostgreSQL stopped (pg_ctl stop -m fast) for 10 seconds and started again under a lighter
  load: reads, /health and sends are answered 503 with a reason in the gap, no connection is
  refused, and within seconds of the database's return both servers serve and take records
  again, without a restart; nothing lost or doubled;
- a server started while its database does not answer exits with status 1 and says why.
"""
import os
import shlex
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import board_client as board  # noqa: E402
import load_tools as load  # noqa: E402

SERVER = TOOL = None


def pg_ctl(action):
    command = shlex.split(os.environ["QUILLORY_TEST_POSTGRES_CTL"]) + action.split()
    subprocess.run(command, check=True, timeout=120)


def attempts(report, status):
    """Every send's attempts ("STATUS@SERVER") answered `status` ("0": no answer)."""
    return [a for s in report["sends"] for a in s["attempts"] if a.split("@")[0] == status]


class PostgresFaults(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="quillory-faults-")
        self.cluster = os.environ["QUILLORY_TEST_POSTGRES"]
        self.servers = []

    def tearDown(self):
        for s in self.servers:
            s.__exit__(None, None, None)
        shutil.rmtree(self.dir, ignore_errors=True)

    def start(self, db, names):
        self.servers = load.start_servers(SERVER, self.dir, db, names)
        for s in self.servers:
            s.start()
        return self.servers

    def assert_served(self, timeline, seconds, within):
        """Reads answered in every whole second of `within` (a range of seconds)."""
        reads = timeline["reads"] + [0] * (seconds + 30)
        self.assertTrue(all(reads[t] > 0 for t in within),
                        f"seconds without a read answered: {timeline}")

    def test_a_server_killed_under_load_loses_nothing_it_answered(self):
        db = load.fresh_database(self.cluster, "fault_kill")
        a, b = self.start(db, ["a", "b"])
        seconds = 12
        with load.Load(TOOL, [a.port, b.port], self.dir, seconds, 200, 50, "--faults", "1",
                       control=True) as run:
            began = run.started()
            run.at(3)
            a.kill()  # SIGKILL
            killed = time.monotonic() - began
            time.sleep(1)
            again = board.Server(SERVER, a.folder, *a.extra, db=a.db)
            self.servers.append(again)
            again.start()
            again.advance(3 * 3600)  # as the tool moved the others'
            run.move(0, again.port)
            moved = time.monotonic() - began
            report = run.finish()
        print(load.summary(report))
        print(f"killed at {killed:.1f} s, started again and loaded from {moved:.1f} s")

        self.assertEqual(report["exitStatus"], 0)
        self.assertIsNone(b.process.poll())
        self.assertEqual(set(report["reads"]["statuses"]) - {"200", "0"}, set(), report["reads"])
        at_a, at_b = report["timeline"]
        # The other went on: every read answered, in every second.
        self.assertEqual(sum(at_b["readFailures"]), 0, at_b)
        self.assert_served(at_b, seconds, range(0, seconds))
        self.assertTrue(any(s["takenBy"] == 1 and s["takenAt"] > killed + 1
                            for s in report["sends"]))
        # The killed one failed only while it was down, and served again.
        failed_at = [t for t, n in enumerate(at_a["readFailures"]) if n]
        self.assertTrue(failed_at and min(failed_at) >= int(killed) and
                        max(failed_at) <= int(moved) + 1, at_a)
        self.assert_served(at_a, seconds, range(int(moved) + 2, seconds))
        self.assertTrue(any(s["takenBy"] == 0 and s["takenAt"] > moved for s in report["sends"]))
        self.assertEqual(again.json("GET", "/health")[0], 200)
        # One board on both (asked again for a moment, should a server serve the board it
        # made a moment before while it makes it again).
        path = "/api/v1/days/" + report["day"]
        deadline = time.monotonic() + 10
        while again.json("GET", path) != b.json("GET", path) and time.monotonic() < deadline:
            time.sleep(0.2)
        self.assertEqual(again.json("GET", path), b.json("GET", path))

        found_later, left_unsure = load.check_database(self, report, db)
        self.assertEqual(left_unsure, 0)
        print(f"{report['taken']} records answered 201, all in the database once; "
              f"{len(attempts(report, '0'))} sends lost with a connection, "
              f"{found_later} of them found taken when sent again")

    def test_the_database_stopped_for_ten_seconds_loses_nothing(self):
        db = load.fresh_database(self.cluster, "fault_stop")
        a, b = self.start(db, ["a", "b"])
        seconds = 20
        with load.Load(TOOL, [a.port, b.port], self.dir, seconds, 20, 6, "--faults", "1",
                       "--pause-ms", "20") as run:
            began = run.started()
            run.at(3)
            pg_ctl("stop -m fast")
            stopped = time.monotonic() - began
            time.sleep(1)
            health = a.json("GET", "/health")
            run.at(stopped + 10)
            pg_ctl("start")
            back = time.monotonic() - began
            report = run.finish()
        print(load.summary(report))
        print(f"PostgreSQL stopped at {stopped:.1f} s, started again at {back:.1f} s")

        self.assertEqual(report["exitStatus"], 0)
        self.assertEqual(health[0], 503, health)
        self.assertEqual(health[1]["status"], "unavailable")
        self.assertIn("the database does not answer", health[1]["error"])
        # No restart: the same processes served before, in the gap and after.
        self.assertEqual([s.process.poll() for s in (a, b)], [None, None])
        # Refused in the gap with a reason, never with a refused connection. (Records cannot
        # be taken without the database; a read might be answered from a board made before.)
        self.assertEqual(set(report["reads"]["statuses"]) - {"200", "503"}, set(),
                         report["reads"])
        for body in report["reads"]["samples"].get("503", []):
            self.assertIn('"error":"the board', body)
        self.assertEqual(attempts(report, "0"), [])
        self.assertTrue(attempts(report, "503"))
        for t, timeline in enumerate(report["timeline"]):
            failed_at = [t for t, n in enumerate(timeline["readFailures"]) if n]
            if failed_at:
                self.assertGreaterEqual(min(failed_at), int(stopped), timeline)
                # Back within 3 seconds of the database.
                self.assertLessEqual(max(failed_at), int(back) + 3, timeline)
            self.assert_served(timeline, seconds, range(int(back) + 4, seconds))
            self.assertTrue(any(s["takenBy"] == t and s["takenAt"] > back
                                for s in report["sends"]), t)
        found_later, left_unsure = load.check_database(self, report, db, unsure=("503",))
        self.assertEqual(left_unsure, 0)
        print(f"{report['taken']} records answered 201, all in the database once; "
              f"{len(attempts(report, '503'))} sends answered 503, "
              f"{found_later} found taken when sent again")


class StartFaults(unittest.TestCase):
    def test_a_server_started_while_its_database_is_down_exits_1(self):
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]  # nothing listens there once it is closed
        folder = tempfile.mkdtemp(prefix="quillory-faults-")
        try:
            secret = os.path.join(folder, "secret")
            with open(secret, "w") as f:
                f.write("5" * 64 + "\n")
            os.chmod(secret, 0o600)
            done = subprocess.run(
                [SERVER, "--listen", "127.0.0.1:0", "--secret-file", secret,
                 "--db", f"postgresql://quillory@127.0.0.1:{port}/board"],
                capture_output=True, text=True, timeout=60)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        self.assertEqual(done.returncode, 1, done)
        self.assertNotIn("listening", done.stdout)
        self.assertRegex(done.stderr, r"^quillory-server: .*database")


if __name__ == "__main__":
    if len(sys.argv) < 3 or "QUILLORY_TEST_POSTGRES" not in os.environ:
        sys.exit(__doc__)
    SERVER, TOOL = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
